// The editor's file and extras pages: trees, fields, technical rows, applying and deleting
// files, extras and folders, and opening a file with the desktop.
#include <QPushButton>
#include <QTreeWidget>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/editor/desktop_open.h"
#include "kelvbook/ui/editor/technical_grid.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;
namespace fs = std::filesystem;

namespace {

// Size, CRC and check are the same for each item. Apply does not write check, so the 1 set here
// shows whether it is left alone.
item make_item(const std::string& title, const std::string& name, const std::string& path) {
  item it;
  it.title = title;
  it.name = name;
  it.path = path;
  it.size = "1000";
  it.crc32 = "ABCDEF01";
  it.check = 1;
  return it;
}

// The tests follow one path: the list is written to a file and read back, the editor takes the
// first series, Apply and Delete change the working copies seen through edit_files and
// edit_folders, and Update carries these into series_list. A check of series_list before Update
// sees the old values.
class EditorItems : public editor_test {
 protected:
  // Opens the editor on one series with two files and a folder of two extras.
  TForm1& open_series() {
    fs::create_directories(root + "media");
    // Only this file is put on disk; gone.avi and op.mkv have none, which gives the tests an item
    // whose Open button must stay off.
    put_file(root + "media/ep1.avi", "x");
    object o = series("Show");
    item ep1 = make_item("Episode 1", "ep1.avi", root + "media/");
    // Each pair is a number that picks the row's label and the value beside it. 0 gives "Play
    // Time:", 10 and 20 give headings made from the value itself, and 95 and -4 have no label, so
    // their rows must stay blank.
    ep1.technical = {{0, "24mn"},  {1, "1"},          {2, "1"},    {3, "0"},     {10, "Video"},
                     {11, "XVID"}, {20, "Audio [0]"}, {21, "MP3"}, {95, "lost"}, {-4, "odd"}};
    item ep2 = make_item("Episode 2", "gone.avi", root + "media/");
    item extra = make_item("Opening", "op.mkv", root + "media/");
    extra.technical = {{100, "Text [0]"}, {101, "English"}};
    o.set_files({ep1, ep2});
    // The folder lists op.mkv before ed.mkv; after the trip through the list file ed.mkv comes
    // first, so "Ending" is child 0. The second folder covers one without extras.
    o.set_folders({kelvbook::folder{"Songs", {extra, make_item("Ending", "ed.mkv", "/nowhere/")}},
                   kelvbook::folder{"Empty", {}}});
    TForm1& f = open({o});
    f.display_list1JvLabel2Click();
    return f;
  }
  static void put_file(const std::string& p, const std::string& bytes) { write_bytes(p, bytes); }

  // Selects a node the way a click does and runs the tree's handler.
  void click_node(QTreeWidget* tree, QTreeWidgetItem* node) {
    // setCurrentItem does not emit itemClicked, and the signal alone would not move the selection,
    // so a click needs both, in this order.
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
  }
  // Files hang below one root node, while folders are themselves top-level nodes. The node is
  // looked up at each call, so an index means the position after earlier deletions.
  QTreeWidgetItem* file_node(int k) { return editor().files_tree->topLevelItem(0)->child(k); }
  QTreeWidgetItem* folder_node(int k) { return editor().extras_tree->topLevelItem(k); }

