// The options dialog on the real windows: a top-level window over a disabled main form, what
// applies at once and what only on Ok, the users grid and the language choice.
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include "kelvbook/tests/ui_intake/intake_fixture.h"
#include "kelvbook/ui/options/colour_choice.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/ui/widgets/gauge.h"
#include "kelvbook/ui/widgets/tcolor.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;
namespace fs = std::filesystem;

namespace {

// Works the options dialog with real mouse clicks and checks what reaches the settings, the series
// list and the adding frame. A test opens the dialog through the main form, changes its widgets,
// and leaves by an Ok or Cancel button or by close(). The form keeps one dialog object, so a box
// ticked in one round is still ticked at the next opening. Questions and messages go through a
// queue: an answer is pushed before the click that asks, and boxes() hands over and clears what
// was shown.
class OptionsDialog : public intake_test {
 protected:
  Tdisplay_options& open_options(TForm1& f) {
    f.Options1Click();
    return *controls_of(f).display_options;
  }
  // The index is a place in ok_buttons and need not belong to the page in front: the tests use 3
  // and 1 after the same opening call.
  void click_ok(Tdisplay_options& o, int tab = 3) {
    QTest::mouseClick(o.ok_buttons[static_cast<std::size_t>(tab)], Qt::LeftButton);
  }
  void click_cancel(Tdisplay_options& o, int tab = 3) {
    QTest::mouseClick(o.cancel_buttons[static_cast<std::size_t>(tab)], Qt::LeftButton);
  }
};

// Qt passes the disabled state of a widget on to its children, so the null parent matters: the
// form can be disabled without taking the dialog and its buttons along.
TEST_F(OptionsDialog, IsATopLevelWindowOverTheDisabledMainForm) {
  install_english();
  TForm1& f = start();
  Tdisplay_options& o = open_options(f);
  EXPECT_TRUE(o.isWindow());
  EXPECT_EQ(o.parentWidget(), nullptr);
  EXPECT_FALSE(f.isEnabled());
  EXPECT_TRUE(o.isEnabled() && o.ok_buttons[0]->isEnabled());
  EXPECT_EQ(o.PageControl1->currentWidget(), o.TabSheet3);
  EXPECT_EQ(o.PageControl1->count(), 5);
  // the window's close button closes like Cancel
  o.close();
  // Closing by itself has to enable the form again; otherwise the user is left with a main form
  // that takes no input.
  EXPECT_TRUE(f.isEnabled());
}

TEST_F(OptionsDialog, OkAppliesColumnsColoursChecksumBoxesStyleAndTips) {
  TForm1& f = start();
  Tdisplay_list& v = *controls_of(f).display_list1;
  // -1 marks a hidden column. Column 3 starts hidden and column 5 has a width other than 40, so
  // the test can tell a column shown again from one that was visible all along.
  v.set_column_width(3, -1);
  v.set_column_width(5, 77);
  settings_of(f).set_option(&settings::options_values::tip, true);
  Tdisplay_options& o = open_options(f);
  EXPECT_TRUE(o.tips->isChecked());  // the tips box follows the tip window's option at show
  // Ticking all boxes first and then clearing number 7 makes the expected columns independent of
  // what the boxes held at opening.
  for (QCheckBox* b : o.column_boxes) b->setChecked(true);
  o.column_boxes[7]->setChecked(false);
  o.complete_color->set_value(0x123456);
  o.crc32->setChecked(true);
  o.md5->setChecked(true);
  // The styles exclude one another: choosing blue must leave green off.
  QTest::mouseClick(o.winBlue, Qt::LeftButton);
  EXPECT_FALSE(o.winGreen->isChecked());
  o.tips->setChecked(false);
  click_ok(o);
  EXPECT_TRUE(o.isHidden());
  EXPECT_TRUE(f.isEnabled());

  EXPECT_EQ(v.column_width(3), 40);  // shown again at 40
  EXPECT_EQ(v.column_width(5), 77);  // shown already: kept
  EXPECT_EQ(v.column_width(7), -1);
  // Qt reports width 0 for a hidden column while column_width() gives -1, so the hidden state is
  // mapped to -1 before comparing, as for column 7. This ties the list's own record to what its
  // grid really shows.
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(v.JvDrawGrid2->isColumnHidden(k) ? -1 : v.JvDrawGrid2->columnWidth(k), v.column_width(k)) << k;
  // The colour from complete_color is entry 0 of the series colours.
  EXPECT_EQ(f.settings().series_colours()[0], 0x123456);
  EXPECT_TRUE(controls_of(f).adding_files1->crccheck->isChecked());
  EXPECT_TRUE(controls_of(f).adding_files1->md5check->isChecked());
  // Nobody ticked sha1 in the dialog, so this box shows that the checksum choices are carried over
  // one by one.
  EXPECT_FALSE(controls_of(f).adding_files1->sha1check->isChecked());
  // With the blue style the adding frame shows bars and hides gauges; the old style, chosen below,
  // turns this round.
  EXPECT_FALSE(controls_of(f).adding_files1->overall_bar->isHidden());
  EXPECT_TRUE(controls_of(f).adding_files1->overall_gauge->isHidden());
  EXPECT_EQ(controls_of(f).adding_files1->file_bar->start_color(), o.bluebar->start_color());
  EXPECT_EQ(controls_of(f).adding_files1->file_bar->end_color(), o.bluebar->end_color());
  EXPECT_FALSE(f.settings().options().tip);

  // the old style with a colour of its own shows the gauges in it
  open_options(f);
  QTest::mouseClick(o.oldStyle, Qt::LeftButton);
  EXPECT_TRUE(o.oldStyleColor->isEnabled());
  o.oldStyleColor->set_value(0x0000FF);
  // The signal is sent by hand after set_value(), and the sample gauge must have taken the colour
  // when it returns, before Ok is clicked.
  emit o.oldStyleColor->value_changed();
  EXPECT_EQ(o.oldbar->fore_color(), color_from_tcolor(0x0000FF));
  click_ok(o, 1);
  EXPECT_TRUE(controls_of(f).adding_files1->overall_bar->isHidden());
  EXPECT_FALSE(controls_of(f).adding_files1->checksum_gauge->isHidden());
  EXPECT_EQ(controls_of(f).adding_files1->checksum_gauge->fore_color(), color_from_tcolor(0x0000FF));

  // the settings file stores the tip option as cleared
  ASSERT_EQ(f.write_options_xml(root + "src/options.xml"), "");
  // Searching for the one element keeps this check independent of the rest of options.xml.
  EXPECT_NE(read_bytes(root + "src/options.xml").find("<tip>false</tip>"), std::string::npos);
}

TEST_F(OptionsDialog, AfterARestartTheSampleBarShowsTheStoredColour) {
  TForm1& f = start();
  Tdisplay_options& o = open_options(f);
  QTest::mouseClick(o.oldStyle, Qt::LeftButton);
  o.oldStyleColor->set_value(0x00FF00);
  emit o.oldStyleColor->value_changed();
  click_ok(o, 1);
  // The files must be written while the form exists. After forms.reset() neither f nor o may be
  // used, and the new form can know the colour only from disk.
  f.write_settings_files();
  forms.reset();

  Tdisplay_options& again = open_options(start());
  // No value_changed is sent in this round, so showing the dialog must itself bring the stored
  // colour to the sample gauge.
  EXPECT_EQ(again.oldStyleColor->value(), 0x00FF00);
  EXPECT_EQ(again.oldbar->fore_color(), color_from_tcolor(0x00FF00));
}

// Two kinds of change are mixed here. Colours, columns and the look of the adding frame wait for
// Ok, while ticked options and the style flag enter the settings on the click, and Cancel does not
// take them back.
TEST_F(OptionsDialog, CancelAppliesOnlyWhatActsAtOnce) {
  TForm1& f = start();
  // Known colours are set before opening, so 0x111111 from the dialog cannot be mistaken for the
  // colour in force.
  settings_of(f).set_series_colours({0x008000, 0x0000FF, 0xFF0000});
  Tdisplay_options& o = open_options(f);
  o.complete_color->set_value(0x111111);
  o.sha1->setChecked(true);
  QTest::mouseClick(o.oldStyle, Qt::LeftButton);
  o.techInfo->setChecked(true);
  o.minimize->setChecked(true);
  o.column_boxes[2]->setChecked(false);
  click_cancel(o, 0);
  EXPECT_TRUE(f.isEnabled());
  EXPECT_EQ(f.settings().series_colours()[0], 0x008000);
  // The sha1 option itself is set in the settings by now; the adding frame's box would follow on
  // Ok.
  EXPECT_FALSE(controls_of(f).adding_files1->sha1check->isChecked());
  EXPECT_FALSE(controls_of(f).adding_files1->overall_bar->isHidden());  // style unchanged
  EXPECT_NE(controls_of(f).display_list1->column_width(2), -1);
  // what acts at once is in the settings already
  const settings::options_values& held = f.settings().options();
  EXPECT_TRUE(held.sha1 && held.tech_info && held.to_tray && held.old_style);
  // Choosing the old style must clear the other two flags, or the settings would name more than
  // one style.
  EXPECT_FALSE(held.win_blue || held.win_green);
  // the boxes keep what the user left; the colour chooser takes the colour in force again
  open_options(f);
  EXPECT_TRUE(o.sha1->isChecked());
  EXPECT_TRUE(o.oldStyle->isChecked());
  EXPECT_TRUE(o.techInfo->isChecked());
  EXPECT_EQ(o.complete_color->value(), 0x008000);
  o.close();

  // the adding frame's boxes copy themselves into the dialog at once
  controls_of(f).adding_files1->open_page();
  // The dialog is closed at this point, so the click has to reach a hidden dialog as well as the
  // settings.
  QTest::mouseClick(controls_of(f).adding_files1->md5check, Qt::LeftButton);
  EXPECT_TRUE(o.md5->isChecked());
  EXPECT_TRUE(f.settings().options().md5);
}

TEST_F(OptionsDialog, UsersGrid) {
  install_english();
  TForm1& f = start();
  Tdisplay_options& o = open_options(f);
  o.show_tab(QStringLiteral("TabSheet7"));
  // An empty user list still shows one row, but disabled. The row count alone therefore cannot
  // tell no user from one user; isEnabled() does.
  EXPECT_EQ(o.user_list->rowCount(), 1);
  EXPECT_FALSE(o.user_list->isEnabled());
  QTest::mouseClick(o.delete_user, Qt::LeftButton);  // nothing to delete, nothing asked
  EXPECT_TRUE(boxes().empty());

  QTest::mouseClick(o.add_new_user, Qt::LeftButton);
  ASSERT_EQ(f.settings().users().size(), 1u);
  // The first user takes over the placeholder row, so the count stays 1; the second user brings it
  // to 2.
  EXPECT_EQ(o.user_list->rowCount(), 1);
  EXPECT_TRUE(o.user_list->isEnabled());
  EXPECT_EQ(f.settings().users()[0].nick, f.settings().texts()[58]);
  QTest::mouseClick(o.add_new_user, Qt::LeftButton);
  EXPECT_EQ(o.user_list->rowCount(), 2);

  // a long nick stays on one line
  o.user_list->item(1, 0)->setText(QStringLiteral("A rather long nick of several words"));
  // sizeHintForRow() is public in QAbstractItemView but protected in the table classes, hence the
  // pointer to the base.
  const QAbstractItemView* view = o.user_list;
  // A wrapped nick would need at least two text lines, so a hint below twice the font height means
  // one line.
  EXPECT_LT(view->sizeHintForRow(1), 2 * o.user_list->fontMetrics().height());
  o.user_list->item(1, 0)->setText(QString::fromStdString(f.settings().texts()[58]));

  // an edit goes straight into the user
  o.user_list->item(1, 1)->setText(QStringLiteral("m\u00E9@example.org"));
  // The grid holds U+00E9 and the settings hold the single byte E9, not the two bytes C3 A9 of
  // UTF-8. The escape ends at the @, which is no hex digit.
  EXPECT_EQ(f.settings().users()[1].email, "m\xE9@example.org");
  // The buttons work on the current row, so it is set before the click.
  o.user_list->setCurrentCell(1, 0);
  QTest::mouseClick(o.select_user, Qt::LeftButton);
  // The default is a 0 or 1 in each user, so choosing the second has to leave the first at 0.
  EXPECT_EQ(f.settings().users()[0].default_, 0);
  EXPECT_EQ(f.settings().users()[1].default_, 1);
  EXPECT_EQ(o.user_list->item(1, 0)->foreground().color(), color_from_tcolor(f.settings().series_colours()[0]));

  // The answer must be waiting before the click, because the question is asked and answered inside
  // it. With No both users stay.
  platform::box_queue::push(box_answer::no);
  QTest::mouseClick(o.delete_user, Qt::LeftButton);
  EXPECT_EQ(f.settings().users().size(), 2u);
  platform::box_queue::push(box_answer::ok);
  QTest::mouseClick(o.delete_user, Qt::LeftButton);
  ASSERT_EQ(f.settings().users().size(), 1u);
  EXPECT_EQ(f.settings().users()[0].default_, 0);  // the default user went: none is left
  o.user_list->setCurrentCell(0, 0);
  platform::box_queue::push(box_answer::ok);
  QTest::mouseClick(o.delete_user, Qt::LeftButton);
  EXPECT_TRUE(f.settings().users().empty());
  EXPECT_EQ(o.user_list->rowCount(), 1);
  EXPECT_FALSE(o.user_list->isEnabled());
  auto shown_boxes = boxes();
  // Three questions for three deletions, the refused one included.
  ASSERT_EQ(shown_boxes.size(), 3u);
  EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[33]);
  // applied at once: Cancel keeps them
  click_cancel(o, 0);
  EXPECT_TRUE(f.settings().users().empty());
}

