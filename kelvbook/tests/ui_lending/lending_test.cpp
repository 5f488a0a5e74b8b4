/*
 * Drives the lending utility through the whole main form: each test writes a list file, starts the
 * form on it and works with the page's widgets. Input goes in through widgets or form handlers,
 * and results are read back from the form's series list, the two list widgets and, in one test,
 * the saved file. The helpers build lent series and flatten a list widget into comparable strings.
 * The last test instead starts the form with the lending warning switched on and checks the alert
 * shown at start.
 */
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/lending/frame1.h"

namespace kelvbook::testing {
namespace {

using platform::box_answer;

// The group shows up in the entry text in lower case, so a series "Alpha" in group "G" is listed
// as "Alpha - [g]".
object in_group(const std::string& title, const std::string& group) {
  object o = series(title);
  o.set_group(group);
  return o;
}

// Dates are given day first: {2, 3, 2099} is 2 March 2099. Comments stay empty unless the caller
// adds them.
lendings lent_until(list_date d) {
  lendings l;
  l.lent = true;
  l.to = "Ann";
  l.has_return_date = true;
  l.return_day = d.day;
  l.return_month = d.month;
  l.return_year = d.year;
  return l;
}

// Each row becomes its text plus "+" when ticked and "-" otherwise, so one comparison covers text,
// order, row count and tick.
QStringList texts(QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i)
    out << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? "+" : "-");
  return out;
}

class Lending : public form_test {
 protected:
  // Writes the list to a file, starts the form with that file and opens the utility from the menu
  // handler. The page belongs to the form, so the returned reference must not be used after the
  // form is gone.
  Tlending& open(const series_list& list) {
    TForm1& f = start({QString::fromStdString(make_list("l.ostrig", list))});
    EXPECT_TRUE(f.list_open());
    f.Lendingutility1Click();
    return *controls_of(f).lending1;
  }
  // Selects without mouse events. The row must exist, because item() gives null for a row out of
  // range, and the caller has to bring the right tab to the front if the test depends on it.
  void select(QListWidget* l, int row) {
    l->setCurrentRow(row);
    l->item(row)->setSelected(true);
  }
};

// Uses real mouse clicks on rows and tabs, where the other tests set the selection in code, so it
// also covers the path from a click to the filled entry fields.
TEST_F(Lending, AMouseClickOnARowShowsItsLendingInBothTabs) {
  object lent = in_group("Alpha", "G");
  lendings d = lent_until({2, 3, 2099});
  d.comments = {"box set", "disc 2 scratched"};
  lent.set_lending(d);
  Tlending& l = open({lent, in_group("Beta", "G")});
  TForm1& f = form();

  // " All series ": the lent series shows its lending, the other one nothing
  click_row(l.list_all, 0);
  // A lent row fills the fields and offers Clear (JvXPButton3) but not Apply (JvXPButton1). The
  // unticked setReturn box means that a return date is stored.
  EXPECT_EQ(l.list_all->currentRow(), 0);
  EXPECT_EQ(l.JvEdit1->text(), QStringLiteral("Ann"));
  EXPECT_EQ(l.date1->date(), QDate(2099, 3, 2));
  EXPECT_FALSE(l.setReturn->isChecked());
  EXPECT_EQ(l.Memo1->toPlainText(), QStringLiteral("box set\ndisc 2 scratched"));
  EXPECT_TRUE(l.JvXPButton3->isEnabled());
  EXPECT_FALSE(l.JvXPButton1->isEnabled());
  click_row(l.list_all, 1);
  // Moving to a series that is not lent has to empty the fields again, otherwise Ann's data would
  // appear to belong to Beta.
  EXPECT_TRUE(l.JvEdit1->text().isEmpty());
  EXPECT_FALSE(l.JvXPButton3->isEnabled());

  // " Lent series ": the same lending, and Clear records the return
  click_tab(l.pages, 0);
  // Stops the test here if the tab did not change, since the next click needs the lent list to be
  // visible.
  ASSERT_EQ(l.pages->currentWidget(), l.TabSheet1);
  click_row(l.list_lent, 0);
  EXPECT_EQ(l.JvEdit1->text(), QStringLiteral("Ann"));
  EXPECT_EQ(l.Memo1->toPlainText(), QStringLiteral("box set\ndisc 2 scratched"));
  ASSERT_TRUE(l.JvXPButton3->isEnabled());
  save_screenshot(&f, "lending_after_click.png");
  QTest::mouseClick(l.JvXPButton3, Qt::LeftButton);
  // Clear acts on the series behind the selected entry, takes it out of the lent list and marks
  // the list as modified.
  EXPECT_FALSE(f.series_list()[0].lending().lent);
  EXPECT_EQ(l.list_lent->count(), 0);
  EXPECT_TRUE(f.list_modified());

  // back on " All series ": a clicked series is lent with Apply
  click_tab(l.pages, 1);
  click_row(l.list_all, 1);
  // keyClicks adds to the text already there, so the result "Cy" relies on the field having been
  // emptied for a series that is not lent.
  QTest::keyClicks(l.JvEdit1, "Cy");
  ASSERT_TRUE(l.JvXPButton1->isEnabled());
  QTest::mouseClick(l.JvXPButton1, Qt::LeftButton);
  EXPECT_TRUE(f.series_list()[1].lending().lent);
  EXPECT_EQ(f.series_list()[1].lending().to, "Cy");
  // Both changes show at once: Alpha lost its tick through Clear, Beta gained one through Apply,
  // and the lent list holds Beta alone.
  EXPECT_EQ(texts(l.list_all), (QStringList{"Alpha - [g]-", "Beta - [g]+"}));
  EXPECT_EQ(texts(l.list_lent), (QStringList{"Beta - [g]+"}));
}

