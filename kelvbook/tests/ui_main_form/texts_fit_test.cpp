// The texts of the overdue alert and of the adding frame's drop page whole at the sizes the
// windows ship with, in every shipped language, measured with the fonts of a real X display:
// each text against the room its widget gives it.
#include <QAbstractButton>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include "kelvbook/tests/ui_intake/intake_fixture.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/lending/desktop_alert.h"

namespace kelvbook::testing {
namespace {

// Whether the label's text, laid out as the label lays it out, stays inside the label.
::testing::AssertionResult label_whole(const QLabel* l) {
  const int m = l->margin();
  const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
  const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
  const QRect need = l->fontMetrics().boundingRect(room, flags, l->text());
  if (room.contains(need)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << l->objectName().toStdString() << " \"" << l->text().toStdString()
                                       << "\" needs " << need.width() << "x" << need.height() << ", has "
                                       << room.width() << "x" << room.height();
}

// Whether a button's caption fits: the style's size for its caption within its size.
::testing::AssertionResult button_whole(const QAbstractButton* b) {
  if (b->sizeHint().width() <= b->width()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << b->objectName().toStdString() << " \"" << b->text().toStdString()
                                       << "\" needs " << b->sizeHint().width() << ", has " << b->width();
}

// Every shown label and button below `w`.
void expect_captions_whole(const QWidget* w) {
  for (const QLabel* l : w->findChildren<QLabel*>()) {
    if (l->isVisible() && !l->text().isEmpty()) {
      EXPECT_TRUE(label_whole(l));
    }
  }
  for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    if (b->isVisible() && !b->text().isEmpty()) {
      EXPECT_TRUE(button_whole(b));
    }
  }
}

lendings lent_until(const QDate& d) {
  lendings l;
  l.lent = true;
  l.to = "Ann";
  l.has_return_date = true;
  l.return_day = d.day();
  l.return_month = d.month();
  l.return_year = d.year();
  return l;
}

class TextsFit : public intake_test, public ::testing::WithParamInterface<const char*> {
 protected:
  // The main form at its first size with the language of the parameter, its list holding
  // `overdue` series lent until yesterday, the lending warning and every checksum switched on.
  TForm1& start_in_language(int overdue) {
    install_english();
    write_bytes(root + "src/options.xml",
                "<options>\r\n\t<lendingWarn>true</lendingWarn>\r\n\t<crc32>true</crc32>\r\n\t<sha1>true</sha1>\r\n"
                "\t<md5>true</md5>\r\n</options>\r\n");
    series_list list;
    for (int i = 0; i < overdue; ++i) {
      object o = series("Late " + std::to_string(i));
      o.set_lending(lent_until(QDate::currentDate().addDays(-1)));
      list.push_back(o);
    }
    const std::string path = make_list("list.ostrig", list);
    TForm1& f = start();
    f.load_language(GetParam());
    EXPECT_TRUE(f.read_list_file(path));
    EXPECT_EQ(f.size(), QSize(870, 546));
    return f;
  }
  std::string shot(const char* what) const {
    return std::string(what) + "_" + QString::fromLatin1(GetParam()).section('.', 0, 0).toStdString() + ".png";
  }
  std::string headings() {
    QStringList out;
    QTableWidget* g = controls_of(form()).adding_files1->drop_grid;
    for (int c = 0; c < g->columnCount(); ++c) out << g->horizontalHeaderItem(c)->text();
    return out.join(QLatin1Char('|')).toStdString();
  }
  std::vector<int> widths() {
    std::vector<int> out;
    QTableWidget* g = controls_of(form()).adding_files1->drop_grid;
    for (int c = 0; c < g->columnCount(); ++c) out.push_back(g->columnWidth(c));
    return out;
  }
};

TEST_P(TextsFit, OverdueAlertShowsItsWholeText) {
  // a count of four digits, as a large collection has
  TForm1& f = start_in_language(1000);
  desktop_alert& a = *controls_of(f).JvDesktopAlert1;
  ASSERT_TRUE(a.isVisible());
  EXPECT_EQ(a.size(), QSize(260, 85));
  settle(&a);
  EXPECT_TRUE(a.message().startsWith(QStringLiteral("\n1000 ")));
  expect_captions_whole(&a);
  save_screenshot(&a, shot("overdue_alert"));
}

TEST_P(TextsFit, DropGridHeadingsStayAndChecksumsShowWhole) {
  TForm1& f = start_in_language(1);
  controls_of(f).JvDesktopAlert1->hide();
  controls_of(f).display_list1->JvDrawGrid1->selectRow(0);
  f.display_list1JvLabel2Click();
  ASSERT_TRUE(shown("display_single1"));
  Tadding_files& a = adding();

  // the same headings, the same widths, whichever button opened the frame
  f.display_single1extras_addClick();
  settle(&a);
  const std::string for_extras = headings();
  const std::vector<int> extras_widths = widths();
  QTest::mouseClick(choice().cancel, Qt::LeftButton);
  ASSERT_FALSE(shown("adding_files1"));
  QTest::mouseClick(editor().file_add, Qt::LeftButton);
  ASSERT_TRUE(shown("adding_files1"));
  settle(&a);
  EXPECT_EQ(headings(), for_extras);
  EXPECT_EQ(widths(), extras_widths);
  for (int c = 0; c < 5; ++c) EXPECT_FALSE(a.cell(0, c).trimmed().isEmpty()) << c;

  const std::string file = root + "episode.txt";
  write_bytes(file, std::string(5000, 'k'));
  ASSERT_TRUE(drop({file}));
  settle(&a);
  QTableWidget* g = a.drop_grid;
  ASSERT_EQ(g->rowCount(), 1);
  ASSERT_EQ(a.cell(1, 3).size(), 32);
  ASSERT_EQ(a.cell(1, 4).size(), 59);
  // each heading within its section; each cell but the name (a long name is cut with an
  // ellipsis) within its column, with the margins the style draws around the text
  QHeaderView* h = g->horizontalHeader();
  const int heading_margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  const int cell_margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_LE(h->fontMetrics().horizontalAdvance(a.cell(0, c)) + heading_margins, h->sectionSize(c));
    if (c > 0) {
      EXPECT_LE(g->fontMetrics().horizontalAdvance(a.cell(1, c)) + cell_margins, g->columnWidth(c));
    }
  }
  expect_captions_whole(a.TabSheet1);
  save_screenshot(&f, shot("drop_grid"));
  g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
  save_screenshot(&f, shot("drop_grid_checksums"));
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, TextsFit, ::testing::Values("english.xml", "german.xml"),
                         [](const auto& info) {
                           return QString::fromLatin1(info.param).section('.', 0, 0).toStdString();
                         });

}  // namespace
}  // namespace kelvbook::testing
