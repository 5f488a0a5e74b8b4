// Two savers installed side by side, a plain one and then an aquarium: each plays its own
// scenes and keeps its own settings, whatever the other left in the shared data folder and
// settings file.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <thread>

#include "engine/storage/chunk_container.h"
#include "platform/native_path.h"
#include "saver/tanksettings/saver_display_settings.h"
#include "saver/tanksettings/tank_settings_store.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_window/exported_saver_test.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFirstTankRecord = 3763 + 2000;
constexpr int kMusicOn = 0, kMusicOff = 1;

bool Green(QRgb p) { return qGreen(p) >= 20 && qRed(p) * 2 < qGreen(p) && qBlue(p) * 2 < qGreen(p); }

class SaversSideBySide : public ExportedSaverTest {
 protected:
  SaversSideBySide() : ExportedSaverTest(true) {}

  bool Do(std::vector<std::string> args) const {
    return display_.XDoTool(std::move(args), env_.Path("xdotool.txt"));
  }

  // Waits for the Setup window of that name, types the keys and OK (Return) in it; the program
  // then ends (an installing start with status 1: it shows no saver).
  ::testing::AssertionResult AnswerSetup(const std::string& name, ChildProgram& run,
                                         std::vector<std::string> keys = {}) {
    if (!Do({"search", "--sync", "--onlyvisible", "--name", "^" + name + " Setup$",
             "windowactivate", "--sync"}))
      return ::testing::AssertionFailure()
             << "no window \"" << name << " Setup\": " << ReadTextFile(env_.Path("xdotool.txt"))
             << run.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.insert(keys.begin(), {"key", "--delay", "100"});
    keys.push_back("Return");
    if (!Do(keys))
      return ::testing::AssertionFailure() << "keys: " << ReadTextFile(env_.Path("xdotool.txt"));
    if (!run.WaitExit(60000)) return ::testing::AssertionFailure() << "it still runs";
    if (run.TermSignal() != 0)
      return ::testing::AssertionFailure() << "signal " << run.TermSignal() << ": " << run.Errors();
    return ::testing::AssertionSuccess();
  }

  // The music choice in the display record of the first tank's record set of a settings
  // file, or -1 when there is none.
  int MusicMode(const std::string& file) {
    const auto bytes = ReadWholeFile(file);
    CChunkContainer outer, inner;
    int size = 0;
    if (!bytes || !outer.Deserialize(bytes->data(), bytes->size())) return -1;
    const std::uint8_t* record = outer.GetChunk(kFirstTankRecord, &size);
    if (!record || !inner.Deserialize(record, static_cast<std::size_t>(size))) return -1;
    const std::uint8_t* d = inner.GetChunk(CTankSettingsStore::kDisplayChunk, &size);
    SaverDisplaySettings display{};
    if (!d || size != int(sizeof display)) return -1;
    std::memcpy(&display, d, sizeof display);
    return display.musicMode;
  }

  // The saver's picture once it shows one that `drawn` accepts (or its last one), kept as a
  // PNG under the name given.
  template <class Drawn>
  bool ShowsPicture(ChildProgram& run, const std::string& png, Drawn drawn) {
    Display* x = XOpenDisplay(display_.Name().c_str());
    if (!x) return false;
    const int width = DisplayWidth(x, DefaultScreen(x));
    const int height = DisplayHeight(x, DefaultScreen(x));
    QImage shot;
    bool seen = false;
    for (int i = 0; i < 600 && !seen && !run.WaitExit(0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shot = Grab(x, 0, 0, width, height);
      seen = !shot.isNull() && drawn(shot);
    }
    XCloseDisplay(x);
    const char* dir = std::getenv("TEST_BINARY_DIR");
    shot.save(QString::fromStdString(std::string(dir ? dir : ".") + "/" + png));
    return seen;
  }

  void Stop(ChildProgram& run) {
    ::kill(run.Pid(), SIGTERM);
    ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
    EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
    EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  }
};

TEST_F(SaversSideBySide, APlainSaverAndAnAquariumEachPlayTheirOwnWithTheirOwnSettings) {
  // Cubes: an orange cube on blue. The aquarium Reef (first tank): a green cube on dark red.
  const std::string cubes = ExportSaver({"Cubes", "Cubes.scr"});
  const std::string reef =
      ExportSaver({"Reef", "Aquarium.scr", true, 3763, QColor(0, 255, 0), QColor(102, 0, 0)});

  // Each is installed by its first "/s", which opens its Setup: Cubes without music, then
  // Reef with it.
  {
    ChildProgram first(cubes, {"/s"}, env_.Path("cubes-install.txt"), Env());
    ASSERT_TRUE(AnswerSetup("Cubes", first, {"Right"}));
  }
  {
    ChildProgram first(reef, {"/s"}, env_.Path("reef-install.txt"), Env());
    ASSERT_TRUE(AnswerSetup("Reef", first));
  }
  const std::string installed_cubes = WindowsFolder() + "/Cubes.scr";
  const std::string installed_reef = WindowsFolder() + "/Aquarium.scr";
  ASSERT_TRUE(fs::exists(installed_cubes));
  ASSERT_TRUE(fs::exists(installed_reef));
  ASSERT_TRUE(fs::exists(env_.Path("install/data/Reef.VQ")));

  // Their settings: the tank's in the tanks' file, Cubes' in a file of its own.
  const std::string tanks = env_.Path("install/Pelagor.conf");
  const std::string own = env_.Path("install/savers/Cubes.conf");
  EXPECT_EQ(MusicMode(tanks), kMusicOn);
  EXPECT_EQ(MusicMode(own), kMusicOff);

  // "/s": each draws its own scene, and what it keeps as it ends is its own.
  const auto tanks_before = ReadWholeFile(tanks);
  {
    ChildProgram run(installed_cubes, {"/s"}, env_.Path("cubes.txt"), Env());
    EXPECT_TRUE(ShowsPicture(run, "side_by_side_cubes.png", [](const QImage& shot) {
      return Orange(shot.pixel(shot.width() / 2, shot.height() / 2)) &&
             SceneBlue(shot.pixel(8, 8)) && SceneBlue(shot.pixel(shot.width() - 9, 8));
    })) << run.Errors();
    Stop(run);
  }
  EXPECT_EQ(ReadWholeFile(tanks), tanks_before) << "Cubes changed the tank's settings";
  {
    ChildProgram run(installed_reef, {"/s"}, env_.Path("reef.txt"), Env());
    EXPECT_TRUE(ShowsPicture(run, "side_by_side_reef.png", [](const QImage& shot) {
      return Green(shot.pixel(shot.width() / 2, shot.height() / 2));
    })) << run.Errors();
    Stop(run);
  }
  EXPECT_EQ(MusicMode(tanks), kMusicOn);
  EXPECT_EQ(MusicMode(own), kMusicOff);

  // "/c": each opens its own Setup.
  for (const auto& [name, saver] :
       {std::pair{std::string("Cubes"), installed_cubes}, std::pair{std::string("Reef"), installed_reef}}) {
    SCOPED_TRACE(name);
    ChildProgram configure(saver, {"/c"}, env_.Path(name + "-configure.txt"), Env());
    EXPECT_TRUE(AnswerSetup(name, configure));
  }
  EXPECT_EQ(MusicMode(tanks), kMusicOn);
  EXPECT_EQ(MusicMode(own), kMusicOff);
}

}  // namespace
