// The aquarium saver as the README tells a user to make and run it: the generated aquarium
// scene opened in the editor with F2, the saver built from the build panel with its default
// Scr ID, the built player started with "/s" (the first start installs it and opens Setup,
// where a music file is chosen), then started with "/s" again: the tank is drawn and plays the
// chosen music (SDL's disk audio driver keeps what it plays), keys change the volume and the
// preset, SIGTERM ends it, and the next start keeps them; the settings hold the real display
// settings that "/c" shows; "/p" in a window handed over in hex shows the tank.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include <QLabel>

#include "engine/storage/chunk_container.h"
#include "saver/creatures/creature_kinds.h"
#include "saver/tanksettings/saver_display_settings.h"
#include "saver/tanksettings/tank_options.h"
#include "tests/editor_road/editor_road_fixture.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>

namespace {

using namespace editor_road;

const auto* const kApp = AddQtTestApplication<QApplication>();

// A second of a loud square wave, 16-bit mono.
void WriteSquareWave(const std::string& path) {
  constexpr std::uint32_t kRate = 22050, kSamples = kRate;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + kSamples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(kSamples * 2);
  for (std::uint32_t i = 0; i < kSamples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 12000 : -12000));
}

// How many 16-bit samples of the captured sound's first seconds are loud.
std::size_t LoudSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(4u << 20);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + i, 2);
    if (v > 2000 || v < -2000) ++loud;
  }
  return loud;
}

class AquariumRoad : public EditorRoad {
 protected:
  void SetUp() override {
    EditorRoad::SetUp();
    const char* generator = std::getenv("PELAGOR_AQUARIUM_GENERATOR");
    const char* assets = std::getenv("PELAGOR_ASSETS_DIR");
    ASSERT_TRUE(generator && assets)
        << "PELAGOR_AQUARIUM_GENERATOR and PELAGOR_ASSETS_DIR name what the test uses";
    generator_ = generator;
    assets_ = assets;
    // The scene's plants and creatures are kept when the build saves the scene again.
    RegisterCreatureKinds();
    fs::create_directories(Path("runtime"));
    ::chmod(Path("runtime").c_str(), 0700);
  }

