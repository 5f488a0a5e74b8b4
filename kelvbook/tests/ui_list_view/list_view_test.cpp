// The list grid and the search result grid: texts, colours and marks, header sorting, the
// title search and the rows it maps to the list, the Actions panel and the options link.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QHelpEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/list_view/grid_pictures.h"
#include "kelvbook/ui/list_view/list_cells.h"
#include "kelvbook/ui/list_view/series_grid_header.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {

object make(const std::string& title, int listed, int total, int year = 2000) {
  object o = series(title, listed, total);
  o.set_year(year);
  return o;
}

class ListView : public editor_test {
 protected:
  void SetUp() override {
    editor_test::SetUp();
    install_english();
  }
};

TEST_F(ListView, CellsColoursAndMarks) {
  list_date today = system_today();
  object complete = make("Complete", 12, 12);
  complete.set_viewed(true);
  complete.set_rating(4);
  complete.set_date_added(today.day, today.month, today.year);
  complete.set_dubs({"0", "35", "36"});
  object partial = make("Partial", 10, 12);
  partial.set_rating(9);
  object running = make("Running", 3, 12);
  running.set_ongoing(true);
  object odd = make("", 0, 0, 0);  // odd values still show
  odd.set_group("  <a&b>  ");
  odd.set_genres({"x", "999"});
  TForm1& f = open({complete, partial, running, odd});
  settings_of(f).set_series_colours({0x0000FF00, 0x000000FF, 0x00FF0000});  // green, red, blue as 0x00BBGGRR
  view().repaint_grids();

  QTableView* g = view().JvDrawGrid1;
  ASSERT_EQ(g->model()->rowCount(), 4);
  EXPECT_EQ(titles(), ";Complete;Partial;Running;");  // sorted by title on reading
  EXPECT_EQ(cell(g, 1, 0), "2");
  EXPECT_EQ(cell(g, 1, 8), "12");
  EXPECT_EQ(cell(g, 2, 8), "10/12");
  EXPECT_EQ(cell(g, 0, 5), "0");
  EXPECT_EQ(cell(g, 0, 9), "<a&b>");
  EXPECT_EQ(cell(g, 0, 3), "");
  auto colour = [g](int row) { return g->model()->index(row, 2).data(Qt::ForegroundRole).value<QColor>(); };
  EXPECT_EQ(colour(1), QColor(0, 255, 0));  // complete
  EXPECT_EQ(colour(2), QColor(255, 0, 0));  // incomplete
  EXPECT_EQ(colour(3), QColor(0, 0, 255));  // ongoing, whatever its counts

  auto role = [g](int row, int column, int r) { return g->model()->index(row, column).data(r); };
  using m = series_grid_model;
  EXPECT_EQ(role(1, 1, m::rating_role).toInt(), 4);
  EXPECT_EQ(role(2, 1, m::rating_role).toInt(), -1);
  EXPECT_EQ(role(1, 11, m::mark_role).toInt(), mark_yes);
  EXPECT_EQ(role(2, 11, m::mark_role).toInt(), mark_no);
  EXPECT_EQ(role(1, 13, m::mark_role).toInt(), mark_yes);
  EXPECT_EQ(role(2, 13, m::mark_role).toInt(), mark_no);
  EXPECT_EQ(role(1, 6, m::flags_role).value<QList<int>>(), (QList<int>{0, 35, -1}));

  // headings from the language, the sort mark on the title column
  EXPECT_EQ(heading(g, 2), f.settings().texts()[3] + f.settings().texts()[16]);
  EXPECT_EQ(heading(g, 5), f.settings().texts()[6]);
  // the delegate draws every kind of cell without trouble
  EXPECT_FALSE(g->grab().isNull());
}

// Whether some pixel of `area` in the picture is close to `want`.
bool has_colour(const QImage& img, const QRect& area, const QColor& want, int tolerance = 60) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!img.rect().contains(x, y)) continue;
      QColor c = img.pixelColor(x, y);
      if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) <
          tolerance)
        return true;
    }
  return false;
}

