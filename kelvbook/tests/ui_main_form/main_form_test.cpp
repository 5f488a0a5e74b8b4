// Start-up, the pages, the command states and the status bar of the main form.
#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/conversion/conversion_frame.h"
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/widgets/gauge.h"
#include "kelvbook/platform/web_address.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {
// The order matters: the expected strings below list the names and their 0 or 1 in exactly this
// sequence.
const std::initializer_list<const char*> list_entries = {"Save1",       "Saveas1",      "Close1",         "Createhtml1",
                                                         "Addelement1", "Editelement1", "Deleteelement1", "HTML1",
                                                         "TXT1",        "XML1",         "Lendingutility1"};
}

class MainForm : public form_test {};

// Checks the state right after a start without arguments, then hides and shows the form again to
// prove that the start-up work runs only once.
TEST_F(MainForm, StartsTheFormsInOrderAndShowsTheStartScreen) {
  // Comes before start() because the captions, the tool tip and the status text checked below are
  // the English ones.
  install_english();
  TForm1& f = start();
  EXPECT_EQ(forms->creation_order, (QStringList{"Form1", "display_options", "layoutOptionsFrame", "about"}));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvara v3.0.4"));
  EXPECT_EQ(f.size(), QSize(870, 546));
  EXPECT_EQ(f.minimumSize(), QSize(704, 546));
  EXPECT_FALSE(f.first_show_pending());
  EXPECT_TRUE(shown("init_screen1"));
  // All the other pages are checked by name, so a second page left visible beside the start screen
  // is reported with its name.
  for (const char* p : {"display_list1", "display_single1", "adding_files1", "folder_select1", "lending1",
                        "layout_select1", "frame_conversion1", "listmaker_convert1"})
    EXPECT_FALSE(shown(p)) << p;
  EXPECT_EQ(enabled_states(f, list_entries),
            "Save1=0 Saveas1=0 Close1=0 Createhtml1=0 Addelement1=0 Editelement1=0 Deleteelement1=0 "
            "HTML1=0 TXT1=0 XML1=0 Lendingutility1=0 ");
  EXPECT_FALSE(action("Viewsummary1")->isVisible());
  // One letter for each speed button, counted from 1: 'g' is greyed, 'a' is active. Button 3 saves
  // and button 7 exports to HTML.
  EXPECT_EQ(looks(f), "aagggggaa");
  EXPECT_EQ(button(7)->text(), QStringLiteral(" HTML"));
  // The grey text colour goes with the 'g' in seventh place above; with a list open the same
  // button turns black.
  EXPECT_TRUE(button(7)->styleSheet().contains(QStringLiteral("#808080")));
  // the selected language is in force and the start-up status text is slot 42
  EXPECT_EQ(f.settings().texts()[42], "   Update check is switched off.");
  EXPECT_EQ(f.status_text(2), QString::fromStdString(f.settings().texts()[42]));
  EXPECT_EQ(action("New1")->text(), QStringLiteral("&New"));
  EXPECT_EQ(button(7)->toolTip(), QStringLiteral("Export to HTML"));
  EXPECT_EQ(controls_of(f).OpenDialog1_title, QStringLiteral("Open Kelvara"));
  EXPECT_FALSE(controls_of(f).JvTimer2->isActive());
  // a second showing runs nothing again
  {
    // Slot 42 gets a new text as a probe: if the second showing ran the start-up again, panel 2
    // would read "changed".
    ui_text_table texts = f.settings().texts();
    texts.at(42) = "changed";
    settings_of(f).set_texts(texts);
  }
  f.hide();
  f.show();
  EXPECT_EQ(f.status_text(2), QStringLiteral("   Update check is switched off."));
}

