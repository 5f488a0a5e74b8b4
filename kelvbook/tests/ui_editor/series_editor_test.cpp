// The series editor: Add, Edit, Update and Delete round trips through the list file, the
// check lists and ratings, the ongoing coupling, the pictures copied into img, and the
// command states around the editor.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/editor/editor_pages.h"
#include "kelvbook/ui/main_form/speed_button.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;
namespace fs = std::filesystem;

namespace {

// Drives the editor through the main form: a test opens a list, starts Add or Edit, sets the
// page's widgets and then stores, cancels or deletes. Results are checked in the list in memory,
// in a list file written and read back, and in the img folder under the test's root. Answers to
// questions and file dialogs are queued before the step that asks for them. The editor page is
// reused between openings, so a reference to it stays good after it closes, while row numbers have
// to follow the list's current order.
class SeriesEditor : public editor_test {
 protected:
  // Reads the saved list file back.
  series_list saved() {
    // Writing first means that the returned list is what the file holds, so a field that is lost
    // on writing or reading shows up even when memory is right.
    EXPECT_TRUE(form().write_list_file(list_path));
    series_list back;
    std::vector<std::string> groups;
    list_read_host host;
    EXPECT_TRUE(read_list_file(list_path, back, groups, host).ok());
    return back;
  }
  // Writes a picture of one colour, as PNG whatever the extension says: shot.JPG gets PNG bytes
  // too. The size is what tells one picture from another later. A failed ASSERT here ends only
  // this helper, not the test that called it.
  void write_picture(const fs::path& p, int w, int h, QColor c = Qt::red) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), "PNG"));
  }
  std::string img() { return root + "img/"; }
};

TEST_F(SeriesEditor, AddStoresEveryFieldAndSortsTheList) {
  TForm1& f = open({series("Beta"), series("Delta")});
  f.display_list1JvLabel1Click();
  Tdisplay_single& d = editor();
  ASSERT_FALSE(d.isHidden());
  EXPECT_FALSE(d.add_series->isHidden());
  EXPECT_TRUE(d.update->isHidden());
  EXPECT_FALSE(d.add_series->isEnabled());
  // While the editor is open a second Add must not start, so the menu command and its speed button
  // are both off.
  EXPECT_FALSE(controls_of(f).Addelement1->isEnabled());
  EXPECT_TRUE(controls_of(f).speed_buttons[3]->greyed());

  // The blanks at both ends are there to be trimmed: the record has to come back as "Charlie".
  d.title->setText(QStringLiteral("  Charlie  "));
  EXPECT_TRUE(d.add_series->isEnabled());
  EXPECT_TRUE(f.editor_modified());
  d.original->setText(QStringLiteral("Original"));
  d.group->setText(QStringLiteral("Grp"));
  d.type->setText(QStringLiteral("TV"));
  d.quality->setText(QStringLiteral("HD"));
  d.location->setText(QStringLiteral("Shelf"));
  d.link->setText(QStringLiteral("http://x"));
  d.episodes->setValue(10);
  d.total->setValue(12);
  d.year->setValue(2004);
  d.rating->setCurrentIndex(4);  // "3/5"
  d.viewed->setChecked(true);
  // The row in a check list is the number that is stored, as text: row 8 of dubs becomes "8", and
  // rows 2 and 11 of subs become "2", "11".
  d.dubs->item(8)->setCheckState(Qt::Checked);
  d.subs->item(2)->setCheckState(Qt::Checked);
  d.subs->item(11)->setCheckState(Qt::Checked);
  d.genres->item(0)->setCheckState(Qt::Checked);
  // Each line becomes one entry of the stored list, and the leading blanks of the second line have
  // to survive, unlike those of the title.
  d.synopsis->setPlainText(QStringLiteral("line one\n  line two"));
  d.comments->setPlainText(QStringLiteral("note"));
  QTest::mouseClick(d.add_series, Qt::LeftButton);

  EXPECT_TRUE(d.isHidden());
  EXPECT_TRUE(f.list_modified());
  EXPECT_TRUE(controls_of(f).Save1->isEnabled());
  // Charlie was added last but is sorted between the two others, which is why the record is read
  // from position 1 below.
  EXPECT_EQ(titles(), "Beta;Charlie;Delta;");
  EXPECT_EQ(f.group_names(), (std::vector<std::string>{"Grp"}));
  EXPECT_EQ(editor().group_names_model.stringList(), QStringList{QStringLiteral("Grp")});
  series_list back = saved();
  ASSERT_EQ(back.size(), 3u);
  const object& o = back[1];
  EXPECT_EQ(o.get_title(), "Charlie");
  EXPECT_EQ(o.get_original(), "Original");
  EXPECT_EQ(o.get_group(), "Grp");
  EXPECT_EQ(o.get_type(), "TV");
  EXPECT_EQ(o.get_quality(), "HD");
  EXPECT_EQ(o.get_location(), "Shelf");
  EXPECT_EQ(o.get_link(), "http://x");
  EXPECT_EQ(o.get_listed(), 10);
  EXPECT_EQ(o.get_total(), 12);
  EXPECT_EQ(o.get_year(), 2004);
  EXPECT_EQ(o.get_rating(), 3);
  EXPECT_TRUE(o.get_viewed());
  EXPECT_EQ(o.dubs(), (text_list{"8"}));
  EXPECT_EQ(o.subs(), (text_list{"2", "11"}));
  EXPECT_EQ(o.genres(), (text_list{"0"}));
  EXPECT_EQ(o.synopsis(), (text_list{"line one", "  line two"}));
  EXPECT_EQ(o.comments(), (text_list{"note"}));
  list_date today = system_today();
  EXPECT_EQ(o.get_date_added(), today);
  EXPECT_EQ(o.get_date_modified(), today);
  EXPECT_EQ(o.get_screenshot(), "");
  EXPECT_EQ(o.get_image(), "");
}