// Follows two lendings, one with and one without a return date, from the entry fields into the
// series list, through the saved file and back.
TEST_F(Lending, ApplyWithAndWithoutReturnDateIsStoredAndWritten) {
  Tlending& l = open({in_group("Alpha", "Fansub"), in_group("Beta", "Raw")});
  TForm1& f = form();
  EXPECT_EQ(l.pages->currentWidget(), l.TabSheet2);
  EXPECT_EQ(texts(l.list_all), (QStringList{"Alpha - [fansub]-", "Beta - [raw]-"}));
  EXPECT_FALSE(l.JvXPButton1->isEnabled());

  select(l.list_all, 0);
  // The trailing blank is deliberate input: the name is expected untrimmed both in the list and
  // after reading the file.
  QTest::keyClicks(l.JvEdit1, "Bob ");
  l.date1->setDate(QDate(2030, 5, 17));
  l.Memo1->setPlainText("first\nsecond");
  EXPECT_TRUE(l.JvXPButton1->isEnabled());
  QTest::mouseClick(l.JvXPButton1, Qt::LeftButton);
  const lendings& a = f.series_list()[0].lending();
  EXPECT_TRUE(a.lent);
  EXPECT_EQ(a.to, "Bob ");
  EXPECT_TRUE(a.has_return_date);
  // Packs the date into one number so that a single check covers all three parts: 17 * 1000000 + 5
  // * 10000 + 2030 = 17052030. Swapped day and month would give another value.
  EXPECT_EQ(a.return_day * 1000000 + a.return_month * 10000 + a.return_year, 17052030);
  EXPECT_EQ(a.comments, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(f.list_modified());
  EXPECT_TRUE(controls_of(f).Save1->isEnabled());
  EXPECT_EQ(texts(l.list_all), (QStringList{"Alpha - [fansub]+", "Beta - [raw]-"}));
  EXPECT_EQ(texts(l.list_lent), (QStringList{"Alpha - [fansub]+"}));
  // Apply refreshes both lists and leaves the name field empty, ready for the next selection.
  EXPECT_TRUE(l.JvEdit1->text().isEmpty());

  // no return date: stored without one, shown again with the box ticked and today's date
  select(l.list_all, 1);
  l.JvEdit1->setText("Cy");
  // click() toggles the box and emits its signals as a user would. Ticked means no return date.
  l.setReturn->click();
  QTest::mouseClick(l.JvXPButton1, Qt::LeftButton);
  const lendings& b = f.series_list()[1].lending();
  EXPECT_TRUE(b.lent);
  EXPECT_FALSE(b.has_return_date);
  // Without a return date the stored day, month and year are zero, not the day the date field
  // happened to show.
  EXPECT_EQ(b.return_day + b.return_month + b.return_year, 0);
  l.pages->setCurrentWidget(l.TabSheet1);
  // Row 1 is Beta, because the lent list keeps the order of the series and Alpha, lent before,
  // takes row 0.
  select(l.list_lent, 1);
  EXPECT_TRUE(l.setReturn->isChecked());
  EXPECT_EQ(l.date1->date(), QDate::currentDate());
  EXPECT_EQ(l.JvEdit1->text(), QStringLiteral("Cy"));
  EXPECT_TRUE(l.JvXPButton3->isEnabled());
  EXPECT_FALSE(l.JvXPButton1->isEnabled());

  // the list file carries both lendings
  f.Save1Click();
  // Reads the saved file into a separate list, so these checks see what was written and not what
  // the form still holds in memory.
  series_list back;
  std::vector<std::string> groups;
  list_read_host host;
  ASSERT_TRUE(read_list_file(f.list_file_name(), back, groups, host).ok());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].lending().to, "Bob ");
  EXPECT_EQ(back[0].lending().return_year, 2030);
  EXPECT_EQ(back[0].lending().comments, a.comments);
  EXPECT_TRUE(back[1].lending().lent);
  EXPECT_FALSE(back[1].lending().has_return_date);

  // clearing ends the lending
  QTest::mouseClick(l.JvXPButton3, Qt::LeftButton);
  // Clear reached Beta because the selection made before saving was still in place; saving must
  // not drop it.
  EXPECT_FALSE(f.series_list()[1].lending().lent);
  EXPECT_EQ(texts(l.list_lent), (QStringList{"Alpha - [fansub]+"}));
  EXPECT_EQ(texts(l.list_all), (QStringList{"Alpha - [fansub]+", "Beta - [raw]-"}));
}