// Takes one form through opening, editing, changing, closing and starting lists. Each step builds
// on the state the previous one left, so the order of the blocks matters.
TEST_F(MainForm, CommandStatesFollowTheListAndTheEditor) {
  install_english();
  // Given in the order B, A, so that finding A at the front proves the sorting.
  std::string full = make_list("full.ostrig", {series("B"), series("A")});
  std::string empty = make_list("empty.ostrig", {});
  TForm1& f = start({QString::fromStdString(full)});
  ASSERT_TRUE(f.list_open());
  // Only Save1 stays off, since a list just read has no changes to write.
  EXPECT_EQ(enabled_states(f, list_entries),
            "Save1=0 Saveas1=1 Close1=1 Createhtml1=1 Addelement1=1 Editelement1=1 Deleteelement1=1 "
            "HTML1=1 TXT1=1 XML1=1 Lendingutility1=1 ");
  EXPECT_EQ(looks(f), "aagaaaaaa");
  EXPECT_TRUE(button(7)->styleSheet().contains(QStringLiteral("black")));
  EXPECT_EQ(f.series_list().front().get_title(), "A");  // sorted by title
  // the first show puts its own text into panel 2 after the list was read
  EXPECT_EQ(f.status_text(2), QStringLiteral("   Update check is switched off."));
  EXPECT_EQ(f.status_text(1), QStringLiteral("0 B"));
  EXPECT_TRUE(shown("display_list1"));

  // While an entry is being edited the list page is locked and the commands to add, edit and
  // delete go off, which is seen in letters four to six of the looks.
  f.open_editor_page("A");
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvara v3.0.4 [A]"));
  EXPECT_FALSE(page("display_list1")->isEnabled());
  EXPECT_EQ(enabled_states(f, {"Addelement1", "Editelement1", "Deleteelement1"}),
            "Addelement1=0 Editelement1=0 Deleteelement1=0 ");
  EXPECT_EQ(looks(f), "aaggggaaa");
  // Leaving the editor has to bring back the title, the looks and the list page as they were
  // before.
  f.display_single1JvXPToolButton1Click();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvara v3.0.4"));
  EXPECT_EQ(looks(f), "aagaaaaaa");
  EXPECT_TRUE(page("display_list1")->isEnabled());

  f.set_list_modified(true);
  // Setting the modified flag does not redraw the buttons; this call brings the commands and their
  // looks into line with it.
  f.commands_list_changed();
  EXPECT_EQ(looks(f), "aaaaaaaaa");
  EXPECT_TRUE(action("Save1")->isEnabled());

  // The answer is queued before the click because closing a changed list asks first, and nobody is
  // there to press a button.
  platform::box_queue::push(platform::box_answer::ok);
  f.Close1Click();
  EXPECT_EQ(enabled_states(f, list_entries),
            "Save1=0 Saveas1=0 Close1=0 Createhtml1=0 Addelement1=0 Editelement1=0 Deleteelement1=0 "
            "HTML1=0 TXT1=0 XML1=0 Lendingutility1=0 ");
  EXPECT_EQ(looks(f), "aagggggaa");

  // an empty list leaves editing, deleting and lending off
  ASSERT_TRUE(f.read_list_file(empty));
  // This time the message of the reading stays in panel 2, as the first show is already over and
  // no longer overwrites it.
  EXPECT_EQ(f.status_text(2), QStringLiteral("   The list was opened."));
  EXPECT_EQ(enabled_states(f, {"Editelement1", "Deleteelement1", "Lendingutility1", "Addelement1"}),
            "Editelement1=0 Deleteelement1=0 Lendingutility1=0 Addelement1=1 ");
  EXPECT_EQ(looks(f), "aagaggaaa");
  // Going into the editor and back without adding anything must not switch on editing and deleting
  // for a list that is still empty.
  f.open_editor_page("");
  f.display_single1JvXPToolButton1Click();
  EXPECT_EQ(looks(f), "aagaggaaa");

  f.Close1Click();
  f.New1Click();
  // Differs from an empty list read from a file in one entry: Lendingutility1 is on here and off
  // there. The looks are the same for both.
  EXPECT_EQ(enabled_states(f, list_entries),
            "Save1=0 Saveas1=1 Close1=1 Createhtml1=1 Addelement1=1 Editelement1=0 Deleteelement1=0 "
            "HTML1=1 TXT1=1 XML1=1 Lendingutility1=1 ");
  EXPECT_EQ(looks(f), "aagaggaaa");
  EXPECT_FALSE(action("Viewsummary1")->isVisible());
}

