// An aquarium and plain work in one run of the editor: the aquarium scene the README opens,
// then a plain project built after it (after New All and after reopening it), and the
// aquarium opened a second time, which looks as it did the first time and keeps to one
// "Fish Param." window.
#include <QWidget>
#include <cstring>
#include <tuple>

#include "editor/fish_param_dlg.h"
#include "engine/storage/package.h"
#include "saver/app/data_pack.h"
#include "saver/creatures/creature_kinds.h"
#include "tests/editor_road/editor_road_fixture.h"

namespace {

using namespace editor_road;

// The program's Qt application is made by aquarium_road_test.cpp, built into the same program.

class AquariumThenPlain : public EditorRoad {
 protected:
  void SetUp() override {
    EditorRoad::SetUp();
    const char* generator = std::getenv("PELAGOR_AQUARIUM_GENERATOR");
    const char* assets = std::getenv("PELAGOR_ASSETS_DIR");
    ASSERT_TRUE(generator && assets)
        << "PELAGOR_AQUARIUM_GENERATOR and PELAGOR_ASSETS_DIR name what the test uses";
    RegisterCreatureKinds();
    fs::create_directories(Path("src"));
    fs::copy(std::string(assets) + "/creatures", Path("src/creatures"),
             fs::copy_options::recursive);
    ChildProgram generate(generator, {Path("src")}, Path("generate.txt"),
                          {"EGL_PLATFORM=surfaceless"});
    ASSERT_TRUE(generate.WaitExit(120000));
    ASSERT_EQ(generate.ExitCode(), 0) << generate.Errors();
    ASSERT_TRUE(WriteRegString("AquaFishDir", std::string(assets) + "/fish"));
    fs::create_directories(Path("out"));
  }
  void OpenAquarium() {
    answers = {Path("src/aquarium/aquarium.X2")};
    Key(QKeyCombination(Qt::Key_F2));
    ASSERT_EQ(titles.back(), "Load Scene");
    ASSERT_TRUE(QTest::qWaitFor([] { return TheAppState().aquarium != 0; }, 20000));
  }
  // Lets the editor run for a while (the view draws whenever something changed).
  void LetItRun(float seconds) { QTest::qWait(static_cast<int>(seconds * 1000.0f)); }
  // The build panel builds into `output`; the build's last message.
  std::string Build(const std::string& output) {
    ClickItem(tree_->m_scene);
    ClickItem(tree_->m_project);
    QWidget* panel = properties_->ShownPage();
    EXPECT_TRUE(panel && panel->objectName() == "176");
    if (!panel) return {};
    Type(PageControl<QLineEdit>(panel, 1180), output);
    messages.clear();
    titles.clear();
    QTest::mouseClick(PageControl<QPushButton>(panel, 1179), Qt::LeftButton);
    return messages.empty() ? std::string() : messages.back();
  }
  // A screen saver of the plain edition: the program with its mark and a pack whose scenes
  // are the project's, no aquarium data set.
  ::testing::AssertionResult PlainSaver(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes || bytes->size() < 4 || std::memcmp(bytes->data(), "\x7f" "ELF", 4) != 0)
      return ::testing::AssertionFailure() << path << " is no program";
    if (!ImageCarriesPlayerMark(bytes->data(), bytes->size()))
      return ::testing::AssertionFailure() << path << " carries no player mark";
    DataPackSpan span;
    if (!LocateDataPack(bytes->data(), bytes->size(), &span))
      return ::testing::AssertionFailure() << path << " carries no pack";
    CPackage pack;
    if (!pack.Open(bytes->data() + span.key_size, span.pack_size, bytes->data(), span.key_size))
      return ::testing::AssertionFailure() << "the pack of " << path << " does not open";
    if (!pack.Find("scrdata") || pack.Find("thumbs"))
      return ::testing::AssertionFailure() << path << " is not a plain saver's pack";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(AquariumThenPlain, APlainProjectAfterAnAquariumBuildsAPlainSaverEachTime) {
  const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  ASSERT_EQ(WriteNewFile(Path("src/cube.x"), model.data(), model.size()), int(model.size()));
  StartEditor();
  ASSERT_NO_FATAL_FAILURE(OpenAquarium());
  LetItRun(0.5f);
  const std::string done = Build(Path("out/Reef.VQ"));
  ASSERT_EQ(done.rfind("Done!", 0), 0u) << done;
  const auto aquariumPlayer = ReadWholeFile(Path("out/Aquarium.scr"));
  ASSERT_TRUE(aquariumPlayer) << "the aquarium build writes its player";

  // New All, a cube, its scene and project saved: a plain saver, and the aquarium's player
  // beside it is left as it was.
  Menu(kNewAll);
  EXPECT_EQ(TheAppState().aquarium, 0);
  answers = {Path("src/cube.x")};
  Key(QKeyCombination(Qt::Key_F4));
  ASSERT_NE(TheCurrentScene()->m_objects[0], nullptr);
  answers = {Path("src/plain.X2")};
  Key(QKeyCombination(Qt::Key_F3));
  answers = {Path("src/plain.P3")};
  Menu(kSaveProject);
  ASSERT_TRUE(fs::exists(Path("src/plain.P3")));
  LetItRun(0.2f);
  std::string built = Build(Path("out/Plain.scr"));
  EXPECT_EQ(built.rfind("Done!", 0), 0u) << built;
  EXPECT_TRUE(PlainSaver(Path("out/Plain.scr")));
  EXPECT_EQ(ReadWholeFile(Path("out/Aquarium.scr")), aquariumPlayer);

  // The aquarium again, then the plain project reopened: a plain saver again.
  ASSERT_NO_FATAL_FAILURE(OpenAquarium());
  LetItRun(0.2f);
  answers = {Path("src/plain.P3")};
  Menu(kOpenProject);
  ASSERT_NE(TheCurrentScene(), nullptr);
  EXPECT_EQ(TheCurrentScene()->m_filePath, Path("src/plain.X2"));
  LetItRun(0.2f);
  EXPECT_EQ(TheAppState().aquarium, 0);
  built = Build(Path("out/Plain2.scr"));
  EXPECT_EQ(built.rfind("Done!", 0), 0u) << built;
  EXPECT_TRUE(PlainSaver(Path("out/Plain2.scr")));
  EXPECT_EQ(ReadWholeFile(Path("out/Aquarium.scr")), aquariumPlayer);
}

TEST_F(AquariumThenPlain, TheAquariumLooksTheSameEachTimeItIsOpened) {
  StartEditor();
  struct Look {
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE light;
  };
  const auto look = [] {
    CScene* scene = TheCurrentScene();
    Look l{scene->m_ambient, {}};
    if (CLight* first = scene->m_lights[0].get()) l.light = first->m_light.Diffuse;
    return l;
  };
  const auto shot = [this](const std::string& name) {
    frame_->raise();
    const QPoint origin = frame_->mapToGlobal(QPoint(0, 0));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), frame_->width(), frame_->height())
        .save(QString::fromStdString(ShotDir() + "/" + name));
  };
  const auto oneWindow = [] {
    int shown = 0;
    for (int i = 0; i < FishParamWindowCount(); ++i)
      if (FishParamWindow(i) && FishParamWindow(i)->isVisible()) ++shown;
    return shown;
  };

  ASSERT_NO_FATAL_FAILURE(OpenAquarium());
  LetItRun(1.0f);
  const Look first = look();
  shot("aquarium_first_opening.png");
  EXPECT_EQ(oneWindow(), 1);

  Menu(kNewAll);
  EXPECT_EQ(oneWindow(), 0) << "the window goes with the tank";
  ASSERT_NO_FATAL_FAILURE(OpenAquarium());
  LetItRun(1.0f);
  const Look second = look();
  shot("aquarium_second_opening.png");
  EXPECT_EQ(oneWindow(), 1);
  for (const auto& [name, a, b] : {std::tuple{"ambient", first.ambient, second.ambient},
                                   std::tuple{"light", first.light, second.light}}) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
  }

  // Opened once more over itself: still one window.
  ASSERT_NO_FATAL_FAILURE(OpenAquarium());
  LetItRun(0.5f);
  EXPECT_EQ(oneWindow(), 1);
  EXPECT_LE(FishParamWindowCount(), 1);
}

}  // namespace