TEST_F(ListView, DrawnCellsShowMarksFlagsAndStateColours) {
  object seen = make("Seen", 12, 12);
  seen.set_viewed(true);
  seen.set_dubs({"0"});
  object unseen = make("Unseen", 3, 12);
  TForm1& f = open({seen, unseen});
  settings_of(f).set_series_colours({0x00008000, 0x000000C0, 0x00C06000});
  for (int k = 0; k < 15; ++k) view().set_column_width(k, 60);
  view().set_column_width(2, 120);
  f.resize(1200, 600);
  f.show();
  view().repaint_grids();
  QApplication::processEvents();
  QTableView* g = view().JvDrawGrid1;
  g->clearSelection();
  g->setCurrentIndex({});
  QImage img = g->viewport()->grab().toImage();
  auto rect = [g](int row, int column) { return g->visualRect(g->model()->index(row, column)); };
  auto mark_area = [&](int row, int column) {
    QRect r = rect(row, column);
    return QRect(r.left() + r.width() / 2 - 7, r.top() + 2, 14, 13);
  };
  EXPECT_TRUE(has_colour(img, mark_area(0, 11), QColor(0, 150, 0)));  // yes mark
  EXPECT_FALSE(has_colour(img, mark_area(0, 11), QColor(200, 0, 0)));
  EXPECT_TRUE(has_colour(img, mark_area(1, 11), QColor(200, 0, 0)));  // no mark
  // titles in the row's state colour: complete dark green, incomplete dark red
  EXPECT_TRUE(has_colour(img, rect(0, 2), QColor(0, 128, 0), 40));
  EXPECT_FALSE(has_colour(img, rect(0, 2), QColor(192, 0, 0), 40));
  EXPECT_TRUE(has_colour(img, rect(1, 2), QColor(192, 0, 0), 40));
  // the first flag at left + 3, top + 2; the unrated rating cell stays blank
  QRect flag(rect(0, 6).left() + 3, rect(0, 6).top() + 2, 21, 13);
  QColor bg = img.pixelColor(rect(1, 6).center());
  bool flag_drawn = false;
  for (int x = flag.left() + 1; x < flag.right(); ++x)
    flag_drawn = flag_drawn || img.pixelColor(x, flag.center().y()) != bg;
  EXPECT_TRUE(flag_drawn);
  EXPECT_FALSE(has_colour(img, rect(1, 1), QColor(255, 196, 0), 30));
}

TEST_F(ListView, EveryShippedLanguageHasAFlagOfItsOwnAndItsNameOnTheCell) {
  TForm1& f = start();
  QListWidget* languages = controls_of(f).display_single1->dubs;
  const std::vector<QPixmap>& flags = flag_pictures_list();
  ASSERT_EQ(static_cast<int>(flags.size()), languages->count());
  for (std::size_t a = 0; a < flags.size(); ++a)
    for (std::size_t b = a + 1; b < flags.size(); ++b)
      EXPECT_NE(flags[a].toImage(), flags[b].toImage()) << languages->item(static_cast<int>(a))->text().toStdString()
                                                        << " and " << languages->item(static_cast<int>(b))->text().toStdString();

  // every language position, as a dub and as a sub, names its language
  object all = make("All", 1, 1);
  text_list positions;
  QStringList names;
  for (int k = 0; k < languages->count(); ++k) positions.push_back(std::to_string(k)), names << languages->item(k)->text();
  all.set_dubs(positions);
  all.set_subs(positions);
  object some = make("Some", 1, 1);
  some.set_dubs({"8", "19", "x"});
  some.set_subs({"34", "35"});
  forms.reset();
  TForm1& g_form = open({all, some});
  g_form.resize(1100, 500);
  for (int k = 0; k < 15; ++k) view().set_column_width(k, k == 6 || k == 7 ? 110 : 60);
  settle(&g_form);
  QTableView* g = view().JvDrawGrid1;
  EXPECT_EQ(g->model()->index(0, 6).data(Qt::ToolTipRole).toString(), names.join(QStringLiteral(", ")));
  EXPECT_EQ(g->model()->index(0, 7).data(Qt::ToolTipRole).toString(), names.join(QStringLiteral(", ")));
  EXPECT_FALSE(g->model()->index(0, 5).data(Qt::ToolTipRole).isValid());

  // a user resting the pointer on a flag cell sees the names
  for (auto [column, text] : {std::pair{6, "English, Japanese"}, std::pair{7, "Hindi, Indonesian"}}) {
    const QPoint at = g->visualRect(g->model()->index(1, column)).topLeft() + QPoint(8, 6);
    QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
    QApplication::sendEvent(g->viewport(), &help);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QString::fromLatin1(text));
    if (column == 7) {
      // the grid with the tooltip over it, for a look by eye
      QImage shot = g->viewport()->grab().toImage();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) {
          QPainter p(&shot);
          p.drawPixmap(g->viewport()->mapFromGlobal(w->pos()), w->grab());
        }
      const char* dir = std::getenv("TEST_BINARY_DIR");
      shot.save(QString::fromStdString(std::string(dir ? dir : ".") + "/flag_cells_tooltip.png"));
    }
    QToolTip::hideText();
  }
}

