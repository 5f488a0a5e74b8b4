// Start-up of a built player: a saver is exported from a project (the generated aquarium scene,
// or one small generic scene of a textured cube), the copy is started with "/s" on the display
// named by DISPLAY, and the time runs from the process start to its window being shown (the
// program's ready notice) and to its first drawn frame (the middle of the screen leaves the
// cleared black). Every run uses folders of its own under a temporary root, and the registry
// and data folders point there too. Run by hand under a display of its own, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" pelagor_player_start_bench
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <csignal>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_device.h"
#include "tests/saver_app/child_program.h"
#include "engine/objects/engine_context.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material_scene.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "engine/project/project.h"
#include "saver/app/player_mark.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"
#include "engine/scene/scene_hooks.h"
#include "engine/datapack/screen_saver_export.h"
#include "engine/textures/texture_library.h"
#include "platform/file_dialog.h"
#include "assets/x_models.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Exported {
  std::string saver;  // the exported copy
  std::string root;   // its folders
};

struct World {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  CScene scratch;
  std::string dir;
  Exported aquarium, generic;

  bool Init() {
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    char pattern[] = "/tmp/pelagor-player-start-XXXXXX";
    if (!::mkdtemp(pattern)) return false;
    dir = pattern;
    // The registry and the Windows folder of the runs live in the temporary root.
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
    if (!CreateBenchDevice(&d3d, &dev, 64, 64)) return false;
    TheEngineContext().device = dev;
    TheTextureLibrary().SetDevice(dev);
    TheSceneHooks().create_kind = CreateSceneKind;
    ConnectSceneMaterials();
    TheCurrentScene() = &scratch;
    TheBuildSettings().program_path = PELAGOR_PROGRAM_PATH;
    TheBuildSettings().write_player_mark = WritePlayerMark;
    return ExportAquarium() && ExportGeneric();
  }

  // Exports the scene: a generic saver, or the aquarium edition of the first tank mode (its
  // player, and the data set's file installed in the data folder as a first start leaves it).
  bool Export(const std::string& scene, const std::string& name, bool aquarium, Exported& out) {
    CProject& project = TheProject();
    project.DestroyScenes();
    project.NewProject();
    if (project.LoadScene(scene.c_str(), -1) < 0) return false;
    out.root = dir + "/" + name;
    out.saver = out.root + "/" + name + ".scr";
    fs::create_directories(out.root + "/install/data");
    TheBuildSettings().aquarium = aquarium;
    // The build saves the project first and asks where: into the root.
    const std::string projectFile = out.root + "/" + name + ".P3";
    SetFileDialogHook([projectFile](const FileDialogRequest&) -> std::optional<std::string> {
      return projectFile;
    });
    if (aquarium) {
      project.m_saverId = 3763;
      TheBuildSettings().player_path = out.saver;
      CProject::SetText(project.m_outputFile, out.root + "/install/data/aquarium.VQ");
    } else {
      CProject::SetText(project.m_outputFile, out.saver);
    }
    const ScreenSaverBuildReport report = BuildScreenSaver(project);
    std::printf("%s: %d bytes; %s\n", name.c_str(), FileSizeOf(out.saver),
                BuildReportText(report).c_str());
    return report.ok();
  }

  // The aquarium scene written afresh into the root, with the fish of the data set installed.
  bool ExportAquarium() {
    const std::string src = dir + "/aquarium-src";
    fs::create_directories(src);
    fs::copy(std::string(PELAGOR_ASSETS_DIR) + "/creatures", src + "/creatures",
             fs::copy_options::recursive);
    {
      ChildProgram generate(PELAGOR_AQUARIUM_GENERATOR, {src}, dir + "/generate.txt",
                            {"EGL_PLATFORM=surfaceless"});
      if (!generate.WaitExit(120000) || generate.ExitCode() != 0) return false;
    }
    if (!Export(src + "/aquarium/aquarium.X2", "Aquarium", true, aquarium)) return false;
    for (const auto& e : fs::directory_iterator(std::string(PELAGOR_ASSETS_DIR) + "/fish"))
      fs::copy_file(e.path(), aquarium.root + "/install/data/" + e.path().filename().string());
    return true;
  }

