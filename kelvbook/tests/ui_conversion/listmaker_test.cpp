// The List Maker Pro import page driven through the main window: a database made by the
// test writer is chosen, imported, and the new list opened with File > Open.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kelvbook/tests/document/listmaker_fixtures.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/conversion/listmaker.h"
#include "kelvbook/ui/languages/ui_text_qt.h"
#include "kelvbook/ui/widgets/gauge.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {

class ListMakerFrame : public form_test {};

TEST_F(ListMakerFrame, ImportsADatabaseAndTheListOpens) {
  install_english();
  const std::string db = root + "catalogue.mdb";
  // The arguments show up again below as three imported series and as four files in the one that
  // is checked.
  std::vector<jet_table> tables = listmaker_generated(3, 4);
  // Renames the second series, with capitals and the non-ASCII byte F4. In the opened list the
  // capitals are lowered and the byte is gone, giving "shnen knuckle!", which sorts after "series
  // 3" because h follows e, so the second row ends up last.
  tables[0].rows[1][1] = "Sh\xF4nen Knuckle!";
  write_jet4_file(db, tables);
  TForm1& f = start();
  controls_of(f).ListMakerimport1->trigger();
  ASSERT_TRUE(shown("listmaker_convert1"));
  auto* frame = controls_of(f).listmaker_convert1;
  // Must be set before Convert runs, so the result does not depend on the current day.
  frame->today = [] { return list_date{5, 6, 2024}; };
  EXPECT_FALSE(frame->JvXPButton4->isEnabled());

  platform::file_dialog_queue::push(QString::fromStdString(db));
  QTest::mouseClick(frame->JvXPButton1, Qt::LeftButton);
  EXPECT_EQ(platform::file_dialog_queue::last_setup().title, QStringLiteral("List Maker Pro AWD"));
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 20));
  // The source alone does not enable Convert; the target is still to be chosen.
  EXPECT_FALSE(frame->JvXPButton4->isEnabled());

  // the database itself as the target is refused, also spelt another way
  platform::file_dialog_queue::push(QString::fromStdString(root + "./catalogue.mdb"));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  // The refused path does not reach the field, though its spelling differs from the source's.
  EXPECT_TRUE(frame->Edit2->text().isEmpty());
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 21));
  EXPECT_TRUE(frame->Label2->styleSheet().contains(QStringLiteral("red")));

  const std::string target = root + "imported.ostrig";
  platform::file_dialog_queue::push(QString::fromStdString(target));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 22));
  ASSERT_TRUE(frame->JvXPButton4->isEnabled());
  QTest::mouseClick(frame->JvXPButton4, Qt::LeftButton);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(frame->Label2->text(), QStringLiteral("3") + ui_qtext(f.settings().texts(), 25));
  EXPECT_FALSE(frame->JvXPButton4->isEnabled());
  EXPECT_TRUE(frame->JvXPButton3->isEnabled());
  EXPECT_EQ(f.status_text(2), ui_qtext(f.settings().texts(), 46));
  // Both gauges have to end full, whatever steps they took on the way.
  EXPECT_EQ(frame->CGauge2->percent(), 100);
  EXPECT_EQ(frame->CGauge1->percent(), 100);
  EXPECT_FALSE(f.list_open()) << "the import neither opens the result nor touches the open list";

  QTest::qWait(20);
  save_screenshot(&f, "listmaker_frame.png");

  QTest::mouseClick(frame->JvXPButton3, Qt::LeftButton);
  EXPECT_FALSE(shown("listmaker_convert1"));
  // Closing the page clears it, so the next visit starts without the old paths.
  EXPECT_TRUE(frame->Edit1->text().isEmpty() && frame->Edit2->text().isEmpty() && frame->Label2->text().isEmpty());

  platform::file_dialog_queue::push(QString::fromStdString(target));
  // Here Open takes the written file as a finished list, with no conversion page in between.
  f.JvSpeedButton2Click();
  ASSERT_TRUE(f.list_open());
  ASSERT_EQ(f.series_list().size(), 3u);
  EXPECT_EQ(f.series_list()[0].get_title(), "series 1");
  EXPECT_EQ(f.series_list()[1].get_title(), "series 3");
  EXPECT_EQ(f.series_list()[2].get_title(), "shnen knuckle!");
  EXPECT_EQ(f.series_list()[2].get_files().size(), 4u);
  EXPECT_TRUE(shown("display_list1"));
}

TEST_F(ListMakerFrame, MissingSourceAndUnreadableDatabase) {
  install_english();
  const std::string db = root + "gone.mdb";
  // The file exists but holds no Jet database. Choosing it and a target still enables Convert, so
  // the content is judged only when the conversion runs.
  write_bytes(db, "not a database");
  TForm1& f = start();
  f.ListMakerimport1Click();
  auto* frame = controls_of(f).listmaker_convert1;
  platform::file_dialog_queue::push(QString::fromStdString(db));
  QTest::mouseClick(frame->JvXPButton1, Qt::LeftButton);
  platform::file_dialog_queue::push(QString::fromStdString(root + "out.ostrig"));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  ASSERT_TRUE(frame->JvXPButton4->isEnabled());

  QTest::mouseClick(frame->JvXPButton4, Qt::LeftButton);
  auto shown_boxes = boxes();
  // boxes() hands over the boxes since its last call, so the second failure below again counts
  // one, not two.
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
  EXPECT_NE(shown_boxes[0].text.find("no Jet"), std::string::npos);

  // The page keeps the chosen path, so the second press of Convert has to notice that the source
  // has gone in the meantime.
  std::filesystem::remove(db);
  QTest::mouseClick(frame->JvXPButton4, Qt::LeftButton);
  shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, "File is not exist");
  // a stop leaves Convert enabled and Close usable; nothing was written
  EXPECT_TRUE(frame->JvXPButton4->isEnabled());
  EXPECT_TRUE(frame->JvXPButton3->isEnabled());
  // Neither failure may leave an empty or partial target behind.
  EXPECT_FALSE(std::filesystem::exists(root + "out.ostrig"));

  // New closes the page like its own Close button
  f.New1Click();
  EXPECT_FALSE(shown("listmaker_convert1"));
  EXPECT_TRUE(frame->Edit1->text().isEmpty());
}

}  // namespace
