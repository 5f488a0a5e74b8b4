// What every test of the built program starts from: the program named by the variables ctest
// sets, no other copy beside it that the single-copy rule would count, the test's own display
// up, the environment the program is started with there, and marked copies of the program
// carrying a pack, as the build makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CPackage;
class PrivateDisplay;

struct ProgramUnderTest {
  std::string program;    // PELAGOR_PROGRAM
  std::string generator;  // PELAGOR_AQUARIUM_GENERATOR (tests of the aquarium saver)
  std::string assets;     // PELAGOR_ASSETS_DIR (tests of the aquarium saver)
};

enum class AquariumTools { kNotUsed, kUsed };

// Fills `found` from the environment; fails, saying what is missing, when a variable is not
// set, another copy of the program runs beside the test, or `display` (when given) could not
// be started.
::testing::AssertionResult FindProgramUnderTest(ProgramUnderTest& found,
                                                const PrivateDisplay* display,
                                                AquariumTools tools = AquariumTools::kNotUsed);

// The variables a started copy gets on the display: the X platform, the display, and no leak
// check at exit (its thread-stopping tracer can crash while the GL driver's threads end, which
// would be taken for the program's own crash); then `extra`.
std::vector<std::string> ProgramEnv(const PrivateDisplay& display,
                                    std::vector<std::string> extra = {});

// Writes to `path` an executable copy of `program` with the player mark and `package` as its
// data pack.
::testing::AssertionResult WriteMarkedCopy(const std::string& program, const CPackage& package,
                                           const std::string& path);
