// The conversion tool page and the two exports, driven through the main window.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/conversion/conversion_frame.h"
#include "kelvbook/ui/languages/ui_text_qt.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {

// Two series in the old form, without a version line like the "v 2.5" of the refused file further
// down. The tests rely on the count of two, on the size 700.5 and on the last ten bytes, so a
// change here moves their results.
const std::string old_list =
    "c\nHarbour Lights\n10 12\nTV\n1 D\nStudio\nJ H 1 N\nm\nA comment\n"
    "1\nEpisode 1\n700.5\navi\n0\n1A2B3C4D\ns\nAB CD EF 01 23 45 67\ne\n"
    "i\nQuiet Orbit\n3 3\nOVA\n0 T\nNorth\nE C 0 N\n";

class ConversionFrame : public form_test {};

TEST_F(ConversionFrame, OpenedOldListConvertsAndTheResultOpens) {
  install_english();
  const std::string input = root + "old.ostrig";
  write_bytes(input, old_list);
  TForm1& f = start();
  // A fixed date keeps the converted list independent of the day the test runs.
  controls_of(f).frame_conversion1->today = [] { return list_date{5, 6, 2024}; };
  // The queue answers the next file dialog, so the path has to be pushed before the click that
  // opens it.
  platform::file_dialog_queue::push(QString::fromStdString(input));
  f.JvSpeedButton2Click();  // Open: no list mark, so the conversion page takes it
  ASSERT_TRUE(shown("frame_conversion1"));
  auto* frame = controls_of(f).frame_conversion1;
  EXPECT_EQ(frame->Edit1->text().toStdString(), input);
  // An input alone is not enough: Convert waits until an output has been accepted too.
  EXPECT_FALSE(frame->JvXPButton4->isEnabled());

  // the input chosen again as output is refused by identity, also through "./"
  platform::file_dialog_queue::push(QString::fromStdString(root + "./old.ostrig"));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  EXPECT_TRUE(frame->Edit2->text().isEmpty());
  EXPECT_TRUE(frame->Label2->styleSheet().contains(QStringLiteral("red")));
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 21));

  const std::string output = root + "new.ostrig";
  platform::file_dialog_queue::push(QString::fromStdString(output));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 22));
  ASSERT_TRUE(frame->JvXPButton4->isEnabled());
  QTest::mouseClick(frame->JvXPButton4, Qt::LeftButton);
  // The label opens with the number of converted series, here 2, and Convert goes off again after
  // a success.
  EXPECT_EQ(frame->Label2->text(), QStringLiteral("2") + ui_qtext(f.settings().texts(), 25));
  EXPECT_FALSE(frame->JvXPButton4->isEnabled());
  EXPECT_EQ(f.status_text(2), ui_qtext(f.settings().texts(), 46));
  // The conversion must leave its source byte for byte as it was.
  EXPECT_EQ(read_bytes(input), old_list);

  save_screenshot(&f, "conversion_frame.png");

  QTest::mouseClick(frame->JvXPButton3, Qt::LeftButton);
  EXPECT_FALSE(shown("frame_conversion1"));
  EXPECT_TRUE(frame->Edit1->text().isEmpty() && frame->Label2->text().isEmpty());

  platform::file_dialog_queue::push(QString::fromStdString(output));
  // The same button that led to the conversion page now opens the list, because the converted file
  // carries the list mark.
  f.JvSpeedButton2Click();
  ASSERT_TRUE(f.list_open());
  ASSERT_EQ(f.series_list().size(), 2u);
  EXPECT_EQ(f.series_list()[0].get_title(), "Harbour Lights");
  // The old size 700.5 arrives as 700, without its fraction.
  EXPECT_EQ(f.series_list()[0].get_files().at(0).size, "700");
}

TEST_F(ConversionFrame, RefusedInputAndReportedStop) {
  install_english();
  write_bytes(root + "not_old.ostrig", "v 2.5\n");
  // Ten bytes less drops the last line of the second series and the h of "North", so the first
  // series stays whole and the file ends in "Nort".
  write_bytes(root + "cut.ostrig", old_list.substr(0, old_list.size() - 10));
  TForm1& f = start();
  auto* frame = controls_of(f).frame_conversion1;
  f.Conversiontoolv1v2v31Click();
  platform::file_dialog_queue::push(QString::fromStdString(root + "not_old.ostrig"));
  QTest::mouseClick(frame->JvXPButton1, Qt::LeftButton);
  EXPECT_TRUE(frame->Edit1->text().isEmpty());
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 23));

  platform::file_dialog_queue::push(QString::fromStdString(root + "cut.ostrig"));
  QTest::mouseClick(frame->JvXPButton1, Qt::LeftButton);
  // The cut file is accepted when chosen; its missing end shows only when the conversion reaches
  // the second series.
  EXPECT_EQ(frame->Label2->text(), ui_qtext(f.settings().texts(), 20));
  platform::file_dialog_queue::push(QString::fromStdString(root + "out.ostrig"));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  QTest::mouseClick(frame->JvXPButton4, Qt::LeftButton);
  EXPECT_TRUE(frame->Label2->text().contains(QStringLiteral("stopped at series 2")));
  EXPECT_NE(f.status_text(2), ui_qtext(f.settings().texts(), 46));

  // an output folder that does not exist: a message, no success text
  platform::file_dialog_queue::push(QString::fromStdString(root + "missing/out.ostrig"));
  QTest::mouseClick(frame->JvXPButton2, Qt::LeftButton);
  QTest::mouseClick(frame->JvXPButton4, Qt::LeftButton);
  // The page still holds cut.ostrig as its input. One box in all means that the stop at series 2
  // was told by the label alone and the failed write by a box.
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_NE(shown_boxes[0].text.find("could not be written"), std::string::npos);
}

class MenuExports : public form_test {};

TEST_F(MenuExports, MenuEntriesWriteTheFilesOrReportFailure) {
  install_english();
  series_list list{series("Blue Harbour", 1, 2)};
  TForm1& f = start({QString::fromStdString(make_list("l.ostrig", list))});
  ASSERT_TRUE(f.list_open());
  platform::file_dialog_queue::push(QString::fromStdString(root + "out.txt"));
  action("TXT1")->trigger();
  EXPECT_EQ(platform::file_dialog_queue::last_setup().title.toStdString(),
            controls_of(f).SaveDialog1_title.toStdString());
  EXPECT_EQ(read_bytes(root + "out.txt"), "0    Blue Harbour\r\n\tEpisodes: 1/2\r\n");
  platform::file_dialog_queue::push(QString::fromStdString(root + "out.xml"));
  action("XML1")->trigger();
  EXPECT_NE(read_bytes(root + "out.xml").find("<series:title>Blue Harbour</series:title>"), std::string::npos);
  EXPECT_TRUE(boxes().empty());
  platform::file_dialog_queue::push(QString::fromStdString(root + "missing/out.xml"));
  action("XML1")->trigger();
  // boxes() was just found empty, so this one box belongs to the failed export.
  EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