  std::string grid_text(QTableView* grid, int row, int column) { return cell(grid, row, column); }
  bool grid_bold(QTableView* grid, int row) {
    return grid->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
  }
};

TEST_F(EditorItems, TreesShowFilesAndFolders) {
  open_series();
  Tdisplay_single& d = editor();
  QTreeWidgetItem* root_node = d.files_tree->topLevelItem(0);
  ASSERT_TRUE(root_node);
  EXPECT_EQ(root_node->text(0), QStringLiteral("Files"));
  EXPECT_EQ(d.files_tree->currentItem(), root_node);
  ASSERT_EQ(root_node->childCount(), 2);
  EXPECT_EQ(root_node->child(1)->text(0), QStringLiteral("Episode 2"));
  ASSERT_EQ(d.extras_tree->topLevelItemCount(), 2);
  EXPECT_EQ(folder_node(0)->text(0), QStringLiteral("Songs"));
  // extras come in file-name order from the list file
  EXPECT_EQ(folder_node(0)->child(0)->text(0), QStringLiteral("Ending"));
  EXPECT_EQ(folder_node(0)->child(1)->text(0), QStringLiteral("Opening"));
  EXPECT_EQ(d.extras_tree->currentItem(), nullptr);
}

TEST_F(EditorItems, ShowingAFileFillsFieldsAndLabelsTechnicalRows) {
  open_series();
  Tdisplay_single& d = editor();
  click_node(d.files_tree, file_node(0));
  EXPECT_EQ(d.file_title->text(), QStringLiteral("Episode 1"));
  EXPECT_EQ(d.file_size->text(), QStringLiteral("1000"));
  EXPECT_EQ(d.file_crc32->text(), QStringLiteral("ABCDEF01"));
  EXPECT_TRUE(d.delete_file->isEnabled() && d.delete_file2->isEnabled());
  // Showing an item also sets the fields, and that must not count as an edit: Apply stays off
  // until a field is changed afterwards.
  EXPECT_FALSE(d.apply_file->isEnabled() || d.apply_file2->isEnabled());
  EXPECT_TRUE(d.file_open->isEnabled());   // the file is on disk
  EXPECT_FALSE(d.file_size->isEnabled());  // until "Edit this ..."

  QTableView* g = d.techGrid;
  ASSERT_EQ(g->model()->rowCount(), 11);
  struct row {
    int r;
    const char* label;
    const char* value;
    bool bold;
  };
  // Row r shows entry r - 1, since the "General:" heading takes row 0: row 6 is entry 5, {11,
  // "XVID"}, shown as "Codec:" and "XVID". Rows 9 and 10 are the entries 95 and -4, whose values
  // are hidden along with the label.
  for (row x :
       {row{0, "General:", "", true}, row{1, "Play Time:", "24mn", false}, row{2, "Video Streams:", "1", false},
        row{4, "Text Streams:", "0", false}, row{5, "Video", "", true}, row{6, "Codec:", "XVID", false},
        row{7, "Audio [0]", "", true}, row{8, "Codec:", "MP3", false}, row{9, "", "", false}, row{10, "", "", false}}) {
    EXPECT_EQ(grid_text(g, x.r, 0), x.label) << x.r;
    EXPECT_EQ(grid_text(g, x.r, 1), x.value) << x.r;
    EXPECT_EQ(grid_bold(g, x.r), x.bold) << x.r;
  }
  EXPECT_EQ(g->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));

  click_node(d.files_tree, file_node(1));
  EXPECT_FALSE(d.file_open->isEnabled());  // not on disk
  EXPECT_EQ(g->model()->rowCount(), 1);

  // the root empties the fields and disables open, apply and delete
  d.file_title->setText(QStringLiteral("typed"));
  EXPECT_TRUE(d.apply_file->isEnabled());
  click_node(d.files_tree, d.files_tree->topLevelItem(0));
  EXPECT_EQ(d.file_title->text(), QString());
  EXPECT_FALSE(d.file_open->isEnabled() || d.apply_file->isEnabled() || d.delete_file->isEnabled());
}