  std::vector<std::string> SaverEnv(const std::string& sound) const {
    return {"DISPLAY=" + display_.Name(),
            "QT_QPA_PLATFORM=xcb",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0",
            "XDG_RUNTIME_DIR=" + Path("runtime"),
            "SDL_AUDIODRIVER=disk",
            "SDL_DISKAUDIOFILE=" + Path(sound)};
  }
  bool Do(std::vector<std::string> args, int timeout_ms = 60000) const {
    return display_.XDoTool(std::move(args), Path("xdotool.txt"), timeout_ms);
  }
  // Waits for the tank: a screenshot of many colours, kept under the name given.
  bool TankDrawn(const std::string& name, ChildProgram& run) {
    QImage shot;
    bool drawn = false;
    for (int i = 0; i < 300 && !drawn && !run.WaitExit(0); ++i) {
      shot = Screenshot(display_.Name());
      drawn = !shot.isNull() && Colours(shot) >= 12;
      if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Let the fish swim in before the picture that is kept.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Screenshot(display_.Name()).save(QString::fromStdString(ShotDir() + "/" + name));
    return drawn;
  }
  // Ends a running saver as the system does.
  void Stop(ChildProgram& run) {
    ::kill(run.Pid(), SIGTERM);
    ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
    EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
    EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  }
  // The tank record of the settings file: the display record and the option block.
  bool ReadTankRecord(SaverDisplaySettings& display, TankOptions& options) {
    const auto bytes = ReadWholeFile(NativePath("c:\\Pelagor.conf"));
    if (!bytes) return false;
    CChunkContainer outer, inner;
    int size = 0;
    if (!outer.Deserialize(bytes->data(), bytes->size())) return false;
    const std::uint8_t* record = outer.GetChunk(3763 + 2000, &size);
    if (!record || !inner.Deserialize(record, static_cast<std::size_t>(size))) return false;
    const std::uint8_t* d = inner.GetChunk(1, &size);
    if (!d || size != int(sizeof display)) return false;
    std::memcpy(&display, d, sizeof display);
    const std::uint8_t* o = inner.GetChunk(2, &size);
    if (!o || size != int(sizeof options)) return false;
    std::memcpy(&options, o, sizeof options);
    return true;
  }

  std::string generator_, assets_;
};

TEST_F(AquariumRoad, BuiltInstalledAndPlayedAsTheReadmeSays) {
  // The generated aquarium scene beside the program, and the fish where the build takes them.
  fs::create_directories(Path("src"));
  fs::copy(assets_ + "/creatures", Path("src/creatures"), fs::copy_options::recursive);
  {
    ChildProgram generate(generator_, {Path("src")}, Path("generate.txt"),
                          {"EGL_PLATFORM=surfaceless"});
    ASSERT_TRUE(generate.WaitExit(120000));
    ASSERT_EQ(generate.ExitCode(), 0) << generate.Errors();
  }
  ASSERT_TRUE(WriteRegString("AquaFishDir", assets_ + "/fish"));
  WriteSquareWave(Path("chosen.wav"));

  // Right after the start F2 opens the scene; once its tank runs, the build panel builds the
  // aquarium edition with the panel's Scr ID left as it is.
  StartEditor();
  answers = {Path("src/aquarium/aquarium.X2")};
  Key(QKeyCombination(Qt::Key_F2));
  ASSERT_EQ(titles.back(), "Load Scene");
  ASSERT_TRUE(QTest::qWaitFor([] { return TheAppState().aquarium != 0; }, 20000));
  // The scene root shows the opened scene under its file's name.
  ClickItem(tree_->m_scene);
  ASSERT_EQ(properties_->ShownPage(), properties_->ScenePanel());
  QLabel* sceneName = PageControl<QLabel>(properties_->ScenePanel(), 1065);
  ASSERT_NE(sceneName, nullptr);
  EXPECT_EQ(sceneName->text().toStdString(), "aquarium.X2");
  ClickItem(tree_->m_project);
  QWidget* build = properties_->ShownPage();
  ASSERT_NE(build, nullptr);
  ASSERT_EQ(build->objectName(), "176");
  Type(PageControl<QLineEdit>(build, 1177), "Reef");
  Type(PageControl<QLineEdit>(build, 1180), Path("out/Reef.VQ"));
  fs::create_directories(Path("out"));
  messages.clear();
  titles.clear();
  QTest::mouseClick(PageControl<QPushButton>(build, 1179), Qt::LeftButton);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("Done!", 0), 0u) << messages.back();
  // The empty start scene nobody touched is not asked for.
  for (const std::string& title : titles)
    EXPECT_EQ(title.find("Untitled Scene"), std::string::npos) << title;
  app_->ShutdownScene();
  app_ = nullptr;
  frame_ = nullptr;
  parts_.reset();
  fs::rename(Path("src"), Path("moved"));
  const std::string built = Path("out/Aquarium.scr");
  ASSERT_TRUE(fs::exists(built));
  ASSERT_TRUE(fs::exists(Path("out/Reef.VQ")));

  // The first "/s" installs the saver and opens Setup, titled with the saver's name: the
  // third music choice and a file typed in, OK.
  {
    ChildProgram first(built, {"/s"}, Path("first.txt"), SaverEnv("first.raw"));
    ASSERT_TRUE(Do({"search", "--sync", "--onlyvisible", "--name", "^Reef Setup$",
                    "windowactivate", "--sync"}))
        << ReadTextFile(Path("xdotool.txt")) << first.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screenshot(display_.Name()).save(QString::fromStdString(ShotDir() + "/aquarium_road_setup.png"));
    ASSERT_TRUE(Do({"key", "--delay", "100", "Right", "Right", "Tab"}));
    ASSERT_TRUE(Do({"type", "--delay", "20", Path("chosen.wav")}));
    ASSERT_TRUE(Do({"key", "Return"}));
    ASSERT_TRUE(first.WaitExit(60000)) << first.Errors();
    EXPECT_EQ(first.TermSignal(), 0) << first.Errors();
  }
  const std::string installed = WindowsFolder() + "/Aquarium.scr";
  ASSERT_TRUE(fs::exists(installed));
  EXPECT_FALSE(ReadRegString("Path", "").empty());
  EXPECT_TRUE(fs::exists(NativePath("c:\\data\\Reef.VQ")));
  SaverDisplaySettings display{};
  TankOptions options{};
  ASSERT_TRUE(ReadTankRecord(display, options));
  EXPECT_EQ(display.musicMode, 2);
  EXPECT_EQ(std::string(display.musicFile), Path("chosen.wav"));
  // What "/c" shows: the display settings, never zeros.
  EXPECT_EQ(display.screenWidth, 1280);
  EXPECT_EQ(display.screenHeight, 1024);
  EXPECT_EQ(display.bitsPerPixel, 32);