TEST_F(SeriesEditor, AddWithAnEmptyTitleAsksFirst) {
  TForm1& f = open({series("A")});
  f.display_list1JvLabel1Click();
  editor().group->setText(QStringLiteral("G"));
  // No keeps both the input and the list of one series. The same call answered with OK stores the
  // series with its empty title, so two boxes are counted at the end.
  platform::box_queue::push(box_answer::no);
  f.display_single1add_seriesClick();
  EXPECT_FALSE(editor().isHidden());  // editor open with its input
  EXPECT_EQ(editor().group->text(), QStringLiteral("G"));
  EXPECT_EQ(f.series_list().size(), 1u);
  platform::box_queue::push(box_answer::ok);
  f.display_single1add_seriesClick();
  EXPECT_EQ(f.series_list().size(), 2u);
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, f.settings().texts()[28]);
}

TEST_F(SeriesEditor, EditShowsTheSeriesAndUpdateWritesItBack) {
  object o = series("Show", 5, 12);
  // 9 has no entry of its own in the rating box, yet it has to return as 9 after an update that
  // leaves the rating alone.
  o.set_rating(9);
  o.set_dubs({"1", "3"});
  o.set_genres({"2"});
  o.set_ongoing(true);
  o.set_date_added(1, 2, 2003);
  o.set_synopsis({"a", "b"});
  item file;
  file.title = "Ep 1";
  o.set_files({file});
  TForm1& f = open({series("Another"), o});
  view().select_row(1);
  f.display_list1JvLabel2Click();
  Tdisplay_single& d = editor();
  ASSERT_FALSE(d.isHidden());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvara v3.0.4 [Show]"));
  // The list is disabled while a series is open, so the selection cannot move away from the series
  // being edited.
  EXPECT_FALSE(view().isEnabled());
  EXPECT_FALSE(d.update->isHidden());
  EXPECT_FALSE(d.update->isEnabled());
  EXPECT_FALSE(f.editor_modified());
  EXPECT_EQ(d.title->text(), QStringLiteral("Show"));
  EXPECT_EQ(d.rating->currentIndex(), 0);  // 9 shows "-----"
  EXPECT_FALSE(d.total->isEnabled());      // ongoing
  EXPECT_EQ(d.dubs->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(d.dubs->item(3)->checkState(), Qt::Checked);
  EXPECT_EQ(d.dubs->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(d.synopsis->toPlainText(), QStringLiteral("a\nb"));
  EXPECT_EQ(f.edit_files().size(), 1u);
  for (QAction* a : {controls_of(f).Addelement1, controls_of(f).Editelement1, controls_of(f).Deleteelement1})
    EXPECT_FALSE(a->isEnabled());

  // leaving with the close button after only opening does not ask
  f.display_single1JvXPToolButton1Click();
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(d.isHidden());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvara v3.0.4"));

  view().select_row(1);
  f.display_list1JvLabel2Click();
  // ongoing coupling: episodes are copied into total while ongoing is ticked
  d.episodes->setValue(13);
  EXPECT_EQ(d.total->value(), 13);
  QTest::mouseClick(d.ongoing, Qt::LeftButton);  // untick
  EXPECT_TRUE(d.total->isEnabled());
  // With ongoing off, total no longer follows: it stays at 13 while episodes go to 14. Both
  // numbers are stored as they stand, even with more episodes than the total.
  d.episodes->setValue(14);
  EXPECT_EQ(d.total->value(), 13);
  d.title->setText(QStringLiteral("Renamed"));
  EXPECT_TRUE(d.update->isEnabled());
  // the close button asks now; No keeps the editor
  platform::box_queue::push(box_answer::no);
  f.display_single1JvXPToolButton1Click();
  EXPECT_FALSE(d.isHidden());
  // boxes() hands over the boxes shown so far and empties the record; here only the emptying is
  // wanted.
  boxes();
  QTest::mouseClick(d.update, Qt::LeftButton);
  EXPECT_TRUE(d.isHidden());
  EXPECT_TRUE(view().isEnabled());
  EXPECT_TRUE(controls_of(f).Editelement1->isEnabled());

  series_list back = saved();
  ASSERT_EQ(back.size(), 2u);
  const object& u = back[1];  // not sorted again after an update
  EXPECT_EQ(u.get_title(), "Renamed");
  EXPECT_EQ(u.get_listed(), 14);
  EXPECT_EQ(u.get_total(), 13);
  EXPECT_FALSE(u.get_ongoing());
  EXPECT_EQ(u.get_rating(), 9);
  EXPECT_EQ(u.dubs(), (text_list{"1", "3"}));
  EXPECT_EQ(u.genres(), (text_list{"2"}));
  // An update keeps the day the series was added and moves only the date of modification to today.
  EXPECT_EQ(u.get_date_added(), (list_date{1, 2, 2003}));
  EXPECT_EQ(u.get_date_modified(), system_today());
  ASSERT_EQ(u.files().size(), 1u);
}

TEST_F(SeriesEditor, EditingFromTheSearchResultsChangesTheSeriesTheRowNames) {
  TForm1& f = open({series("Apple"), series("Banana"), series("Cherry")});
  type_search(QStringLiteral("an"));
  // Only Banana contains "an", so row 0 of the results stands for position 1 of the list. An edit
  // that took the row for a list position would rename Apple.
  ASSERT_EQ(f.search_rows(), (std::vector<unsigned>{1}));
  f.display_list1JvLabel2Click();
  editor().title->setText(QStringLiteral("Bananas"));
  f.display_single1updateClick();
  EXPECT_EQ(f.series_list()[1].get_title(), "Bananas");
  EXPECT_EQ(f.series_list()[0].get_title(), "Apple");
}

TEST_F(SeriesEditor, UnknownLanguageNumbersLeaveTheEditorSafe) {
  object o = series("Odd");
  o.set_subs({"0", "200"});  // no such language in the file in use
  TForm1& f = open({o});
  f.display_list1JvLabel2Click();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::error);
  Tdisplay_single& d = editor();
  EXPECT_FALSE(d.isHidden());
  // With neither Update nor Add on the page, an editor that could not show all of the record has
  // no way to write it back, so the unknown number 200 is still in the list afterwards.
  EXPECT_TRUE(d.update->isHidden());
  EXPECT_TRUE(d.add_series->isHidden());
  d.title->setText(QStringLiteral("changed"));  // nothing can be stored from here
  EXPECT_TRUE(d.update->isHidden());
  // The new title counts as a change although it cannot be stored, so closing asks and needs an
  // answer.
  platform::box_queue::push(box_answer::ok);
  f.display_single1JvXPToolButton1Click();
  EXPECT_TRUE(d.isHidden());
  EXPECT_EQ(f.series_list()[0].get_title(), "Odd");
  EXPECT_EQ(f.series_list()[0].subs(), (text_list{"0", "200"}));
  EXPECT_FALSE(f.list_modified());
}

TEST_F(SeriesEditor, DeletingTheLastSeriesAndAddingAgain) {
  TForm1& f = open({series("Only")});
  platform::box_queue::push(box_answer::no);
  f.display_list1JvLabel3Click();
  EXPECT_EQ(f.series_list().size(), 1u);
  platform::box_queue::push(box_answer::ok);
  f.display_list1JvLabel3Click();
  EXPECT_EQ(boxes().back().text, f.settings().texts()[27]);
  EXPECT_TRUE(f.series_list().empty());
  // The grid keeps one row for an empty list and also has one row after the next Add, so the count
  // cannot tell the two apart; the cell's text does.
  EXPECT_EQ(view().JvDrawGrid1->model()->rowCount(), 1);  // one blank row
  EXPECT_EQ(cell(view().JvDrawGrid1, 0, 2), "");
  // Save stays on because deleting the last series is itself a change to be saved, and Add is the
  // way back to a filled list. The commands that need a series go off.
  EXPECT_EQ(enabled_states(f, {"Editelement1", "Deleteelement1", "HTML1", "TXT1", "XML1", "Lendingutility1", "Save1",
                               "Addelement1"}),
            "Editelement1=0 Deleteelement1=0 HTML1=0 TXT1=0 XML1=0 Lendingutility1=0 Save1=1 Addelement1=1 ");
  EXPECT_EQ(looks(f), "aaaagggaa");
  EXPECT_TRUE(f.list_modified());
  // No answer is queued for this call: an empty list has to be noticed before the question is
  // asked.
  f.display_list1JvLabel3Click();  // an empty list: nothing happens
  EXPECT_TRUE(boxes().empty());

  f.display_list1JvLabel1Click();
  editor().title->setText(QStringLiteral("New"));
  f.display_single1add_seriesClick();
  // Edit, Delete and the lending utility come back, the outputs stay off
  EXPECT_EQ(enabled_states(f, {"Editelement1", "Deleteelement1", "Lendingutility1", "HTML1", "TXT1", "XML1"}),
            "Editelement1=1 Deleteelement1=1 Lendingutility1=1 HTML1=0 TXT1=0 XML1=0 ");
  EXPECT_EQ(view().JvDrawGrid1->model()->rowCount(), 1);
  EXPECT_EQ(cell(view().JvDrawGrid1, 0, 2), "New");
}

// Rows 0 and 1 of the results are Great A and Great B, and row 1 is deleted. Other then moves up
// to position 1, so results kept from before would name a series that does not match; a new search
// gives only position 0.
TEST_F(SeriesEditor, DeleteWithResultsShownRunsTheSearchAgain) {
  TForm1& f = open({series("Great A"), series("Great B"), series("Other")});
  type_search(QStringLiteral("great"));
  view().select_row(1);
  platform::box_queue::push(box_answer::ok);
  f.display_list1JvLabel3Click();
  EXPECT_EQ(titles(), "Great A;Other;");
  EXPECT_EQ(f.search_rows(), (std::vector<unsigned>{0}));
}

TEST_F(SeriesEditor, PicturesCopiedReplacedAndKept) {
  write_picture(root + "pick/shot.JPG", 40, 30);
  TForm1& f = open({series("Beta")});
  f.display_list1JvLabel1Click();
  Tdisplay_single& d = editor();
  d.title->setText(QStringLiteral("My Show 2"));
  d.group->setText(QStringLiteral("ABC"));
  // The queued path is what the file dialog returns, so it has to be pushed before the browse
  // button's handler runs.
  platform::file_dialog_queue::push(QString::fromStdString(root + "pick/shot.JPG"));
  d.browse_screenClick();
  EXPECT_FALSE(d.screen_image->pixmap().isNull());
  f.display_single1add_seriesClick();
  // Add sorts the list, so the new series is looked up by title. The pointer goes into the list
  // itself and is used only before the list changes again.
  const object* added = nullptr;
  for (const object& o : f.series_list())
    if (o.get_title() == "My Show 2") added = &o;
  ASSERT_TRUE(added);
  EXPECT_EQ(added->get_screenshot(), "screenshot_myshow2&abc.jpg");
  EXPECT_TRUE(fs::exists(img() + "screenshot_myshow2&abc.jpg"));

  // opening again: the edit names the copy, its preview is loaded; an update with nothing
  // changed copies nothing
  view().select_row(1);
  f.display_list1JvLabel2Click();
  EXPECT_EQ(d.screenshot->text().toStdString(), img() + "screenshot_myshow2&abc.jpg");
  EXPECT_FALSE(d.screen_image->pixmap().isNull());
  // An equal time after the update shows that the copy was not written again. Removing the picked
  // file as well makes sure that nothing still depends on it.
  auto stamp = fs::last_write_time(img() + "screenshot_myshow2&abc.jpg");
  fs::remove(root + "pick/shot.JPG");
  // The year gives the update something to store without touching title or group, from which the
  // picture's name is built.
  d.year->setValue(1);
  f.display_single1updateClick();
  EXPECT_EQ(f.series_list()[1].get_screenshot(), "screenshot_myshow2&abc.jpg");
  EXPECT_EQ(fs::last_write_time(img() + "screenshot_myshow2&abc.jpg"), stamp);

  // a new pick replaces the copy under the same name
  write_picture(root + "pick/other.jpg", 20, 20, Qt::blue);
  view().select_row(1);
  f.display_list1JvLabel2Click();
  platform::file_dialog_queue::push(QString::fromStdString(root + "pick/other.jpg"));
  d.browse_screenClick();
  f.display_single1updateClick();
  // Title and group are the same, so the name is too; only the size tells the new picture, 20 by
  // 20, from the first one, 40 by 30.
  QImage copy(QString::fromStdString(img() + "screenshot_myshow2&abc.jpg"));
  EXPECT_EQ(copy.size(), QSize(20, 20));

  // a changed group makes a new copy; the old one stays
  view().select_row(1);
  f.display_list1JvLabel2Click();
  // Nothing is picked here: the source is the series' own copy, and the new group turns the end of
  // the name from abc into xyz.
  d.group->setText(QStringLiteral("XYZ"));
  f.display_single1updateClick();
  EXPECT_EQ(f.series_list()[1].get_screenshot(), "screenshot_myshow2&xyz.jpg");
  EXPECT_TRUE(fs::exists(img() + "screenshot_myshow2&xyz.jpg"));
  EXPECT_TRUE(fs::exists(img() + "screenshot_myshow2&abc.jpg"));

  // deleting the picture stores no name; the copy stays on disk
  view().select_row(1);
  f.display_list1JvLabel2Click();
  // The enabled state of the delete command is worked out when the menu pops up, so the handler is
  // called before each look at it.
  f.display_single1JvPopupMenu1Popup();
  EXPECT_TRUE(d.Deleteimage1->isEnabled());
  f.display_single1Deleteimage1Click();
  EXPECT_TRUE(d.update->isEnabled());
  f.display_single1JvPopupMenu1Popup();
  EXPECT_FALSE(d.Deleteimage1->isEnabled());
  f.display_single1updateClick();
  EXPECT_EQ(f.series_list()[1].get_screenshot(), "");
  EXPECT_TRUE(fs::exists(img() + "screenshot_myshow2&xyz.jpg"));
}

TEST_F(SeriesEditor, FailedCopyIsReportedAndTheRecordKeepsItsFile) {
  write_picture(root + "img/image_show&g.png", 10, 10);
  object o = series("Show");
  o.set_group("G");
  o.set_image("image_show&g.png");
  TForm1& f = open({o});
  f.display_list1JvLabel2Click();
  Tdisplay_single& d = editor();
  // The name built from title and group equals the stored one, but the edit's text differs from
  // what was opened, so a copy is tried and fails. A pick by the user is reported, and the old
  // name and the old 10 by 10 file both stay.
  d.image->setText(QString::fromStdString(root + "pick/vanished.png"));  // a pick that is gone
  f.display_single1updateClick();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::error);
  EXPECT_EQ(f.series_list()[0].get_image(), "image_show&g.png");
  QImage kept(QString::fromStdString(img() + "image_show&g.png"));
  EXPECT_EQ(kept.size(), QSize(10, 10));
}

