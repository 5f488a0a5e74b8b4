// The project's build panel driven as a window: typed texts reach the project cut to what
// the project file stores, "Scr ID" refuses what 16 bits cannot hold (the project keeps the
// id it had before that entry), Select shows the
// project (the output file of a newly opened project too), the browse buttons, and "Build"
// writing a screen saver whose pack carries the texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/datapack/bundle.h"
#include "engine/storage/chunk_container.h"
#include "editor/build_panel.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "engine/scene/scene.h"
#include "engine/project/project.h"
#include "engine/project/project_file.h"
#include "engine/project/project_hooks.h"
#include "engine/storage/package.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "engine/datapack/screen_saver_export.h"
#include "tests/platform/temp_env.h"

namespace {

// Drives the build panel with simulated keys and mouse clicks, then compares three places: the
// edits, the shared project behind TheProject(), and the file that "Build" writes. Keys flow from
// an edit into the project; Select carries the project's values back into the edits. Project,
// build settings and hooks are global to the process, so tests that change them put them back at
// the end. The first group works on a bare panel from a fixture; the second reaches the panel as a
// page of the properties window. Qt needs an application object before any widget exists, hence
// the constant here.
const auto* const kApp = AddQtTestApplication<QApplication>();

// Holds one panel on a fresh project, with message boxes and file dialogs answered by hooks so
// that no modal window can block a run. The box hook captures this fixture, so TearDown has to
// take it out before the fixture is destroyed.
class BuildPanelTest : public ::testing::Test {
 protected:
  // The project is emptied before Select copies it into the edits, so each test starts from the
  // texts of a new project. The window must be exposed before simulated input is sent to it.
  void SetUp() override {
    TheProject().NewProject();
    // Records the text of each box and answers OK. Tests compare the recorded list, so an
    // unexpected message fails them as well.
    old_box_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      boxes.emplace_back(text);
      return kMessageOk;
    });
    // No test leaves a real file dialog waiting: unanswered ones are cancelled.
    SetFileDialogHook([](const FileDialogRequest&) { return std::optional<std::string>(); });
    panel.resize(560, 330);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.Select(nullptr);
  }
  // Undoes the global changes: the next test would otherwise inherit the hooks, the program path
  // of the build and the typed project.
  void TearDown() override {
    SetMessageBoxHook(old_box_);
    SetFileDialogHook({});
    TheBuildSettings() = ScreenSaverBuildSettings();
    TheProject().NewProject();
  }
  // Replaces the text of an edit as a user would. The focus goes to another edit first (1115 when
  // 1177 itself is the target), because an entry starts when the edit gains focus. The keys
  // overwrite the selected old text; an empty text presses no key, so the old one stays selected
  // in the edit.
  void Type(int id, const QString& text) {
    QLineEdit* edit = panel.Edit(id);
    panel.Edit(id == 1177 ? 1115 : 1177)->setFocus();  // each text is a new entry
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The panel's buttons carry their numeric id in decimal as object name, so 1179 is found as
  // "1179". An id without a button gives null.
  QPushButton* Button(int id) { return panel.findChild<QPushButton*>(QString::number(id)); }
  std::string Path(const std::string& name) const { return env.Path(name); }

  TempEnv env;
  CSaverBuildPanel panel;
  std::vector<std::string> boxes;
  // The hook that was installed before SetUp, put back by TearDown.
  MessageBoxHook old_box_;
};