// Clicks the same button twice, once before and once after its look is refreshed, to show that the
// look decides whether the click counts.
TEST_F(MainForm, AGreyedSpeedButtonDoesNothing) {
  std::string path = make_list("a.ostrig", {series("A")});
  TForm1& f = start({QString::fromStdString(path)});
  // The list stays open in memory, so the file can only come back if something saves it. Its
  // existence is the evidence in both halves.
  std::filesystem::remove(path);
  f.set_list_modified(true);  // changed, but Save still has its greyed look
  QTest::mouseClick(button(3), Qt::LeftButton);
  EXPECT_FALSE(std::filesystem::exists(path));
  f.commands_list_changed();
  QTest::mouseClick(button(3), Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(f.list_modified());
  EXPECT_TRUE(button(3)->greyed());
}

TEST_F(MainForm, CommandLineOpensOnlyExistingFilesWithTheLowerCaseMark) {
  std::string list = make_list("x.ostrig", {series("A")});
  // This file exists and holds a valid list, so it can only be turned down for its upper-case
  // ending.
  std::string upper = make_list("X.OSTRIG", {series("A")});
  std::filesystem::create_directories(root + "ostrig-lists");
  write_bytes(root + "ostrig-lists/old.lst", "old list\r\n");
  struct row {
    std::string argument;
    // Whether the argument opens as a list and brings up the list page.
    bool opened;
    // Whether the argument leads to the conversion page instead, with its path already filled in.
    bool conversion;
  };
  const row rows[] = {{list, true, false},
                      {upper, false, false},
                      {root + "missing.ostrig", false, false},
                      {root + "ostrig-lists", false, false},  // a folder is no file
                      {root + "ostrig-lists/old.lst", false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.argument);
    // A new set of forms for each row, because the command line is read only at start-up; the
    // reset at the end of the loop destroys it, and `f` with it.
    TForm1& f = start({QString::fromStdString(r.argument)});
    EXPECT_EQ(f.list_open(), r.opened);
    EXPECT_EQ(shown("display_list1"), r.opened);
    EXPECT_EQ(shown("frame_conversion1"), r.conversion);
    if (r.conversion) {
      EXPECT_EQ(controls_of(f).frame_conversion1->Edit1->text(), QString::fromStdString(r.argument));
    }
    // Arguments that are not opened are passed over silently, without a message.
    EXPECT_TRUE(boxes().empty());
    forms.reset();
  }
}

TEST_F(MainForm, ADamagedListOnTheCommandLineGivesAMessageAndTheStartScreen) {
  std::string text = list_file_text({series("A"), series("B")});
  // Half of a valid text: the document breaks off before its closing tags.
  write_bytes(root + "cut.ostrig", text.substr(0, text.size() / 2));
  // Here the tags are complete but the values are wrong: neither the count "x" nor the year "19x5"
  // is a number.
  write_bytes(root + "bad.ostrig",
              "<Ostrig>\r\n\t<count>x</count>\r\n\t<series>\r\n"
              "\t\t<series:year>19x5</series:year>\r\n\t</series>\r\n</Ostrig>\r\n");
  for (const char* name : {"cut.ostrig", "bad.ostrig"}) {
    SCOPED_TRACE(name);
    // the message comes once the window has been drawn, not before
    forms = std::make_unique<program_forms>(startup_setup{root, {QString::fromStdString(root + name)}});
    TForm1& f = *forms->Form1;
    f.show();
    EXPECT_TRUE(platform::box_queue::take_shown().empty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    finish_first_show();
    EXPECT_FALSE(f.list_open());
    // Nothing read before the error may remain, even where the first part of the file was sound.
    EXPECT_TRUE(f.series_list().empty());
    EXPECT_TRUE(shown("init_screen1"));
    EXPECT_FALSE(shown("display_list1"));
    auto shown_boxes = boxes();
    // An assertion that ends the test, since the lines after it use element 0.
    ASSERT_EQ(shown_boxes.size(), 1u);
    EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
    // Only asks for some text, so the wording of the message is free to change.
    EXPECT_FALSE(shown_boxes[0].text.empty());
    // A file that could not be read must not be offered again in the recent list.
    EXPECT_TRUE(f.settings().recent_files().empty());
    // the window still works: a new list can be started
    f.New1Click();
    EXPECT_TRUE(f.list_open());
    forms.reset();
  }
}

// One file with a lent and a finished series feeds everything that is computed on reading; closing
// the list must then take it back, apart from the group names.
TEST_F(MainForm, ReadingDrivesSummaryRecentListAndOverdueAlert) {
  install_english();
  object lent = series("Lent", 3, 4);
  lendings l;
  l.lent = true;
  l.has_return_date = true;
  // 1 January 2001 is past on whatever day the test runs, so the series is always overdue.
  l.return_day = 1;
  l.return_month = 1;
  l.return_year = 2001;
  lent.set_lending(l);
  lent.set_group("G1");
  item file;
  file.name = "e1.mkv";
  // 1.5 * 1024 * 1024 bytes, which the status bar and the list page must both show as "1.5 Mb".
  file.size = "1572864";
  lent.set_files({file});
  std::string path = make_list("l.ostrig", {lent, series("Done", 2, 2)});
  // Written before start(), so that the warning is already switched on when the list from the
  // command line is read.
  write_bytes(root + "src/options.xml", "<options>\r\n\t<lendingWarn>true</lendingWarn>\r\n</options>\r\n");
  TForm1& f = start({QString::fromStdString(path)});
  ASSERT_TRUE(f.list_open());
  EXPECT_EQ(f.overdue_lendings(), 1);
  EXPECT_TRUE(controls_of(f).JvDesktopAlert1->isVisible());
  EXPECT_EQ(controls_of(f).JvDesktopAlert1->message(), QStringLiteral("\n1 lent series are past their return date.\n"));
  EXPECT_EQ(f.settings().recent_files(), std::vector<std::string>{path});
  EXPECT_EQ(f.status_text(1), QStringLiteral("1.5 Mb"));
  auto* g1 = controls_of(f).display_list1->findChild<TCGauge*>(QStringLiteral("CGauge1"));
  // The maximum is the number of series in the list, 2 here and 0 again after closing.
  EXPECT_EQ(g1->maximum(), 2);
  EXPECT_EQ(g1->progress(), 1);
  // 3 + 2, the second arguments of the two series() calls above.
  EXPECT_EQ(controls_of(f).display_list1->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("5"));
  EXPECT_EQ(controls_of(f).display_list1->findChild<QLabel*>(QStringLiteral("JvLabel9"))->text(),
            QStringLiteral("1.5 Mb"));
  EXPECT_EQ(f.group_names(), std::vector<std::string>{"G1"});
  ASSERT_NE(controls_of(f).JvProgressDialog1, nullptr);  // the list has a count: the dialog was shown
  EXPECT_TRUE(controls_of(f).JvProgressDialog1->isHidden());
  EXPECT_EQ(controls_of(f).JvProgressDialog1->labelText(), QStringLiteral("Working..."));
  // Equal to the two series of the list, so the progress ran to its end before the dialog was
  // hidden.
  EXPECT_EQ(controls_of(f).JvProgressDialog1->value(), 2);
  f.Close1Click();
  EXPECT_EQ(f.overdue_lendings(), 0);
  EXPECT_EQ(f.status_text(1), QString());
  EXPECT_EQ(controls_of(f).display_list1->findChild<QLabel*>(QStringLiteral("JvLabel9"))->text(), QStringLiteral("0"));
  EXPECT_EQ(g1->maximum(), 0);
  EXPECT_EQ(f.group_names(), std::vector<std::string>{"G1"});  // names stay
}

TEST_F(MainForm, AListWithoutCountNeverShowsTheProgressDialog) {
  // A list without the count element still opens, but the progress dialog has no total to run to.
  write_bytes(root + "nocount.ostrig",
              "<Ostrig>\r\n\t<series>\r\n\t\t<series:title>A</series:title>\r\n"
              "\t</series>\r\n</Ostrig>\r\n");
  TForm1& f = start({QString::fromStdString(root + "nocount.ostrig")});
  EXPECT_TRUE(f.list_open());
  EXPECT_EQ(f.series_list().size(), 1u);
  // Null rather than hidden: without a count the dialog is not even created.
  EXPECT_EQ(controls_of(f).JvProgressDialog1, nullptr);
}

TEST_F(MainForm, StatusTimerKeepsItsFirstStartAndShowsTheIdleText) {
  install_english();
  TForm1& f = start();
  f.set_status(2, QStringLiteral("first"));
  f.start_status_timer();
  const int full = controls_of(f).JvTimer1->remainingTime();
  // Lets more than 20 ms pass, so that a restarted interval would stand out clearly from one that
  // goes on running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controls_of(f).JvTimer1->remainingTime() < full - 20; }));
  int left = controls_of(f).JvTimer1->remainingTime();
  f.start_status_timer();  // a second text a little later does not restart the interval
  // A restart would lift the remaining time back to about `full`, above `left`. Equality is
  // allowed because both readings may fall in the same millisecond.
  EXPECT_LE(controls_of(f).JvTimer1->remainingTime(), left);
  // Called directly instead of waiting for the interval to run out; it must show the idle text of
  // slot 47 and stop the timer.
  f.JvTimer1Timer();
  EXPECT_EQ(f.status_text(2), QString::fromStdString(f.settings().texts()[47]));
  EXPECT_FALSE(controls_of(f).JvTimer1->isActive());
}

TEST_F(MainForm, StatusBarClickOpensTheProductPage) {
  std::vector<QUrl> opened;
  // Takes the place of the real opener, so the click records the address and no browser starts.
  platform::set_web_opener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  TForm1& f = start();
  EXPECT_EQ(f.status_text(0), QString::fromLatin1(product_web_page));
  QTest::mouseClick(f.findChild<QLabel*>(QStringLiteral("StatusPanel2")), Qt::LeftButton);
  // Removed before the assertion below, which leaves the test when it fails: the opener holds a
  // reference to the local `opened` and must not outlive it.
  platform::set_web_opener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QString::fromLatin1(product_web_page));
}