// A tick only mirrors the lending state. Changing it by hand must neither lend nor return a
// series.
TEST_F(Lending, CheckMarksSnapBackAndApplyWithoutSelectionDoesNothing) {
  object a = in_group("Alpha", "G");
  a.set_lending(lent_until({1, 1, 2099}));
  Tlending& l = open({a, in_group("Beta", "G")});
  // setCheckState makes the widget report a changed item, just as a user's click on the box does;
  // each tick is expected to return to the stored state.
  l.list_all->item(0)->setCheckState(Qt::Unchecked);
  l.list_all->item(1)->setCheckState(Qt::Checked);
  l.list_lent->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(texts(l.list_all), (QStringList{"Alpha - [g]+", "Beta - [g]-"}));
  EXPECT_EQ(texts(l.list_lent), (QStringList{"Alpha - [g]+"}));
  // nothing selected: Apply changes nothing
  l.JvEdit1->setText("x");
  // Calls the handler directly, so the outcome does not depend on the button being enabled: the
  // handler itself has to cope with no selected row.
  form().lending1JvXPButton1Click();
  EXPECT_FALSE(form().series_list()[1].lending().lent);
  EXPECT_FALSE(form().list_modified());
}

// "Fansub" and "fansub" give the same entry text, so looking a series up by its text would find
// the first one. Entries have to lead to their series by position.
TEST_F(Lending, TwoSeriesWithTheSameEntryTextStayApart) {
  object second = in_group("Alpha", "fansub");
  second.set_lending(lent_until({2, 3, 2099}));
  Tlending& l = open({in_group("Alpha", "Fansub"), second});
  EXPECT_EQ(texts(l.list_all), (QStringList{"Alpha - [fansub]-", "Alpha - [fansub]+"}));
  l.pages->setCurrentWidget(l.TabSheet1);
  // Row 0 of the lent list stands for series 1 here, as the first series is not lent.
  select(l.list_lent, 0);
  EXPECT_EQ(l.JvEdit1->text(), QStringLiteral("Ann"));
  EXPECT_EQ(l.date1->date(), QDate(2099, 3, 2));
  QTest::mouseClick(l.JvXPButton3, Qt::LeftButton);
  EXPECT_FALSE(form().series_list()[1].lending().lent);
  EXPECT_FALSE(form().series_list()[0].lending().lent);
  EXPECT_EQ(l.list_lent->count(), 0);
}