TEST_F(EditorItems, ApplyStoresAllOrNothing) {
  TForm1& f = open_series();
  Tdisplay_single& d = editor();
  click_node(d.files_tree, file_node(0));
  d.file_editClick();
  EXPECT_TRUE(d.file_size->isEnabled());
  d.file_title->setText(QStringLiteral("  Renamed  "));
  d.file_comment->setText(QStringLiteral("comment"));
  // "many" is no number, which refuses the whole Apply, the valid title and comment included.
  d.file_size->setText(QStringLiteral("many"));
  EXPECT_TRUE(d.apply_file2->isEnabled());
  f.display_single1apply_fileClick();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::error);
  EXPECT_EQ(f.edit_files()[0].title, "Episode 1");  // nothing stored
  EXPECT_EQ(f.edit_files()[0].comment, "");
  // After the refusal Apply stays on, so the size can be corrected and applied, while Update stays
  // off because nothing was stored.
  EXPECT_TRUE(d.apply_file->isEnabled());
  EXPECT_FALSE(d.update->isEnabled());

  for (auto [typed, stored] : {std::pair{"-3", "0.0"}, {"0", "0.0"}, {" 734 ", "734"}}) {
    // Selecting the node again reloads the fields from the working copy, which drops the title and
    // comment left over from the refused Apply. The size is then the only change: -3 and 0 are
    // stored as 0.0, and 734 loses its spaces.
    click_node(d.files_tree, file_node(0));
    d.file_size->setText(QString::fromLatin1(typed));
    f.display_single1apply_fileClick();
    EXPECT_EQ(f.edit_files()[0].size, stored) << typed;
  }
  click_node(d.files_tree, file_node(0));
  d.file_title->setText(QStringLiteral("  Renamed  "));
  f.display_single1apply_fileClick();
  EXPECT_EQ(f.edit_files()[0].title, "Renamed");
  EXPECT_EQ(f.edit_files()[0].check, 1);
  EXPECT_EQ(f.edit_files()[0].technical.size(), 10u);
  EXPECT_EQ(file_node(0)->text(0), QStringLiteral("Renamed"));
  EXPECT_FALSE(d.apply_file->isEnabled());
  EXPECT_TRUE(d.update->isEnabled());
  EXPECT_TRUE(f.editor_modified());

  // leaving the group box locks the five fields again
  d.GroupBox1Exit();
  EXPECT_FALSE(d.file_size->isEnabled());

  // nothing reaches the series before Update
  EXPECT_EQ(f.series_list()[0].files()[0].title, "Episode 1");
  f.display_single1updateClick();
  EXPECT_EQ(f.series_list()[0].files()[0].title, "Renamed");
}