  // One textured cube on a blue background.
  bool ExportGeneric() {
    const std::string src = dir + "/generic-src";
    fs::create_directories(src);
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(QColor(255, 64, 0));
    if (!texture.save(QString::fromStdString(src + "/coral.png"))) return false;
    const auto model =
        pelagor::xfile::writeXModel(pelagor::assets::cubeModel(src + "/coral.png"), {});
    WriteNewFile(src + "/reef.x", model.data(), model.size());
    scratch.NewScene();
    scratch.SetBackgroundColor(0.0f, 0.2f, 0.6f, 1.0f);
    if (scratch.LoadXObject((src + "/reef.x").c_str(), -1) < 0) return false;
    if (!scene_file::SaveToFile(scratch, (src + "/reef.X2").c_str())) return false;
    return Export(src + "/reef.X2", "Reef", false, generic);
  }
};

World& TheWorld() {
  TheProject();
  TheTextureLibrary();
  static World world;
  static const bool ready = world.Init();
  if (!ready) std::fprintf(stderr, "the benchmark savers could not be made\n");
  return world;
}

// The middle pixel of the screen, or 0 when it cannot be read.
unsigned long MiddlePixel(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  unsigned long pixel = 0;
  if (XImage* image = XGetImage(display, root, attributes.width / 2, attributes.height / 2, 1, 1,
                                AllPlanes, ZPixmap)) {
    pixel = XGetPixel(image, 0, 0) & 0xffffffu;
    XDestroyImage(image);
  }
  return pixel;
}

// One start: the times to the ready notice and to the first drawn frame, in seconds; false
// when the copy did not get there.
bool StartOnce(const Exported& saver, int run, double& ready, double& drawn) {
  const std::string runtime = saver.root + "/runtime";
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  if (!WriteRegString("Path", saver.root + "/install")) return false;
  // Installed as a first start leaves it: a copy of the same size in the Windows folder.
  fs::create_directories(WindowsFolder());
  fs::copy_file(saver.saver, WindowsFolder() + "/" + fs::path(saver.saver).filename().string(),
                fs::copy_options::overwrite_existing);
  const char* shown = std::getenv("DISPLAY");
  Display* display = XOpenDisplay(shown);
  if (!display) return false;
  // The screen has to be black before the start for the first frame to be seen.
  bool ok = MiddlePixel(display) == 0;
  const Clock::time_point start = Clock::now();
  {
    ChildProgram child(
        saver.saver, {"/s"}, saver.root + "/errors.txt",
        {std::string("DISPLAY=") + shown, "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime});
    ok = ok && child.WaitReady(60000);
    ready = std::chrono::duration<double>(Clock::now() - start).count();
    bool seen = false;
    while (ok && !seen && Clock::now() - start < std::chrono::seconds(60)) {
      seen = MiddlePixel(display) != 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    drawn = std::chrono::duration<double>(Clock::now() - start).count();
    ok = ok && seen;
    if (child.Started()) ::kill(child.Pid(), SIGTERM);  // the saver's own exit road
    ok = child.WaitExit(30000) && ok;
  }
  XCloseDisplay(display);
  return ok;
}

void StartUp(benchmark::State& state, Exported World::*which) {
  World& world = TheWorld();
  const Exported& saver = world.*which;
  if (saver.saver.empty()) {
    state.SkipWithError("no saver");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    double ready = 0, drawn = 0;
    if (!StartOnce(saver, run++, ready, drawn)) {
      state.SkipWithError("the copy did not draw its first frame");
      return;
    }
    state.SetIterationTime(drawn);
    state.counters["ready_ms"] = ready * 1000.0;
  }
}

void pelagor_PlayerStartAquarium(benchmark::State& state) { StartUp(state, &World::aquarium); }
void pelagor_PlayerStartGeneric(benchmark::State& state) { StartUp(state, &World::generic); }

}  // namespace

// Each start is one iteration; the median of five is reported.
BENCHMARK(pelagor_PlayerStartGeneric)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(pelagor_PlayerStartAquarium)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The export's scene loading uses Qt's widgets, which want an application first.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