  // The second "/s" of the installed copy plays: the tank and the chosen music. A lower
  // volume and preset 5; SIGTERM ends it with them saved.
  {
    ChildProgram run(installed, {"/s"}, Path("second.txt"), SaverEnv("second.raw"));
    ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();
    EXPECT_TRUE(TankDrawn("aquarium_road_tank.png", run)) << run.Errors();
    EXPECT_GT(LoudSamples(Path("second.raw")), 1000u) << "the chosen music plays";
    ASSERT_TRUE(Do({"search", "--sync", "--onlyvisible", "--name", "^(VSTL|Screen Saver)$",
                    "windowactivate", "--sync"}))
        << ReadTextFile(Path("xdotool.txt"));
    ASSERT_TRUE(Do({"key", "--delay", "200", "a", "a", "5"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // F1 shows the help screen and F1 again rolls it away: pictures of both, to look at (the
    // first once it has opened, the second while it closes).
    for (const auto& [name, wait] : {std::pair{"aquarium_road_help.png", 1000},
                                     std::pair{"aquarium_road_help_again.png", 150}}) {
      ASSERT_TRUE(Do({"key", "F1"}));
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      Screenshot(display_.Name()).save(QString::fromStdString(ShotDir() + "/" + name));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Stop(run);
  }
  ASSERT_TRUE(ReadTankRecord(display, options));
  const float volume = 65535.0f - 2 * 768.0f;
  EXPECT_FLOAT_EQ(options.leftVolume, volume);
  EXPECT_EQ(options.currentPresetIndex, 5);

  // The next start reads them back (and saves them again as it ends).
  {
    ChildProgram run(installed, {"/s"}, Path("third.txt"), SaverEnv("third.raw"));
    ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();
    EXPECT_TRUE(TankDrawn("aquarium_road_tank_again.png", run)) << run.Errors();
    Stop(run);
  }
  ASSERT_TRUE(ReadTankRecord(display, options));
  EXPECT_FLOAT_EQ(options.leftVolume, volume);
  EXPECT_EQ(options.currentPresetIndex, 5);
  EXPECT_EQ(display.musicMode, 2);

  // "/c" opens Setup with what was stored (looked at in its screenshot); OK leaves it.
  {
    ChildProgram configure(installed, {"/c"}, Path("configure.txt"), SaverEnv("configure.raw"));
    ASSERT_TRUE(Do({"search", "--sync", "--onlyvisible", "--name", "^Reef Setup$",
                    "windowactivate", "--sync"}))
        << ReadTextFile(Path("xdotool.txt")) << configure.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screenshot(display_.Name())
        .save(QString::fromStdString(ShotDir() + "/aquarium_road_configure.png"));
    ASSERT_TRUE(Do({"key", "Return"}));
    ASSERT_TRUE(configure.WaitExit(60000)) << configure.Errors();
  }

  // "/p" inside a window handed over in hex draws the tank there.
  Display* x = XOpenDisplay(display_.Name().c_str());
  ASSERT_NE(x, nullptr);
  const Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 100, 100, 400, 300, 0,
                                          BlackPixel(x, 0), WhitePixel(x, 0));
  XMapWindow(x, host);
  XSync(x, False);
  // Where the window manager put it.
  int left = 0, top = 0;
  Window child = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  XTranslateCoordinates(x, host, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(host));
  {
    ChildProgram preview(installed, {"/p", id}, Path("preview.txt"), SaverEnv("preview.raw"));
    QImage shot;
    int colours = 0;
    for (int i = 0; i < 200 && colours < 8 && !preview.WaitExit(0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shot = Screenshot(display_.Name());
      if (!shot.isNull()) colours = Colours(shot.copy(left, top, 160, 120));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Screenshot(display_.Name())
        .save(QString::fromStdString(ShotDir() + "/aquarium_road_preview.png"));
    EXPECT_GE(colours, 8) << preview.Errors();
    XDestroyWindow(x, host);
    XSync(x, False);
    ASSERT_TRUE(preview.WaitExit(60000)) << preview.Errors();
  }
  XCloseDisplay(x);
}

}  // namespace
