// "Build" on the build panel in the aquarium edition: the player goes to its own path, the
// output file gets the data set, and the player's pack carries the fish models and skins
// of the fish folder, the extra files and the thumbnails. Outside the aquarium edition the
// build stays the generic one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/datapack/bundle.h"
#include "editor/aquarium_build_folders.h"
#include "editor/build_panel.h"
#include "engine/kinds/aquarium_object.h"
#include "engine/project/project.h"
#include "engine/scene/frame.h"
#include "engine/scene/scene.h"
#include "saver/tankcore/fish_table.h"
#include "engine/storage/package.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/app_state.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "engine/datapack/screen_saver_export.h"
#include "saver/tankcore/tank_state.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();
namespace fs = std::filesystem;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class AquariumBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheProject().NewProject();
    old_box_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      boxes.emplace_back(text);
      return kMessageOk;
    });
    // The scene that holds the aquarium has no file: the build's question for one is
    // cancelled, so that the scene stays out of the pack.
    old_dialogs_ = SetFileDialogHook(
        [](const FileDialogRequest&) -> std::optional<std::string> { return std::nullopt; });
    // A small stand-in for the program: its mark slot between other bytes.
    std::vector<std::uint8_t> program = {'E', 'L', 'F'};
    const std::string_view signature = PlayerMarkSignature();
    program.insert(program.end(), signature.begin(), signature.end());
    program.insert(program.end(), {0, 0, 0, 't', 'a', 'i', 'l'});
    ASSERT_EQ(WriteNewFile(Path("program"), program.data(), program.size()),
              static_cast<int>(program.size()));
    ScreenSaverBuildSettings& settings = TheBuildSettings();
    settings.program_path = Path("program");
    settings.write_player_mark = WritePlayerMark;
    // The species as the program gives them to the build.
    settings.species = [] {
      BuildSpeciesTable();
      std::vector<BuildSpecies> fish_table;
      for (int slot = 0; slot < 50; ++slot)
        if (const FishSpecies* s = SpeciesSlot(slot))
          fish_table.push_back({s->level, s->meshFile, s->skinFile});
      return fish_table;
    };
    settings.tank_set_level = [] { return g_tankState.setLevel; };
    fs::create_directories(Path("out"));
    fs::create_directories(Path("extra"));
    fs::create_directories(Path("thumbs"));
    const char bytes[] = "x";
    WriteNewFile(Path("extra/bubbles.wav"), bytes, 1);
    WriteNewFile(Path("thumbs/reef1.jpg"), bytes, 1);
    ASSERT_TRUE(WriteRegString("AquaFishDir", PELAGOR_ASSETS_DIR "/fish"));
    ASSERT_TRUE(WriteRegString("AquaExtraDir", Path("extra")));
    ASSERT_TRUE(WriteRegString("AquaThumbsDir", Path("thumbs")));
    CProject::SetText(TheProject().m_outputFile, Path("out/reef.VQ"));
    TheProject().m_saverId = 3763;
    ASSERT_TRUE(TheProject().SaveProject(Path("reef.P3").c_str()));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.Select(nullptr);
  }
  void TearDown() override {
    SetMessageBoxHook(old_box_);
    SetFileDialogHook(old_dialogs_);
    TheBuildSettings() = ScreenSaverBuildSettings();
    TheAppState().aquarium = 0;
    TheProject().NewProject();
  }
  std::string Path(const std::string& name) const { return env.Path(name); }
  // The project is an aquarium while a scene of it holds an aquarium object.
  void HoldAquarium(bool held) {
    CScene* scene = TheCurrentScene() ? TheCurrentScene() : TheProject().CreateInitialScene();
    auto& slot = scene->m_objects[0];
    slot.reset();
    if (!held) return;
    slot = std::make_unique<CObj>();
    slot->m_ownedSceneObject = std::make_unique<CAquariumObject>();
    slot->m_sceneObject = slot->m_ownedSceneObject.get();
  }
  void Build() {
    auto* build = panel.findChild<QPushButton*>("1179");
    ASSERT_NE(build, nullptr);
    QTest::mouseClick(build, Qt::LeftButton);
  }
  // The pack appended to a built player.
  bool OpenPack(const std::string& player_path, std::vector<std::uint8_t>& player, CPackage& pack) {
    const auto bytes = ReadWholeFile(player_path);
    if (!bytes) return false;
    player = *bytes;
    DataPackSpan span;
    if (!LocateDataPack(player.data(), player.size(), &span)) return false;
    return pack.Open(player.data() + span.key_size, span.pack_size, player.data(), span.key_size);
  }

  TempEnv env;
  CSaverBuildPanel panel;
  std::vector<std::string> boxes;
  MessageBoxHook old_box_;
  FileDialogHook old_dialogs_;
};