// Each row pairs an edit with the project field it writes and the number of characters that field
// keeps, not counting the closing zero.
TEST_F(BuildPanelTest, TypedTextsReachTheProjectAtOnceCutToTheirStoredSize) {
  CProject& p = TheProject();
  const struct {
    int id;
    const char* field;
    int stored;
  } cases[] = {
      {1177, p.m_name, 254},         {1115, p.m_musicFile, 125},  {1117, p.m_author, 224},
      {1116, p.m_authorUrl, 224},    {1180, p.m_outputFile, 254}, {1118, p.m_setupMovie, 224},
      {1119, p.m_previewMovie, 224},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Type(c.id, "Reef");
    EXPECT_STREQ(c.field, "Reef");  // each key press, no confirmation
    // Twenty characters more than fit, in a letter that differs from row to row: 1177 % 26 is 7,
    // so the name gets 274 times 'h', of which 254 may stay. A text landing in the wrong field
    // would show.
    const QString long_text(c.stored + 20, QChar('a' + c.id % 26));
    Type(c.id, long_text);
    EXPECT_EQ(std::strlen(c.field), std::size_t(c.stored));
    // The edit is cut along with the project, so the user sees exactly what will be stored.
    EXPECT_EQ(panel.Edit(c.id)->text(), long_text.left(c.stored));
  }
}

TEST_F(BuildPanelTest, ScrIdTakesWhatSixteenBitsHoldAndRefusesTheRest) {
  // Each entry begins when the edit takes the focus: the window must be the active one (the
  // tests' windows share one display, and another may hold the focus for a moment).
  bool active = false;
  // Up to five tries of one second each, since another window may take the activation back in
  // between.
  for (int attempt = 0; attempt < 5 && !active; ++attempt) {
    panel.activateWindow();
    active = QTest::qWaitForWindowActive(&panel, 1000);
  }
  ASSERT_TRUE(active);
  // The rows depend on their order: a refused entry must leave the id of the row before. Typing
  // 65536 passes through 6553, which fits, yet the project has to end with 65535 again, the id
  // from before the entry. Text after the leading number is ignored ("  42x" gives 42), and text
  // without a number gives 0 and is not refused.
  const struct {
    const char* text;
    int id;  // the project's id afterwards
    bool refused;
  } cases[] = {
      {"1763", 1763, false},  {"1763.0000", 1763, false},         {"65535", 65535, false},
      {"65536", 65535, true}, {"70000.5", 65535, true},           {"  42x", 42, false},
      {"-1", 42, true},       {"99999999999999999999", 42, true}, {"abc", 0, false},
      {"", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Type(1187, c.text);
    EXPECT_EQ(TheProject().m_saverId, c.id);
    EXPECT_EQ(panel.SaverIdRefused(), c.refused);
  }
}

TEST_F(BuildPanelTest, SelectShowsTheProjectAndTheOutputOfAProjectOpenedSince) {
  CProject& p = TheProject();
  CProject::SetText(p.m_name, "Coral");
  CProject::SetText(p.m_authorUrl, "https://reef.example/");
  CProject::SetText(p.m_outputFile, Path("first.scr"));
  p.m_saverId = 1763;
  panel.Select(nullptr);
  EXPECT_EQ(panel.Edit(1177)->text(), "Coral");
  EXPECT_EQ(panel.Edit(1116)->text(), "https://reef.example/");
  EXPECT_EQ(panel.Edit(1187)->text(), "1763.0000");
  EXPECT_EQ(p.m_saverId, 1763);  // read back from the shown text
  EXPECT_EQ(panel.Edit(1180)->text().toStdString(), Path("first.scr"));

  // Changes the project behind the panel's back; the edit still shows the first path until Select
  // runs again.
  CProject::SetText(p.m_outputFile, Path("second.scr"));
  ASSERT_TRUE(p.SaveProject(Path("show.P3").c_str()));
  // Empties the project after saving, so the name and output path seen further down can only come
  // from the loaded file.
  p.NewProject();
  panel.Select(nullptr);
  EXPECT_EQ(panel.Edit(1180)->text(), "");
  p.LoadProject(Path("show.P3").c_str());
  panel.Select(nullptr);
  EXPECT_EQ(panel.Edit(1180)->text().toStdString(), Path("second.scr"));
  EXPECT_EQ(panel.Edit(1177)->text(), "Coral");
}

TEST_F(BuildPanelTest, BrowseButtonsTakeAChosenPathAndKeepTheTextOnCancel) {
  // Only this music file exists. The output and movie paths chosen below are never created and are
  // still accepted; the existence check shows in the music rows alone.
  std::ofstream(Path("reef.mid")) << "MThd";
  std::optional<std::string> answer;
  std::vector<FileDialogRequest> asked;
  // Replaces the cancelling hook of SetUp. It reads the answer by reference, so each row sets its
  // own before the click, and it keeps the requests for the checks on title and mode.
  SetFileDialogHook([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return answer;
  });
  // 305 characters, more than the 254 an output path can hold. A cut path would name a different
  // file, so the old one must remain.
  const std::string too_long = "/" + std::string(300, 'x') + ".scr";
  const struct {
    int button, edit;
    std::optional<std::string> answer;
    std::string shown;  // the edit afterwards
    const char* title;
  } cases[] = {
      {1025, 1115, Path("reef.mid"), Path("reef.mid"), "Select music file"},
      {1025, 1115, Path("gone.mid"), Path("reef.mid"), "Select music file"},  // missing file
      {1025, 1115, std::nullopt, Path("reef.mid"), "Select music file"},
      {1178, 1180, Path("out.scr"), Path("out.scr"), "Select output file"},
      {1178, 1180, std::nullopt, Path("out.scr"), "Select output file"},
      {1178, 1180, too_long, Path("out.scr"), "Select output file"},  // refused whole
      {1181, 1118, Path("setup.swf"), Path("setup.swf"), "Screensaver Setup Flash Template"},
      {1182, 1119, Path("box.swf"), Path("box.swf"), "Screensaver Preview Flash Template"},
  };
  // Rows build on each other: a cancelled or refused choice must leave the path taken by an
  // earlier row for the same edit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    answer = c.answer;
    QTest::mouseClick(Button(c.button), Qt::LeftButton);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().title, c.title);
    EXPECT_EQ(panel.Edit(c.edit)->text().toStdString(), c.shown);
  }
  // Index 3 is the first output file row, after three music rows with one request each.
  EXPECT_EQ(asked[3].mode, kFileDialogSave);
  EXPECT_STREQ(TheProject().m_outputFile, Path("out.scr").c_str());
  // Only the overlong path brings up a message; the missing music file and the cancelled dialogs
  // are passed over silently.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("longer than 254 characters"), std::string::npos);
}

