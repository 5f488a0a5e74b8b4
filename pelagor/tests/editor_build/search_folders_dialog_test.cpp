// The search folders dialog driven as a window, with the real folder browser answered:
// the lowest free slot takes a new folder, a cancelled browser or a full table adds
// nothing, and the table (a removed default folder too) comes back the same after a
// restart through the profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "editor/search_folders_dialog.h"
#include "saver/app/editor_settings.h"
#include "tests/platform/temp_env.h"

namespace {

// Answers the next modal folder browser: chooses the folder, or cancels for an empty one.
void AnswerFolderBrowser(const QString& folder, bool* answered) {
  QTimer::singleShot(0, [folder, answered] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    *answered = true;
    if (folder.isEmpty()) {
      dialog->reject();
    } else {
      dialog->setDirectory(folder);
      dialog->selectFile(folder);
      static_cast<QDialog*>(dialog)->accept();
    }
  });
}

class SearchFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  // The folders listed, each with its slot.
  static std::vector<std::pair<std::string, int>> Listed(const CSearchFoldersDlg& dialog) {
    std::vector<std::pair<std::string, int>> out;
    QTreeWidget* list = dialog.List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out.emplace_back(list->topLevelItem(i)->text(0).toStdString(),
                       list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return out;
  }
  static void Click(CSearchFoldersDlg& dialog, int id) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
  }
  void AddThroughBrowser(CSearchFoldersDlg& dialog, const std::string& folder) {
    bool answered = false;
    AnswerFolderBrowser(QString::fromStdString(folder), &answered);
    Click(dialog, 3);
    EXPECT_TRUE(answered);
  }
  void Remove(CSearchFoldersDlg& dialog, int row) {
    QTreeWidgetItem* item = dialog.List()->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {},
                      dialog.List()->visualItemRect(item).center());
    Click(dialog, 4);
  }

  TempEnv env;
};

TEST_F(SearchFoldersTest, AddNewFillsTheLowestFreeSlotAndACancelAddsNothing) {
  const std::string sea = env.Path("Sea"), rock = env.Path("Rock");
  std::filesystem::create_directories(sea);
  std::filesystem::create_directories(rock);
  SearchFolderTable table = {"Textures\\", "Objects\\", "Models\\"};
  CSearchFoldersDlg dialog(table);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "A list of directories to find project files");

  using L = std::vector<std::pair<std::string, int>>;
  Remove(dialog, 0);  // the first of three: slot 0 becomes free
  EXPECT_EQ(Listed(dialog), (L{{"Objects\\", 1}, {"Models\\", 2}}));
  AddThroughBrowser(dialog, "");  // cancelled
  EXPECT_EQ(Listed(dialog), (L{{"Objects\\", 1}, {"Models\\", 2}}));
  EXPECT_EQ(table[0], "");
  AddThroughBrowser(dialog, sea);
  EXPECT_EQ(Listed(dialog), (L{{sea, 0}, {"Objects\\", 1}, {"Models\\", 2}}));
  AddThroughBrowser(dialog, rock);
  EXPECT_EQ(table[3], rock);
  Click(dialog, 4);  // nothing selected since the refill: nothing removed
  EXPECT_EQ(Listed(dialog).size(), 4u);
  Click(dialog, 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SearchFoldersTest, AFullTableStillOpensTheBrowserButAddsNothing) {
  SearchFolderTable table;
  for (int i = 0; i < 20; ++i) table[std::size_t(i)] = "Dir" + std::to_string(i) + "\\";
  const SearchFolderTable before = table;
  CSearchFoldersDlg dialog(table);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  AddThroughBrowser(dialog, env.Path("config"));
  EXPECT_EQ(table, before);
  EXPECT_EQ(Listed(dialog).size(), 20u);
}

TEST_F(SearchFoldersTest, SlotsComeBackTheSameAfterARestart) {
  // Each case: what the user leaves in the table; read back by a fresh program whose
  // table starts with the defaults.
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> folders;
  } cases[] = {
      {"defaults", {{0, "Textures\\"}, {1, "Objects\\"}}},
      {"first default removed", {{1, "Objects\\"}}},
      {"both removed, one added later", {{4, "Sea\\"}}},
      {"none", {}},
      {"gaps", {{0, "Textures\\"}, {7, "Rock\\"}, {19, "Last\\"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSettings before;
    before.search_folders = {};
    for (const auto& [slot, folder] : c.folders) before.search_folders[std::size_t(slot)] = folder;
    ASSERT_TRUE(WriteEditorProfile(before));
    EditorSettings after;  // the defaults of a new start
    ReadEditorProfile(after);
    EXPECT_EQ(after.search_folders, before.search_folders);
  }
}

TEST_F(SearchFoldersTest, AProfileWithoutFolderEntriesKeepsTheDefaults) {
  EditorSettings settings;
  ReadEditorProfile(settings);
  EXPECT_EQ(settings.search_folders[0], "Textures\\");
  EXPECT_EQ(settings.search_folders[1], "Objects\\");
}

TEST_F(SearchFoldersTest, ARemovedDefaultStaysRemovedThroughTheCommandAndARestart) {
  EditorSettings& settings = TheEditorSettings();
  settings = EditorSettings();
  // "Directories": the modal dialog on the program's table; remove "Textures\", then OK.
  bool answered = false;
  QTimer::singleShot(0, [this, &answered] {
    auto* dialog = qobject_cast<CSearchFoldersDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answered = true;
    Remove(*dialog, 0);
    Click(*dialog, 1);
  });
  RunSearchFoldersDialog(nullptr);
  ASSERT_TRUE(answered);
  EXPECT_EQ(settings.search_folders[0], "");
  ASSERT_TRUE(WriteEditorProfile(settings));  // the editor's exit
  EditorSettings restarted;
  ReadEditorProfile(restarted);  // the next start
  EXPECT_EQ(restarted.search_folders[0], "");
  EXPECT_EQ(restarted.search_folders[1], "Objects\\");
  settings = EditorSettings();
}

TEST_F(SearchFoldersTest, ScreenshotOfTheDialog) {
  SearchFolderTable table = {"Textures\\", "Objects\\", "", "/home/diver/reef/models"};
  CSearchFoldersDlg dialog(table);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const char* dir = std::getenv("TEST_BINARY_DIR");
  ASSERT_TRUE(dialog.grab().save(QString(dir ? dir : ".") + "/editor_search_folders.png"));
}

}  // namespace