TEST_F(SeriesEditor, AStoredPictureThatIsMissingIsPassedOverInSilence) {
  // copies the user never picked, gone from img; the new title needs new copies of both
  object o = series("Show");
  o.set_group("G");
  o.set_screenshot("screenshot_old&g.png");
  o.set_image("image_show&g.png");
  TForm1& f = open({o});
  const char* titles[] = {"Show", "Show", "Renamed"};
  // In rounds 0 and 1 the image's name already fits the title, while the screenshot would need the
  // new name screenshot_show&g.png and has no source. In round 2 neither name fits. Each round
  // must store the other fields, keep both names and show no box.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    f.display_list1JvLabel2Click();
    ASSERT_TRUE(editor().update->isVisible());
    EXPECT_EQ(editor().screenshot->text().toStdString(), img() + "screenshot_old&g.png");
    EXPECT_TRUE(editor().image_image->pixmap().isNull());
    // A different year in each round gives Update something to store and proves that the record
    // was written despite the missing pictures.
    editor().year->setValue(2000 + round);
    editor().title->setText(QString::fromLatin1(titles[round]));
    if (round == 2) {
      editor().JvgPageControl1->setCurrentWidget(editor().TabSheet4);
      save_screenshot(&f, "editor_missing_pictures.png");
    }
    QTest::mouseClick(editor().update, Qt::LeftButton);
    for (const auto& b : boxes()) ADD_FAILURE() << b.text;
    EXPECT_TRUE(editor().isHidden());
    EXPECT_EQ(f.series_list()[0].get_year(), 2000 + round);
    EXPECT_EQ(f.series_list()[0].get_title(), titles[round]);
    EXPECT_EQ(f.series_list()[0].get_screenshot(), "screenshot_old&g.png");
    EXPECT_EQ(f.series_list()[0].get_image(), "image_show&g.png");
  }
  EXPECT_FALSE(fs::exists(img() + "screenshot_renamed&g.png"));
}