TEST_F(ListView, ANarrowSortColumnStillShowsItsMark) {
  TForm1& f = open({make("Show", 1, 1)});
  QTableView* g = view().JvDrawGrid1;
  const QString mark = g->model()->headerData(2, Qt::Horizontal, sort_mark_role).toString();
  ASSERT_EQ(mark, QString::fromStdString(f.settings().texts()[16]));
  EXPECT_FALSE(g->model()->headerData(3, Qt::Horizontal, sort_mark_role).isValid());
  const QString heading = g->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString();
  const QFontMetrics m(g->horizontalHeader()->font());
  for (int width : {m.horizontalAdvance(heading), m.horizontalAdvance(heading) - 1, 40, m.horizontalAdvance(mark)}) {
    SCOPED_TRACE(width);
    const QString drawn = fitted_heading(heading, mark, m, width);
    EXPECT_TRUE(drawn.endsWith(mark)) << drawn.toStdString();
    EXPECT_LE(m.horizontalAdvance(drawn), std::max(width, m.horizontalAdvance(mark)));
  }
  EXPECT_EQ(fitted_heading(heading, mark, m, 1000), heading);
  EXPECT_EQ(fitted_heading(QStringLiteral("Year"), QString(), m, 5), QStringLiteral("Year"));  // no mark: cut by the clip
}

TEST_F(ListView, GenreNamesAndTheResultGridJoin) {
  object o = make("Show", 1, 1);
  o.set_genres({"0", "2", "3"});
  TForm1& f = open({o});
  QListWidget* genres = controls_of(f).display_single1->genres;
  std::string expected_list = genres->item(0)->text().toStdString() + ", " + genres->item(2)->text().toStdString() +
                              ", " + genres->item(3)->text().toStdString();
  EXPECT_EQ(cell(view().JvDrawGrid1, 0, 3), expected_list);
  type_search(QStringLiteral("show"));
  std::string expected_result = genres->item(0)->text().toStdString() + ", " + genres->item(2)->text().toStdString() +
                                " ANDDDD " + genres->item(3)->text().toStdString();
  EXPECT_EQ(cell(view().JvDrawGrid2, 0, 3), expected_result);
}

