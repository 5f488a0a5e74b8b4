/*
 * Prepares what tests of the built program need: settings read from the environment, the variables
 * for a started copy, and marked program files with a pack. The checks report through
 * AssertionResult, so a test can stop with the reason in its output.
 */
#include "tests/saver_app/program_under_test.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "engine/storage/package.h"
#include "platform/file_io.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_app/private_display.h"

namespace {

// An empty variable counts as unset. Names are gathered in `missing`, separated by commas, so that
// one run reports them all: without both aquarium variables it reads "PELAGOR_AQUARIUM_GENERATOR,
// PELAGOR_ASSETS_DIR".
bool Take(const char* name, std::string& into, std::string& missing) {
  const char* value = std::getenv(name);
  if (value && *value) {
    into = value;
    return true;
  }
  missing += missing.empty() ? name : std::string(", ") + name;
  return false;
}

}  // namespace

::testing::AssertionResult FindProgramUnderTest(ProgramUnderTest& found,
                                                const PrivateDisplay* display,
                                                AquariumTools tools) {
  std::string missing;
  Take("PELAGOR_PROGRAM", found.program, missing);
  if (tools == AquariumTools::kUsed) {
    Take("PELAGOR_AQUARIUM_GENERATOR", found.generator, missing);
    Take("PELAGOR_ASSETS_DIR", found.assets, missing);
  }
  if (!missing.empty())
    return ::testing::AssertionFailure() << missing << " must name what the test uses";
  if (auto alone = NoOtherCopyOfTheProgramRuns(); !alone) return alone;
  // A null display means that the test needs none of its own; an empty name means that its start
  // failed.
  if (display && display->Name().empty())
    return ::testing::AssertionFailure() << "no display of the test's own: " << display->Problem();
  return ::testing::AssertionSuccess();
}

std::vector<std::string> ProgramEnv(const PrivateDisplay& display, std::vector<std::string> extra) {
  std::vector<std::string> env{"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb",
                               "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
  for (auto& e : extra) env.push_back(std::move(e));
  return env;
}

::testing::AssertionResult WriteMarkedCopy(const std::string& program, const CPackage& package,
                                           const std::string& path) {
  auto bytes = ReadWholeFile(program);
  if (!bytes) return ::testing::AssertionFailure() << "cannot read " << program;
  std::vector<std::uint8_t> marked = std::move(*bytes);
  // The mark must be in place before the pack is made, because Serialize is given the marked bytes
  // and their size. The pack is appended only afterwards, so it is not part of what Serialize
  // sees.
  if (!WritePlayerMark(marked))
    return ::testing::AssertionFailure() << program << " has no slot for the player mark";
  std::vector<std::uint8_t> pack;
  if (!package.Serialize(pack, marked.data(), marked.size()))
    return ::testing::AssertionFailure() << "the pack cannot be made";
  AppendDataPack(marked, pack);
  // A short write counts as a failure too, since the number of bytes written must equal the whole
  // size.
  if (WriteNewFile(path, marked.data(), marked.size()) != int(marked.size()))
    return ::testing::AssertionFailure() << "cannot write " << path;
  if (::chmod(path.c_str(), 0755) != 0)
    return ::testing::AssertionFailure() << "cannot make " << path << " executable";
  return ::testing::AssertionSuccess();
}