TEST_F(BuildPanelTest, PlayAndStopGoToTheMusicPlayer) {
  std::vector<std::string> played;
  int stopped = 0;
  // The hooks are global and the replacements refer to locals of this test, so the copy is put
  // back before the test ends.
  const ProjectHooks saved = TheProjectHooks();
  TheProjectHooks().play_music = [&](const std::string& path) {
    played.push_back(path);
    return 0;
  };
  TheProjectHooks().stop_music = [&] { ++stopped; };
  Type(1115, "reef.mid");
  QTest::mouseClick(Button(1175), Qt::LeftButton);
  QTest::mouseClick(Button(1176), Qt::LeftButton);
  TheProjectHooks() = saved;
  EXPECT_EQ(played, std::vector<std::string>{"reef.mid"});
  EXPECT_EQ(stopped, 1);
}

// Reads a whole file unchanged, in binary mode. A file that cannot be opened gives an empty
// vector, which then fails the size checks of the caller.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(BuildPanelTest, BuildWritesTheProgramWithAPackCarryingTheTypedTexts) {
  // A tiny program: the player mark signature with other bytes on both sides, so the comparison
  // below also covers what surrounds the mark.
  std::vector<std::uint8_t> program = {'E', 'L', 'F'};
  const std::string_view signature = PlayerMarkSignature();
  program.insert(program.end(), signature.begin(), signature.end());
  program.insert(program.end(), {0, 0, 0, 't', 'a', 'i', 'l'});
  std::ofstream(Path("program"), std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
  TheBuildSettings().program_path = Path("program");
  TheBuildSettings().write_player_mark = WritePlayerMark;

  Type(1177, "Coral Reef");
  Type(1117, "A. Diver");
  Type(1116, "https://reef.example/");
  Type(1180, QString::fromStdString(Path("Reef.scr")));
  Type(1187, "1763");
  Type(1118, "setup.swf");
  Type(1119, "box.swf");
  // The build saves the project first.
  ASSERT_TRUE(TheProject().SaveProject(Path("reef.P3").c_str()));
  QTest::mouseClick(Button(1179), Qt::LeftButton);
  // A single "Done!" box also proves that the build reported nothing else on the way.
  ASSERT_EQ(boxes, std::vector<std::string>{"Done!\r\n"});

  // The marked program, then the pack, then the pack's length as 4 little-endian bytes.
  std::vector<std::uint8_t> player = Bytes(Path("Reef.scr"));
  DataPackSpan span;
  ASSERT_TRUE(LocateDataPack(player.data(), player.size(), &span));
  // Marks a copy of the input the same way the build does, which gives the exact bytes expected at
  // the front of the output.
  std::vector<std::uint8_t> marked = program;
  ASSERT_TRUE(WritePlayerMark(marked));
  ASSERT_EQ(span.key_size, marked.size());
  EXPECT_TRUE(std::equal(marked.begin(), marked.end(), player.begin()));
  ASSERT_EQ(player.size(), span.key_size + span.pack_size + 4);
  const std::uint8_t* tail = player.data() + player.size() - 4;
  // The lowest byte comes first: 10 02 00 00 in hex reads as 0x210, or 528. The top byte is
  // widened to unsigned before its shift, so a value of 0x80 or more does not run into the sign
  // bit of an int.
  EXPECT_EQ(std::size_t(tail[0] | tail[1] << 8 | tail[2] << 16 | std::uint32_t(tail[3]) << 24),
            span.pack_size);

  // The pack is opened with the marked program in front of it as key, so both spans have to be
  // right before anything inside can be read.
  CPackage pack;
  ASSERT_TRUE(
      pack.Open(player.data() + span.key_size, span.pack_size, player.data(), span.key_size));
  int size = 0;
  const std::uint8_t* scrdata = pack.Find("scrdata", &size);
  ASSERT_NE(scrdata, nullptr);
  CBundle bundle;
  ASSERT_TRUE(bundle.Read(scrdata, std::size_t(size), true));
  // From here on size holds the length of the project image, no longer that of the bundle; each
  // lookup overwrites it.
  const std::uint8_t* image = bundle.ProjectImage(&size);
  ASSERT_NE(image, nullptr);
  CChunkContainer stored;
  ASSERT_TRUE(stored.Deserialize(image, std::size_t(size)));
  project_file::ProjectHeader header;
  ASSERT_TRUE(project_file::ReadProjectHeader(stored, header));
  EXPECT_EQ(header.name, "Coral Reef");
  EXPECT_EQ(header.author, "A. Diver");
  EXPECT_EQ(header.author_url, "https://reef.example/");
  EXPECT_EQ(header.saver_id, 1763);
  // The movie names sit at fixed offsets inside one chunk and are compared as zero-terminated
  // strings.
  const std::uint8_t* movies = stored.GetChunk(project_file::kMoviesChunk, &size);
  ASSERT_NE(movies, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(movies + project_file::kSetupMovieOffset),
               "setup.swf");
  EXPECT_STREQ(reinterpret_cast<const char*>(movies + project_file::kPreviewMovieOffset),
               "box.swf");
}