TEST_F(AquariumBuildTest, TheAquariumPlayerCarriesTheFishOfTheFishFolder) {
  HoldAquarium(true);
  Build();
  ASSERT_EQ(boxes, std::vector<std::string>{"Done!\r\n"});
  EXPECT_TRUE(fs::exists(Path("out/reef.VQ")));  // the data set
  const std::string player_path = Path("out/Aquarium.scr");
  std::vector<std::uint8_t> player;
  CPackage pack;
  ASSERT_TRUE(OpenPack(player_path, player, pack)) << player_path;
  EXPECT_TRUE(ImageCarriesPlayerMark(player.data(), player.size()));
  int size = 0;
  const std::uint8_t* scrdata = pack.Find("scrdata", &size);
  ASSERT_NE(scrdata, nullptr);
  CBundle bundle;
  ASSERT_TRUE(bundle.Read(scrdata, static_cast<std::size_t>(size), true));
  std::set<std::string> packed;
  for (std::size_t i = 0; i < bundle.Paths().size(); ++i) {
    const std::uint8_t* data = bundle.FileData(i, &size);
    ASSERT_NE(data, nullptr) << bundle.Paths()[i];
    EXPECT_GT(size, 0);
    packed.insert(Lower(FileNameOf(bundle.Paths()[i])));
  }
  // Every species the editor's tank set shows has its model and skin in the pack.
  int shown = 0;
  for (int slot = 2; slot < 50; ++slot) {
    const FishSpecies* s = SpeciesSlot(slot);
    if (!s || s->level > g_tankState.setLevel) continue;
    ++shown;
    EXPECT_EQ(packed.count(Lower(s->meshFile)), 1u) << s->name;
    EXPECT_EQ(packed.count(Lower(s->skinFile)), 1u) << s->name;
  }
  EXPECT_EQ(shown, 41);
  EXPECT_EQ(packed.count("bubbles.wav"), 1u);
  const std::uint8_t* thumbs = pack.Find("thumbs", &size);
  ASSERT_NE(thumbs, nullptr);
  CBundle thumb_bundle;
  ASSERT_TRUE(thumb_bundle.Read(thumbs, static_cast<std::size_t>(size), false));
  EXPECT_EQ(thumb_bundle.Paths(), std::vector<std::string>{Path("thumbs/reef1.jpg")});
}

TEST_F(AquariumBuildTest, TheSettingsChooseThePlayerPathAndTheGenericEditionHasNoFish) {
  HoldAquarium(true);
  ASSERT_TRUE(WriteRegString("AquaPlayer", Path("AquaReef.scr")));
  EXPECT_EQ(ReadAquariumBuildFolders(Path("out/reef.VQ")).player_path, Path("AquaReef.scr"));
  Build();
  ASSERT_EQ(boxes, std::vector<std::string>{"Done!\r\n"});
  EXPECT_TRUE(fs::exists(Path("AquaReef.scr")));
  EXPECT_FALSE(fs::exists(Path("out/Aquarium.scr")));

  // The same panel once the project holds no aquarium, even with the program's aquarium flag
  // still set: the player is the output file, with no fish, extra files or thumbnails.
  boxes.clear();
  HoldAquarium(false);
  TheAppState().aquarium = 1;
  CProject::SetText(TheProject().m_outputFile, Path("out/Reef.scr"));
  Build();
  ASSERT_EQ(boxes, std::vector<std::string>{"Done!\r\n"});
  std::vector<std::uint8_t> player;
  CPackage pack;
  ASSERT_TRUE(OpenPack(Path("out/Reef.scr"), player, pack));
  EXPECT_EQ(pack.Find("thumbs"), nullptr);
  int size = 0;
  const std::uint8_t* scrdata = pack.Find("scrdata", &size);
  ASSERT_NE(scrdata, nullptr);
  CBundle bundle;
  ASSERT_TRUE(bundle.Read(scrdata, static_cast<std::size_t>(size), true));
  EXPECT_TRUE(bundle.Paths().empty());
  EXPECT_FALSE(TheBuildSettings().aquarium);
  EXPECT_TRUE(TheBuildSettings().species_folder.empty());
}

}  // namespace