// While the utility is open, its entries must keep pointing at the right series when the indexes
// shift.
TEST_F(Lending, ListsFollowDeleteAndAdd) {
  object b = in_group("Beta", "G");
  b.set_lending(lent_until({2, 3, 2099}));
  Tlending& l = open({in_group("Alpha", "G"), b, in_group("Gamma", "G")});
  TForm1& f = form();
  // Delete the first series while the utility is open: Beta moves up and its entry with it
  controls_of(f).display_list1->JvDrawGrid1->selectRow(0);
  // The answer has to be queued before the handler runs, because the delete handler asks for
  // confirmation and takes it from there.
  platform::box_queue::push(box_answer::ok);
  f.display_list1JvLabel3Click();
  ASSERT_EQ(f.series_list().size(), 2u);
  EXPECT_EQ(texts(l.list_all), (QStringList{"Beta - [g]+", "Gamma - [g]-"}));
  l.pages->setCurrentWidget(l.TabSheet1);
  select(l.list_lent, 0);
  QTest::mouseClick(l.JvXPButton3, Qt::LeftButton);
  // Beta was series 1 and is now series 0. An entry that kept the old index would have cleared
  // Gamma instead.
  EXPECT_FALSE(f.series_list()[0].lending().lent);
  // Add series: the new series is in the list at once
  f.display_list1JvLabel1Click();
  QTest::keyClicks(controls_of(f).display_single1->title, "Aaron");
  f.display_single1add_seriesClick();
  EXPECT_EQ(l.list_all->count(), 3);
  // Only presence is checked, not the position. A series without a group is listed with empty
  // brackets.
  EXPECT_TRUE(texts(l.list_all).contains(QStringLiteral("Aaron - []-")));
}

// A lending counts as overdue only when its return date lies before today; one due today does not.
TEST_F(Lending, OverdueAlertCountsDatesBeforeToday) {
  const list_date today = system_today();
  const QDate t = QDate::currentDate();
  // Calendar arithmetic gives a valid yesterday across month and year ends: from 1 January it
  // yields 31 December of the year before.
  const QDate y = t.addDays(-1);
  struct row {
    int overdue, due_today;
    const char* message;
  };
  // The first row makes five series: three late, one due today and one not lent, and the message
  // must say 3. The last row has nothing overdue, so no alert may appear.
  for (const row& r : {row{3, 1, "\n3 lent series are past their return date.\n"},
                       row{12, 0, "\n12 lent series are past their return date.\n"}, row{0, 2, ""}}) {
    SCOPED_TRACE(r.overdue);
    series_list list;
    for (int i = 0; i < r.overdue; ++i) {
      object o = series("Late" + std::to_string(i));
      o.set_lending(lent_until({y.day(), y.month(), y.year()}));
      list.push_back(o);
    }
    for (int i = 0; i < r.due_today; ++i) {
      object o = series("Today" + std::to_string(i));
      o.set_lending(lent_until(today));
      list.push_back(o);
    }
    list.push_back(series("Home"));
    install_english();
    // The option has to be on disk before the form starts, since the alert is decided during the
    // start.
    write_bytes(root + "src/options.xml", "<options>\r\n\t<lendingWarn>true</lendingWarn>\r\n</options>\r\n");
    TForm1& f = start({QString::fromStdString(make_list("o.ostrig", list))});
    EXPECT_EQ(f.overdue_lendings(), r.overdue);
    EXPECT_EQ(controls_of(f).JvDesktopAlert1->isVisible(), r.overdue > 0);
    // Without an alert there is nothing more to check. This row comes last, so skipping the reset
    // below affects no later pass.
    if (r.overdue == 0) continue;
    EXPECT_EQ(controls_of(f).JvDesktopAlert1->message(), QString::fromLatin1(r.message));
    EXPECT_EQ(controls_of(f).JvDesktopAlert1->size(), QSize(260, 85));
    EXPECT_EQ(controls_of(f).JvDesktopAlert1->header(), QStringLiteral("Lending warning"));
    EXPECT_TRUE(controls_of(f).JvDesktopAlert1->windowFlags() & Qt::WindowStaysOnTopHint);
    if (r.overdue == 3) {
      controls_of(f).JvDesktopAlert1->grab().save(
          QString::fromStdString(std::string(std::getenv("TEST_BINARY_DIR")) + "/lending_alert.png"));
    }
    // a click on the message opens the utility and closes the alert
    QTest::mouseClick(controls_of(f).JvDesktopAlert1->findChild<QLabel*>(QStringLiteral("message")), Qt::LeftButton);
    EXPECT_FALSE(controls_of(f).JvDesktopAlert1->isVisible());
    EXPECT_TRUE(shown("lending1"));
    // The lent list shows every lending, overdue or not: 3 + 1 = 4 entries in the first pass.
    EXPECT_EQ(controls_of(f).lending1->list_lent->count(), r.overdue + r.due_today);
    if (r.overdue == 3) {
      f.resize(870, 546);
      f.grab().save(QString::fromStdString(std::string(std::getenv("TEST_BINARY_DIR")) + "/lending_page.png"));
    }
    // Drops this pass's form, so the next one starts fresh with its own list file.
    forms.reset();
  }
}

}  // namespace
}  // namespace kelvbook::testing