TEST_F(ListView, HeaderClicksSortBothWaysAndMoveTheMark) {
  TForm1& f = open({make("B", 1, 1, 1999), make("A", 1, 1, 2005), make("C", 1, 1, 2001)});
  f.show();
  QTableView* g = view().JvDrawGrid1;
  // the grid model keeps Qt's model rules through every sort
  QAbstractItemModelTester checked(g->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(titles(), "A;B;C;");
  click_heading(g, 2);  // the starting sort column: the first click turns it round
  EXPECT_EQ(titles(), "C;B;A;");
  EXPECT_EQ(heading(g, 2), f.settings().texts()[3] + f.settings().texts()[17]);
  click_heading(g, 2);
  EXPECT_EQ(titles(), "A;B;C;");
  click_heading(g, 5);  // year ascending, mark moved
  EXPECT_EQ(titles(), "B;C;A;");
  EXPECT_EQ(heading(g, 5), f.settings().texts()[6] + f.settings().texts()[16]);
  EXPECT_EQ(heading(g, 2), f.settings().texts()[3]);
  click_heading(g, 5);
  EXPECT_EQ(titles(), "A;C;B;");
  click_heading(g, 13);  // no key: order kept, mark moves
  EXPECT_EQ(titles(), "A;C;B;");
  EXPECT_EQ(view().sort.column, 13);
  EXPECT_EQ(heading(g, 13), f.settings().texts()[14] + f.settings().texts()[16]);
  EXPECT_EQ(cell(g, 0, 0), "1");  // row numbers follow the rows
}

TEST_F(ListView, SearchShowsMatchesAndMapsThemToTheList) {
  TForm1& f = open(
      {make("Alpha Great", 1, 1, 2003), make("Beta", 1, 1), make("\xC9t\xE9 great", 1, 1, 2001), make("Gamma", 1, 1)});
  f.show();
  QAbstractItemModelTester checked_list(view().JvDrawGrid1->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester checked_results(view().JvDrawGrid2->model(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_FALSE(view().results_shown());
  type_search(QStringLiteral("  GREAT "));
  ASSERT_TRUE(view().results_shown());
  EXPECT_FALSE(view().search_results_label->isHidden());
  EXPECT_FALSE(view().JvXPToolButton1->isHidden());
  EXPECT_EQ(f.search_rows(), (std::vector<unsigned>{0, 3}));
  QTableView* r = view().JvDrawGrid2;
  ASSERT_EQ(r->model()->rowCount(), 2);
  EXPECT_EQ(cell(r, 1, 2), "\xC3\x89t\xC3\xA9 great");  // shown as Unicode
  EXPECT_EQ(cell(r, 1, 0), "4");                        // its position in the list + 1

  type_search(QString::fromUtf8("\xC3\x89T\xC3\x89"));  // accented capitals
  EXPECT_EQ(f.search_rows(), (std::vector<unsigned>{3}));

  // a header click on the result grid keeps the matches in the new order
  type_search(QStringLiteral("great"));
  click_heading(r, 5);
  EXPECT_EQ(titles(), "Beta;Gamma;\xC3\x89t\xC3\xA9 great;Alpha Great;");
  ASSERT_EQ(f.search_rows().size(), 2u);
  EXPECT_EQ(cell(r, 0, 2), "\xC3\x89t\xC3\xA9 great");
  EXPECT_EQ(cell(r, 0, 0), "3");
  EXPECT_EQ(cell(r, 1, 0), "4");

  // the selected series follows the result row
  view().select_row(1);
  EXPECT_EQ(view().selected_series(), 3u);

  // no match: the header and one empty row
  type_search(QStringLiteral("nothing"));
  EXPECT_TRUE(f.search_rows().empty());
  EXPECT_EQ(r->model()->rowCount(), 1);
  EXPECT_EQ(cell(r, 0, 2), "");
  EXPECT_FALSE(view().selected_series());

  // blanks only hide the results; the button hides them and keeps text and rows
  type_search(QStringLiteral("   "));
  EXPECT_FALSE(view().results_shown());
  type_search(QStringLiteral("   "));
  EXPECT_FALSE(view().results_shown());
  type_search(QStringLiteral("beta"));
  QTest::mouseClick(view().JvXPToolButton1, Qt::LeftButton);
  EXPECT_FALSE(view().results_shown());
  EXPECT_EQ(view().search->text(), QStringLiteral("beta"));
  EXPECT_EQ(f.search_rows().size(), 1u);
  // a click into the box shows them again
  QTest::mouseClick(view().search, Qt::LeftButton);
  EXPECT_TRUE(view().results_shown());

  // closing the list never leaves rows of a list that is gone
  platform::box_queue::push(platform::box_answer::ok);
  f.Close1Click();
  EXPECT_TRUE(f.search_rows().empty());
  EXPECT_FALSE(view().results_shown());
}

TEST_F(ListView, EditAndDeleteDoNothingWithoutAMatch) {
  TForm1& f = open({make("A", 1, 1), make("B", 1, 1)});
  f.show();
  type_search(QStringLiteral("zzz"));
  ASSERT_TRUE(view().results_shown());
  f.display_list1JvLabel3Click();  // Delete
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(f.series_list().size(), 2u);
  QTest::mouseDClick(view().JvDrawGrid2->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
  f.display_list1JvLabel2Click();  // Edit
  EXPECT_TRUE(editor().isHidden());
  EXPECT_FALSE(f.list_modified());
}

TEST_F(ListView, ActionsPanelAndOptionsLink) {
  TForm1& f = open({make("A", 1, 1)});
  f.show();
  EXPECT_EQ(view().JvPanel2->height(), 157);
  view().JvNavIconButton1Click();
  EXPECT_EQ(view().JvPanel2->height(), 0);
  view().JvNavIconButton1Click();
  EXPECT_EQ(view().JvPanel2->height(), 157);

  view().JvLabel4Click();
  EXPECT_FALSE(f.isEnabled());
  ASSERT_TRUE(controls_of(f).display_options);
  EXPECT_FALSE(controls_of(f).display_options->isHidden());
  controls_of(f).display_options->close();
  EXPECT_TRUE(f.isEnabled());
}

}  // namespace

TEST_F(ListView, ShippedColumnWidthsFitTheDefaultWindowWithEveryColumnReadable) {
  const char* src = std::getenv("TEST_SOURCE_DIR");
  std::filesystem::copy_file(std::string(src) + "/../../data/src/drawGrid.xml", root + "src/drawGrid.xml",
                             std::filesystem::copy_options::overwrite_existing);
  object o = make("The Long Winter Harbour", 10, 12, 2004);
  o.set_genres({"0", "5"});
  o.set_type("TV");
  o.set_dubs({"5", "9"});
  o.set_subs({"5", "9"});
  o.set_group("Studio West");
  o.set_quality("DVD");
  o.set_location("Shelf 3");
  o.set_rating(4);
  series_list many(40, o);  // enough rows for the vertical scroll bar
  TForm1& f = open(many);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_EQ(f.size(), QSize(870, 546));
  QTableView* g = view().JvDrawGrid1;
  QApplication::processEvents();
  // no column lies beyond the right edge
  EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
  EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
  const QFontMetrics header_font(g->horizontalHeader()->font());
  const QFontMetrics cell_font(g->font());
  for (int c = 0; c < Tdisplay_list::column_count; ++c) {
    SCOPED_TRACE(c);
    const int w = g->columnWidth(c);
    // headings and texts start 5 pixels in and need a pixel of room at the right
    EXPECT_LE(header_font.horizontalAdvance(QString::fromStdString(heading(g, c))) + 6, w);
    // short values show whole; free texts (title, genres, group, location) take the rest
    if (c == 0 || c == 4 || c == 5 || c == 8 || c == 10) {
      EXPECT_LE(cell_font.horizontalAdvance(QString::fromStdString(cell(g, 39, c))) + 6, w);
    }
    if (c != 2) {
      EXPECT_LT(w, g->columnWidth(2));
    }
  }
  // headings are drawn from 5 pixels right of the section's left edge, not centred
  QHeaderView* h = g->horizontalHeader();
  const QImage heads = h->grab().toImage();
  for (int c : {2, 8, 12}) {
    SCOPED_TRACE(c);
    const int left = h->sectionViewportPosition(c);
    int first_ink = -1;
    for (int x = left + 1; x < left + h->sectionSize(c) - 1 && first_ink < 0; ++x)
      for (int y = 3; y < heads.height() - 3; ++y)
        if (qGray(heads.pixel(x, y)) < 90) {
          first_ink = x - left;
          break;
        }
    EXPECT_GE(first_ink, 5);
    EXPECT_LE(first_ink, 7);
  }
  EXPECT_GE(g->columnWidth(1), 34);           // the rating picture, 32 pixels, centred
  EXPECT_GE(g->columnWidth(6), 3 + 22 + 21);  // two flags
  EXPECT_GE(g->columnWidth(7), 3 + 22 + 21);
}