TEST_F(SeriesEditor, PictureNamesOutsideImgAreNeverFollowed) {
  write_picture(root + "outside.png", 10, 10);
  object o = series("Show");
  o.set_screenshot("../outside.png");
  o.set_image("/etc/hostname");
  TForm1& f = open({o});
  f.display_list1JvLabel2Click();
  Tdisplay_single& d = editor();
  // A stored name that is not a plain file name is shown as it stands, without the img folder in
  // front. The unchanged text then keeps the name on update, although the new title would
  // otherwise call for a copy.
  EXPECT_EQ(d.screenshot->text(), QStringLiteral("../outside.png"));
  EXPECT_TRUE(d.screen_image->pixmap().isNull());  // not loaded from outside
  d.title->setText(QStringLiteral("Show 2"));
  f.display_single1updateClick();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(f.series_list()[0].get_screenshot(), "../outside.png");  // kept as stored
  EXPECT_EQ(f.series_list()[0].get_image(), "/etc/hostname");
  EXPECT_TRUE(fs::exists(root + "outside.png"));
  EXPECT_FALSE(fs::exists(img()));  // nothing copied anywhere
}

// The limit of 150 by 200 is inclusive: ok.png has exactly that size, and each of the others is
// one pixel over on one side, so both sides are checked separately.
TEST_F(SeriesEditor, DisplayImageSizeLimit) {
  write_picture(root + "pick/ok.png", 150, 200);
  write_picture(root + "pick/wide.png", 151, 200);
  write_picture(root + "pick/tall.png", 150, 201);
  TForm1& f = open({series("A")});
  {
    ui_text_table texts = f.settings().texts();
    // A text of the test's own makes the warning recognisable whatever the texts in use say.
    texts.at(32) = "too large";
    settings_of(f).set_texts(texts);
  }
  f.display_list1JvLabel1Click();
  Tdisplay_single& d = editor();
  platform::file_dialog_queue::push(QString::fromStdString(root + "pick/ok.png"));
  d.browse_imageClick();
  EXPECT_EQ(d.image->text().toStdString(), root + "pick/ok.png");
  EXPECT_TRUE(boxes().empty());
  for (const char* big : {"pick/wide.png", "pick/tall.png"}) {
    platform::file_dialog_queue::push(QString::fromStdString(root + big));
    d.browse_imageClick();
    EXPECT_EQ(d.image->text().toStdString(), root + "pick/ok.png") << big;  // keeps its text
    // After a refusal the edit keeps the earlier path, but the preview is empty: the two do not go
    // together here.
    EXPECT_TRUE(d.image_image->pixmap().isNull());
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, platform::box_kind::warning);
    EXPECT_EQ(shown[0].text, "too large");
  }
}

}  // namespace