TEST_F(EditorItems, ExtrasAndFoldersAreEditedAndRemoved) {
  TForm1& f = open_series();
  Tdisplay_single& d = editor();
  // a folder: its name alone; applying renames it
  click_node(d.extras_tree, folder_node(0));
  EXPECT_EQ(d.extras_title->text(), QStringLiteral("Songs"));
  EXPECT_EQ(d.extras_filename->text(), QString());
  EXPECT_TRUE(d.delete_extras->isEnabled());
  EXPECT_FALSE(d.extras_open->isEnabled());
  d.extras_title->setText(QStringLiteral(" Music "));
  // The handler serves both kinds of node: here it renames the folder, trimming " Music ", and
  // further down it stores the fields of an extra.
  f.display_single1apply_extrasClick();
  EXPECT_EQ(f.edit_folders()[0].name, "Music");
  EXPECT_EQ(folder_node(0)->text(0), QStringLiteral("Music"));

  // an extra: its fields, its technical rows; a comment change alone enables apply
  click_node(d.extras_tree, folder_node(0)->child(1));
  EXPECT_EQ(d.extras_title->text(), QStringLiteral("Opening"));
  EXPECT_EQ(cell(d.techGrid2, 1, 0), "Text [0]");
  EXPECT_EQ(cell(d.techGrid2, 2, 0), "Language:");
  EXPECT_EQ(cell(d.techGrid2, 2, 1), "English");
  EXPECT_FALSE(d.apply_extras->isEnabled());
  d.extras_comment->setText(QStringLiteral("first song"));
  EXPECT_TRUE(d.apply_extras->isEnabled() && d.apply_extras2->isEnabled());
  f.display_single1apply_extrasClick();
  EXPECT_EQ(f.edit_folders()[0].extras[1].comment, "first song");

  // deleting an extra asks slot 29, a folder slot 30; No keeps them
  click_node(d.extras_tree, folder_node(0)->child(0));
  // The answer has to be queued before the handler runs, as the handler asks its question at once.
  platform::box_queue::push(box_answer::no);
  f.display_single1delete_extrasClick();
  EXPECT_EQ(f.edit_folders()[0].extras.size(), 2u);
  platform::box_queue::push(box_answer::ok);
  f.display_single1delete_extrasClick();
  ASSERT_EQ(f.edit_folders()[0].extras.size(), 1u);
  EXPECT_EQ(f.edit_folders()[0].extras[0].title, "Opening");
  EXPECT_FALSE(d.delete_extras->isEnabled());
  click_node(d.extras_tree, folder_node(0));
  platform::box_queue::push(box_answer::ok);
  f.display_single1delete_extrasClick();
  auto shown = boxes();
  // boxes() is read here for the first time in this test, so it holds all three questions: the
  // extra kept, the extra deleted, the folder deleted.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, f.settings().texts()[29]);
  EXPECT_EQ(shown[2].text, f.settings().texts()[30]);
  // The folder went although it still held "Opening"; index 0 is now the next folder.
  ASSERT_EQ(f.edit_folders().size(), 1u);
  EXPECT_EQ(f.edit_folders()[0].name, "Empty");

  // deleting with nothing selected does nothing
  d.extras_tree->setCurrentItem(nullptr);
  f.display_single1delete_extrasClick();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(EditorItems, DeletingTheFilesLeavesTheNoFilesRoot) {
  TForm1& f = open_series();
  Tdisplay_single& d = editor();
  for (int n = 0; n < 2; ++n) {
    // After the first deletion the second file moves up to index 0, so the same index removes
    // both.
    click_node(d.files_tree, file_node(0));
    platform::box_queue::push(box_answer::ok);
    f.display_single1delete_fileClick();
  }
  EXPECT_TRUE(f.edit_files().empty());
  ASSERT_EQ(d.files_tree->topLevelItemCount(), 1);
  EXPECT_EQ(d.files_tree->topLevelItem(0)->text(0), QStringLiteral("No files"));
  EXPECT_FALSE(d.delete_file->isEnabled());
  f.display_single1updateClick();
  EXPECT_TRUE(f.series_list()[0].files().empty());
  EXPECT_EQ(f.series_list()[0].folders().size(), 2u);
}

TEST_F(EditorItems, PlayOpenUsesTheDesktopOpener) {
  std::vector<QUrl> opened;
  // Replaces the desktop call by one that records the URL, so the test starts no player.
  set_desktop_opener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  open_series();
  Tdisplay_single& d = editor();
  click_node(d.files_tree, file_node(0));
  QTest::mouseClick(d.file_open, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].isLocalFile());
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), root + "media/ep1.avi");

  // a name that looks like a command is only ever a file name; a missing file disables
  d.file_filename->setText(QStringLiteral("ep1.avi; rm -rf x"));
  EXPECT_FALSE(d.file_open->isEnabled());
  put_file(root + "media/ep1.avi; rm -rf x", "y");
  // Setting a line edit to the text it already has emits no textChanged, so the field is cleared
  // first to make the page look at the disk again.
  d.file_filename->clear();
  d.file_filename->setText(QStringLiteral("ep1.avi; rm -rf x"));
  EXPECT_TRUE(d.file_open->isEnabled());
  fs::remove(root + "media/ep1.avi; rm -rf x");
  d.file_openClick();  // gone since: nothing opened, the button goes off
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(d.file_open->isEnabled());
  // Removes the lambda, which holds a reference to the local `opened`.
  set_desktop_opener({});
}

}  // namespace