TEST_F(OptionsDialog, SelectingALanguage) {
  install_english();
  // a second language: the English texts with other column headings
  std::string other = read_bytes(root + "langs/english.xml");
  const std::string from = "<tab1.col1>Nick</tab1.col1>";
  // The changed heading is what later proves that other.xml was loaded. The search text must occur
  // in english.xml: with npos as position, replace() throws.
  other.replace(other.find(from), from.size(), "<tab1.col1>Pseudo</tab1.col1>");
  write_bytes(root + "langs/other.xml", other);
  // Written before open_editor(), so that the form finds both languages when it loads its
  // settings.
  write_bytes(
      root + "src/languages.xml",
      "<languages>\r\n\t<lang>\r\n\t\t<lang:title>English</lang:title>\r\n\t\t<lang:file>english.xml</lang:file>"
      "\r\n\t\t<lang:selected>1</lang:selected>\r\n\t</lang>\r\n\t<lang>\r\n\t\t<lang:title>Other</lang:title>"
      "\r\n\t\t<lang:file>other.xml</lang:file>\r\n\t\t<lang:selected>0</lang:selected>\r\n\t</lang>\r\n"
      "</languages>\r\n");
  TForm1& f = open_editor();
  ASSERT_EQ(f.settings().languages().size(), 2u);
  Tdisplay_options& o = *controls_of(f).display_options;
  f.Languages1Click();
  // Column 0 shows the selected flag as text, 1 or 0.
  EXPECT_EQ(o.language_list->item(0, 0)->text(), QStringLiteral("1"));
  // Selecting a row merely marks it; the language changes on JvXPButton9.
  o.language_list->selectRow(1);

  // not while the editor is open without the adding frame
  QTest::mouseClick(o.JvXPButton9, Qt::LeftButton);
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[34]);
  EXPECT_EQ(f.settings().languages()[1].selected, 0);
  o.close();

  // With the adding frame open the same choice goes through, without a message.
  f.display_single1file_addClick();
  f.Languages1Click();
  o.language_list->selectRow(1);
  QTest::mouseClick(o.JvXPButton9, Qt::LeftButton);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(f.settings().languages()[0].selected, 0);
  EXPECT_EQ(f.settings().languages()[1].selected, 1);
  EXPECT_EQ(f.settings().texts()[55], "Pseudo");
  // Headings already on screen must change too, without a restart.
  EXPECT_EQ(o.user_list->horizontalHeaderItem(0)->text(), QStringLiteral("Pseudo"));
  EXPECT_EQ(o.language_list->item(1, 0)->text(), QStringLiteral("1"));
  EXPECT_EQ(o.language_list->item(0, 0)->text(), QStringLiteral("0"));
  EXPECT_EQ(o.language_list->item(1, 1)->foreground().color(), color_from_tcolor(f.settings().series_colours()[0]));
  EXPECT_EQ(f.status_text(2), QString::fromStdString(f.settings().texts()[48]));
  o.close();
}

}  // namespace