TEST_F(BuildPanelTest, ScreenshotOfThePanel) {
  CProject& p = TheProject();
  CProject::SetText(p.m_name, "Coral Reef");
  CProject::SetText(p.m_musicFile, "reef.mid");
  CProject::SetText(p.m_author, "A. Diver");
  CProject::SetText(p.m_authorUrl, "https://reef.example/");
  CProject::SetText(p.m_outputFile, "/home/diver/Reef.scr");
  CProject::SetText(p.m_setupMovie, "setup.swf");
  p.m_saverId = 1763;
  panel.Select(nullptr);
  // Above 65535, so the picture shows the panel with a refused id.
  Type(1187, "70000");
  EXPECT_TRUE(panel.SaverIdRefused());
  const char* dir = std::getenv("TEST_BINARY_DIR");
  ASSERT_TRUE(panel.grab().save(QString(dir ? dir : ".") + "/editor_build_panel.png"));
}

}  // namespace

namespace {

// Nothing here calls Select directly: the click on the tree's root has to switch the page and fill
// it.
TEST(BuildPanelPage, ClickingTheProjectRootShowsThePanelFilledFromTheProject) {
  TempEnv env;
  TheProject().NewProject();
  CProject::SetText(TheProject().m_name, "Coral Reef");
  CProject::SetText(TheProject().m_outputFile, "/home/diver/Reef.scr");
  TheProject().m_saverId = 1763;
  auto scene = std::make_unique<CScene>();
  // The global only borrows the scene, which the local pointer owns; it is cleared at the end,
  // before the scene is destroyed.
  TheCurrentScene() = scene.get();
  scene->NewScene();
  CPropertiesWnd properties;
  properties.resize(560, 340);
  ASSERT_TRUE(properties.OnCreate());
  auto* panel = dynamic_cast<CSaverBuildPanel*>(properties.PageOf(page_codes::kBuildPanel));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(properties.PageByTemplate(176), panel);
  CSceneTreeDlg tree;
  tree.resize(240, 340);
  ConnectTreeHooks();
  ASSERT_EQ(tree.FillTree(true), 1);
  tree.show();
  properties.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  QTreeWidget* list = tree.Tree();
  // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
  // tree widget around it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(tree.m_project).center());
  ASSERT_EQ(properties.ShownPage(), panel);
  // Shown whole: the window gives the page its width and leaves it its own height.
  EXPECT_TRUE(panel->isVisible());
  // The window is only 340 high, yet the page must not be squeezed below the height it asks for.
  EXPECT_GE(panel->height(), panel->sizeHint().height());
  EXPECT_EQ(panel->Edit(1177)->text(), "Coral Reef");
  EXPECT_EQ(panel->Edit(1180)->text(), "/home/diver/Reef.scr");
  EXPECT_EQ(panel->Edit(1187)->text(), "1763.0000");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
  const char* dir = std::getenv("TEST_BINARY_DIR");
  EXPECT_TRUE(
      properties.grab().save(QString(dir ? dir : ".") + "/editor_build_panel_in_properties.png"));
  TheCurrentScene() = nullptr;
  TheProject().NewProject();
}

TEST(BuildPanelPage, AtTheFramesWidthEveryCaptionAndButtonShowsWhole) {
  TempEnv env;
  TheProject().NewProject();
  CProject::SetText(TheProject().m_outputFile, "/home/diver/Reef.scr");
  CPropertiesWnd properties;
  // Only the height is changed; the default width is the thing under test.
  properties.resize(properties.width(), 600);  // the width the editor's frame gives it
  ASSERT_TRUE(properties.OnCreate());
  auto* panel = dynamic_cast<CSaverBuildPanel*>(properties.PageOf(page_codes::kBuildPanel));
  ASSERT_NE(panel, nullptr);
  properties.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
  panel->Select(nullptr);
  properties.ShowPage(panel);
  // Widths are measured once the page is visible, when the layout has given the children their
  // real sizes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }));
  for (QLabel* label : panel->findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
  // Room for the caption as drawn in the button's own font, plus 8 pixels for its frame.
  for (QPushButton* button : panel->findChildren<QPushButton*>())
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
        << button->text().toStdString();
  // The edits take the panel's width less their buttons.
  for (int id : {1177, 1115, 1117, 1116, 1180, 1187, 1118, 1119})
    EXPECT_GE(panel->Edit(id)->width(), panel->width() / 2) << id;
  const char* dir = std::getenv("TEST_BINARY_DIR");
  EXPECT_TRUE(properties.grab().save(QString(dir ? dir : ".") + "/editor_build_panel_narrow.png"));
  TheProject().NewProject();
}

}  // namespace