TEST_F(SeriesEditor, TextFieldsTakeTheWidthOfTheDefaultWindow) {
  TForm1& f = open({series("A rather long title of a series")});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_EQ(f.width(), 870);
  f.display_list1JvLabel2Click();
  // The page gets its final layout while events are processed; widths read earlier could be those
  // from before the layout.
  QApplication::processEvents();
  const int page = editor().TabSheet1->width();
  for (QLineEdit* e : {editor().title, editor().original, editor().group, editor().type, editor().quality,
                       editor().location, editor().link}) {
    SCOPED_TRACE(e->objectName().toStdString());
    EXPECT_GE(e->width(), page / 3);
  }
  const char* dir = std::getenv("TEST_BINARY_DIR");
  f.grab().save(QString::fromStdString(std::string(dir ? dir : ".") + "/editor_default_size.png"));
}

TEST_F(SeriesEditor, TheDisplayImageStaysClearOfItsNotesInTheSmallestWindow) {
  TForm1& f = open({series("A")});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.resize(f.minimumSize());
  f.display_list1JvLabel2Click();
  editor().JvgPageControl1->setCurrentWidget(editor().TabSheet4);
  QApplication::processEvents();
  // Opening the editor must not have pushed the window beyond its minimum, or the checks below
  // would measure a roomier page.
  ASSERT_EQ(f.size(), f.minimumSize());
  QWidget* box = editor().TabSheet4->findChild<QWidget*>(QStringLiteral("Label24"));
  ASSERT_NE(box, nullptr);
  // the picture whole, its dimensions and its note in the box, none over another
  std::vector<QRect> parts{editor().image_image->geometry()};
  // The area has the full size of the largest display image allowed, even though this series has
  // no picture.
  EXPECT_EQ(parts[0].size(), QSize(150, 200));
  for (const char* name : {"Label22", "Label21"}) {
    auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_FALSE(label->text().isEmpty());
    parts.push_back(label->geometry());
  }
  // Each part has to lie inside the box, and each pair is compared once, as j starts behind i:
  // three parts give three pairs. Geometry is relative to the parent widget, so the comparison
  // holds only while the picture and both labels sit directly in the box.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_TRUE(box->rect().contains(parts[i])) << "part " << i << " bottom " << parts[i].bottom() << " in "
                                                << box->height();
    for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(parts[i].intersects(parts[j])) << i << " over " << j;
  }
  const char* dir = std::getenv("TEST_BINARY_DIR");
  f.grab().save(QString::fromStdString(std::string(dir ? dir : ".") + "/editor_pictures_smallest.png"));
}
