/*
 * Builds the list page and keeps its two grids in step with the open list. The owner reports a
 * change of the list to refill_grid, which renews or drops the found rows and then resets both
 * models. Typing in the search box fills the same shared row vector and lays the result grid over
 * the list grid, and a header click on either grid sorts the list itself through the owner.
 * Commands act on the highlighted row of whichever grid is in view, which selected_series turns
 * into a series.
 */
#include "kelvbook/ui/list_view/display_frame.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/list_view/series_grid_delegate.h"
#include "kelvbook/ui/list_view/series_grid_header.h"
#include "kelvbook/ui/list_view/title_search.h"
#include "kelvbook/ui/widgets/gauge.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

namespace {
// Widths the form gives the columns until drawGrid.xml sets them.
constexpr std::array<int, Tdisplay_list::column_count> list_grid_widths = {47, 112, 33, 31, 27, 26, 24, 29,
                                                                           26, 23,  23, 24, 23, 21, 22};
// Differs from the list grid in column 1 alone, which starts at 29 pixels here and at 112 there.
constexpr std::array<int, Tdisplay_list::column_count> result_grid_widths = {47, 29, 33, 31, 27, 26, 24, 29,
                                                                             26, 23, 23, 24, 23, 21, 22};

// Sets up what both grids share; they differ in name, model and the number passed to the delegate.
// The view takes ownership of neither model nor delegate, so the delegate gets the grid as its
// parent and the model stays with the caller.
QTableView* make_grid(const QString& name, series_grid_model* model, int flags_top, QWidget* parent) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setModel(model);
  grid->setItemDelegate(new series_grid_delegate(flags_top, grid));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // highlighted_row takes the first selected row it finds, which relies on at most one row being
  // selected.
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setWordWrap(false);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(17);
  // Replaces the view's own header, so anything set on the horizontal header, such as the font
  // below or the click connections of the page, has to come after this line.
  grid->setHorizontalHeader(new series_grid_header(grid));
  // the small type of a dense list (rows are 17 pixels high), so that all fifteen
  // columns fit the window with their headings whole
  QFont small(QStringLiteral("Arial"), 8);
  grid->setFont(small);
  grid->horizontalHeader()->setFont(small);
  // sorting is ours: the view never sorts the model itself
  grid->setSortingEnabled(false);
  return grid;
}

QPixmap search_picture() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(40, 80, 160), 2));
  g.drawEllipse(2, 2, 8, 8);
  // The ring is centred on 6, 6 with radius 4, so its lower right rim lies near 8.8, 8.8 and the
  // handle starts just there.
  g.drawLine(9, 9, 14, 14);
  return p;
}
}  // namespace

wizard_header::wizard_header(const QString& name, QWidget* parent) : QFrame(parent) {
  // The style sheet below selects by this name, so the gradient falls on the band and is not taken
  // over by the two labels inside it.
  setObjectName(name);
  setAutoFillBackground(true);
  // vertical gradient from sky blue to white
  setStyleSheet(
      QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #87ceeb, stop:1 #ffffff); }")
          .arg(name));
  auto* l = new QVBoxLayout(this);
  caption_ = new QLabel(this);
  QFont f = caption_->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  caption_->setFont(f);
  comment_ = new QLabel(this);
  l->addWidget(caption_);
  l->addWidget(comment_);
  caption_lines << QStringLiteral("List display");
  comment_lines << QStringLiteral("Showing main information of series");
  repaint_lines();
}

// The line lists are plain public data and changing them redraws nothing, so callers edit them
// first and then call this.
void wizard_header::repaint_lines() {
  caption_->setText(caption_lines.join(QLatin1Char('\n')));
  comment_->setText(comment_lines.join(QLatin1Char('\n')));
}

Tdisplay_list::Tdisplay_list(series_list_owner& owner, std::vector<unsigned>& search_rows, const ui_text_table& texts,
                             const std::array<int, 3>& series_colours, QWidget* parent)
    : page_frame(QStringLiteral("display_list1"), parent),
      owner_(owner),
      list_(owner.list()),
      search_rows_(search_rows) {
  using kind = series_grid_model::grid_kind;
  // Both models look at the same list and the same row vector; the kind tells them apart.
  list_model_ = new series_grid_model(kind::list, list_, search_rows, texts, series_colours, sort, this);
  result_model_ = new series_grid_model(kind::results, list_, search_rows, texts, series_colours, sort, this);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("action_panel"));
  panel->setFixedWidth(176);
  auto* pl = new QVBoxLayout(panel);
  JvPanel1 = new QFrame(panel);
  JvPanel1->setObjectName(QStringLiteral("JvPanel1"));
  auto* hl = new QHBoxLayout(JvPanel1);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  JvGradientHeaderPanel1 = new QLabel(QStringLiteral("Actions"), JvPanel1);
  JvGradientHeaderPanel1->setObjectName(QStringLiteral("JvGradientHeaderPanel1"));
  JvGradientHeaderPanel1->setStyleSheet(
      QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3a6ea5, "
                     "stop:1 #a6caf0); color: white; font-weight: bold; padding: 3px"));
  JvNavIconButton1 = new QToolButton(JvPanel1);
  JvNavIconButton1->setObjectName(QStringLiteral("JvNavIconButton1"));
  JvNavIconButton1->setArrowType(Qt::DownArrow);
  JvNavIconButton1->setAutoRaise(true);
  hl->addWidget(JvGradientHeaderPanel1, 1);
  hl->addWidget(JvNavIconButton1);
  pl->addWidget(JvPanel1);

  JvPanel2 = new QFrame(panel);
  JvPanel2->setObjectName(QStringLiteral("JvPanel2"));
  // The full height is the unfolded state; JvNavIconButton1Click tests this height and returns to
  // it.
  JvPanel2->setFixedHeight(actions_height);
  auto* al = new QVBoxLayout(JvPanel2);
  JvLabel1 = new link_label(QStringLiteral("JvLabel1"), QStringLiteral("\u00bb Add new series"), JvPanel2);
  JvLabel2 = new link_label(QStringLiteral("JvLabel2"), QStringLiteral("\u00bb Edit selected series"), JvPanel2);
  JvLabel3 = new link_label(QStringLiteral("JvLabel3"), QStringLiteral("\u00bb Delete selected series"), JvPanel2);
  JvLabel4 = new link_label(QStringLiteral("JvLabel4"), QStringLiteral("\u00bb List display options"), JvPanel2);
  JvLabel10 = new link_label(QStringLiteral("JvLabel10"), QStringLiteral("\u00bb Create output (HTML)"), JvPanel2);
  al->addWidget(JvLabel1);
  al->addWidget(JvLabel2);
  al->addWidget(JvLabel3);
  auto* bevel = new QFrame(JvPanel2);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  al->addWidget(bevel);
  al->addWidget(JvLabel4);
  al->addWidget(JvLabel10);
  al->addStretch();
  pl->addWidget(JvPanel2);

  JvGroupBox1 = new QGroupBox(QStringLiteral(" Summary Info "), panel);
  JvGroupBox1->setObjectName(QStringLiteral("JvGroupBox1"));
  auto* sl = new QGridLayout(JvGroupBox1);
  auto caption = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), JvGroupBox1);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  JvLabel5 = caption("JvLabel5", "Completed Series: ");
  JvLabel6 = caption("JvLabel6", "Episodes: ");
  JvLabel7 = caption("JvLabel7", "Listed episodes:");
  JvLabel8 = caption("JvLabel8", "Size:");
  CGauge1 = new TCGauge(QStringLiteral("CGauge1"), JvGroupBox1);
  CGauge2 = new TCGauge(QStringLiteral("CGauge2"), JvGroupBox1);
  CGauge3 = new TCGauge(QStringLiteral("CGauge3"), JvGroupBox1);
  CGauge1->set_fore_color(QColor(0, 0, 255));
  CGauge2->set_fore_color(QColor(255, 0, 0));
  CGauge3->set_fore_color(QColor(0, 255, 0));
  Label1 = caption("Label1", "0");
  Label2 = caption("Label2", "0");
  JvLabel9 = caption("JvLabel9", "0");
  sl->addWidget(JvLabel5, 0, 0, 1, 2);
  sl->addWidget(CGauge1, 1, 0, 1, 2);
  sl->addWidget(JvLabel6, 2, 0, 1, 2);
  sl->addWidget(CGauge2, 3, 0);
  sl->addWidget(Label1, 3, 1);
  sl->addWidget(JvLabel7, 4, 0, 1, 2);
  sl->addWidget(CGauge3, 5, 0);
  sl->addWidget(Label2, 5, 1);
  sl->addWidget(JvLabel8, 6, 0);
  sl->addWidget(JvLabel9, 6, 1);
  pl->addWidget(JvGroupBox1);
  pl->addStretch();

  auto* right = new QWidget(this);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  JvgWizardHeader1 = new wizard_header(QStringLiteral("JvgWizardHeader1"), right);
  rl->addWidget(JvgWizardHeader1);
  auto* searchRow = new QHBoxLayout;
  JvImage1 = new QLabel(right);
  JvImage1->setObjectName(QStringLiteral("JvImage1"));
  JvImage1->setPixmap(search_picture());
  // The magnifier, its caption and the red button start hidden and from then on change together
  // with the result grid, in show_results and JvXPToolButton1Click.
  JvImage1->hide();
  search_results_label = new QLabel(QStringLiteral("Search results"), right);
  search_results_label->setObjectName(QStringLiteral("search_results_label"));
  search_results_label->hide();
  search = new QLineEdit(right);
  search->setObjectName(QStringLiteral("search"));
  search->setPlaceholderText(QStringLiteral("Search"));
  search->setAlignment(Qt::AlignCenter);
  search->setFrame(false);
  search->setStyleSheet(QStringLiteral("color: grey"));
  search->setFixedWidth(180);
  search->installEventFilter(this);
  JvXPToolButton1 = new QToolButton(right);
  JvXPToolButton1->setObjectName(QStringLiteral("JvXPToolButton1"));
  JvXPToolButton1->setText(QStringLiteral("x"));
  JvXPToolButton1->setStyleSheet(QStringLiteral("color: white; background: #d02020; font-weight: bold"));
  JvXPToolButton1->hide();
  searchRow->addWidget(JvImage1);
  searchRow->addWidget(search_results_label);
  searchRow->addStretch();
  searchRow->addWidget(search);
  searchRow->addWidget(JvXPToolButton1);
  rl->addLayout(searchRow);
  // The result grid lies at the place of the list grid, above it, and covers it while shown.
  auto* grids = new QWidget(right);
  grids->setObjectName(QStringLiteral("grid_area"));
  auto* gl = new QGridLayout(grids);
  gl->setContentsMargins(0, 0, 0, 0);
  JvDrawGrid1 = make_grid(QStringLiteral("JvDrawGrid1"), list_model_, 2, grids);
  JvDrawGrid2 = make_grid(QStringLiteral("JvDrawGrid2"), result_model_, 4, grids);
  // Sharing cell 0, 0 gives both grids the same place and size whenever the layout changes.
  gl->addWidget(JvDrawGrid1, 0, 0);
  gl->addWidget(JvDrawGrid2, 0, 0);
  // The explicit hide matters: showing the page also shows its children, except those hidden by a
  // call of their own.
  JvDrawGrid2->hide();
  rl->addWidget(grids, 1);

  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(panel);
  l->addWidget(right, 1);
  for (int k = 0; k < column_count; ++k) {
    JvDrawGrid1->setColumnWidth(k, list_grid_widths[static_cast<std::size_t>(k)]);
    JvDrawGrid2->setColumnWidth(k, result_grid_widths[static_cast<std::size_t>(k)]);
  }
  clear_summary();

  connect(JvDrawGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &Tdisplay_list::JvDrawGrid1FixedCellClick);
  connect(JvDrawGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &Tdisplay_list::JvDrawGrid2FixedCellClick);
  connect(search, &QLineEdit::textChanged, this, &Tdisplay_list::searchChange);
  connect(JvXPToolButton1, &QToolButton::clicked, this, &Tdisplay_list::JvXPToolButton1Click);
  connect(JvNavIconButton1, &QToolButton::clicked, this, &Tdisplay_list::JvNavIconButton1Click);
  connect(JvLabel4, &link_label::clicked, this, &Tdisplay_list::JvLabel4Click);
  for (QTableView* g : {JvDrawGrid1, JvDrawGrid2})
    connect(g, &QTableView::doubleClicked, this, [this] { emit grid_double_clicked(); });
  // Comes last because a refill uses both grids, both models and the search box, which all exist
  // by now.
  owner_.follow(this, [this] { refill_grid(); });
}

bool Tdisplay_list::eventFilter(QObject* watched, QEvent* event) {
  // A press in the box searches for the text already there. After the red button has hidden the
  // results the text remains, and textChanged does not fire without a change, so this is how a
  // click brings the same results back.
  if (watched == search && event->type() == QEvent::MouseButtonPress) searchChange();
  return page_frame::eventFilter(watched, event);
}

// Keeps the function and not its result, as refresh_list_names calls it again at every refill,
// search and repaint. Whatever it captures must stay valid as long as the page may call it. The
// names are fetched once at this point too, so the cells need not wait for the next refill.
// set_language_source works alike.
void Tdisplay_list::set_genre_source(std::function<std::vector<std::string>()> source) {
  genre_source_ = std::move(source);
  refresh_list_names();
}

void Tdisplay_list::set_language_source(std::function<std::vector<std::string>()> source) {
  language_source_ = std::move(source);
  refresh_list_names();
}

// The genre and the language names both, as the language file in use gives them.
void Tdisplay_list::refresh_list_names() {
  // Without a source the models keep the names they have.
  if (genre_source_) {
    std::vector<std::string> names = genre_source_();
    // The list model is served first, since the vector may be empty once it has been moved into
    // the result model below.
    list_model_->set_genre_names(names);
    result_model_->set_genre_names(std::move(names));
  }
  if (language_source_) {
    std::vector<std::string> names = language_source_();
    list_model_->set_language_names(names);
    result_model_->set_language_names(std::move(names));
  }
}

// The found rows are numbers into the list, so after a sort or a removal the old ones could name
// other series or lie past the end. They are therefore replaced or cleared before either model
// announces its new rows.
void Tdisplay_list::refill_grid() {
  refresh_list_names();
  // Result rows never outlive a change of the list: with the results shown they are
  // found again in the new list, otherwise they are dropped.
  if (results_shown() && !list_.empty())
    search_rows_ = find_title_matches(list_, platform::to_cp1252(search->text()));
  else
    search_rows_.clear();
  reset_rows(JvDrawGrid1, list_model_);
  reset_rows(JvDrawGrid2, result_model_);
}

void Tdisplay_list::reset_rows(QTableView* grid, series_grid_model* model) {
  // The highlighted row keeps its place (clamped to the new row count), so what the user
  // sees highlighted is always the row the commands act on.
  int row = highlighted_row(grid);
  // The highlighted row is read before this call because a model reset drops the view's selection.
  model->rows_changed();
  int rows = model->rowCount();
  // With row 7 highlighted and 5 rows left, row 4 is selected; with none highlighted, -1 becomes
  // row 0. A model without rows gets no selection.
  if (rows > 0) select_grid_row(grid, std::clamp(row < 0 ? 0 : row, 0, rows - 1));
}

// Asks for the selection and not for the current index, because the two can differ and the
// selection is what the user sees. Returns -1 when no row is selected, or when the view has no
// selection model.
int Tdisplay_list::highlighted_row(const QTableView* grid) {
  if (!grid->selectionModel()) return -1;
  const QModelIndexList rows = grid->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void Tdisplay_list::select_grid_row(QTableView* grid, int row) {
  QModelIndex index = grid->model()->index(row, 0);
  // The Rows flag widens the selection from column 0 to the whole row. highlighted_row depends on
  // that, since selectedRows reports only rows selected in full.
  grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// For changes of names, colours or headings alone: the rows are the same, so neither the search
// nor the highlighted row is touched. The names are fetched first so that the repaint already uses
// them.
void Tdisplay_list::repaint_grids() {
  refresh_list_names();
  list_model_->looks_changed();
  result_model_->looks_changed();
}

void Tdisplay_list::headers_changed() { repaint_grids(); }

// Shows figures the caller has counted. The second and third gauges share the total of episodes as
// maximum: with 200 episodes, 150 listed and 50 files they stand at 150 and 50 of 200.
void Tdisplay_list::show_summary(const list_summary& s) {
  CGauge1->set_maximum(static_cast<long long>(s.series_count));
  CGauge1->set_progress(static_cast<long long>(s.complete_series));
  CGauge2->set_maximum(s.total_episodes);
  CGauge2->set_progress(s.listed_episodes);
  CGauge3->set_maximum(s.total_episodes);
  CGauge3->set_progress(static_cast<long long>(s.list_files));
  Label1->setText(QString::number(s.listed_episodes));
  Label2->setText(QString::number(s.list_files));
  JvLabel9->setText(platform::from_cp1252(s.size_text));
}

void Tdisplay_list::clear_summary() {
  for (auto* g : {CGauge1, CGauge2, CGauge3}) {
    g->set_maximum(0);
    g->set_progress(0);
  }
  JvLabel9->setText(QStringLiteral("0"));
}

// Works on both grids so that their columns stay alike. The hidden state is set on every call, so
// after -1 has hidden a column, a width such as 40 brings it back. Columns outside 0 to 14 are
// ignored.
void Tdisplay_list::set_column_width(int column, int width) {
  if (column < 0 || column >= column_count) return;
  for (auto* grid : {JvDrawGrid1, JvDrawGrid2}) {
    grid->setColumnHidden(column, width < 0);
    if (width >= 0) grid->setColumnWidth(column, width);
  }
}

// Reads the list grid only. A hidden column gives -1 and not Qt's width of 0, so the result can be
// handed back to set_column_width unchanged.
int Tdisplay_list::column_width(int column) const {
  if (column < 0 || column >= column_count) return 0;
  if (JvDrawGrid1->isColumnHidden(column)) return -1;
  return JvDrawGrid1->columnWidth(column);
}

// ---- header clicks ----

void Tdisplay_list::JvDrawGrid1FixedCellClick(int column) {
  // A second click on the same column turns the direction over, and a new column starts at 0:
  // clicks on 4, 4 and 5 give directions 0, 1 and 0. The comparison needs the previous column, so
  // sort.column is set only afterwards.
  sort.direction = column == sort.column ? 1 - sort.direction : 0;
  sort.column = column;
  // both grids follow, so that shown results name the same matches in the new order
  owner_.sort(column, sort.direction);
}

// The results have no order of their own; sorting the list and finding the matches again puts them
// in order.
void Tdisplay_list::JvDrawGrid2FixedCellClick(int column) { JvDrawGrid1FixedCellClick(column); }

// ---- search ----

void Tdisplay_list::show_results() {
  JvImage1->show();
  search_results_label->show();
  JvXPToolButton1->show();
  JvDrawGrid2->show();
  // Both grids share one layout cell, so the stacking order decides which one is seen.
  JvDrawGrid2->raise();
  // the covered list grid takes no clicks, keys or focus
  bool had_focus = JvDrawGrid1->hasFocus();
  // The focus is noted before this line because disabling a widget takes the focus away from it.
  JvDrawGrid1->setEnabled(false);
  // The focus moves on only if the list grid had it; while the user types, it stays in the search
  // box.
  if (had_focus) JvDrawGrid2->setFocus();
}

// Runs at every change of the text and at every press in the box. The first text that is not blank
// opens the results, further text refills them, and blank text closes them.
void Tdisplay_list::searchChange() {
  if (list_.empty()) return;
  std::string t = trim_text(platform::to_cp1252(search->text()));
  // Text changed from "ab" to two spaces trims to nothing: the results close here, the next line
  // does not open them again, and the one after it returns without a search.
  if (t.empty() && results_shown()) JvXPToolButton1Click();
  if (!results_shown() && !t.empty()) show_results();
  if (!results_shown()) return;
  search_rows_ = find_title_matches(list_, t);
  refresh_list_names();
  // Only the result grid is reset; the list has not changed, so the list grid keeps its rows.
  reset_rows(JvDrawGrid2, result_model_);
}

// Undoes show_results. The list grid must be enabled again here, or it would stay dead to clicks
// and keys. The search text is left in the box, so a later click there can open the results again.
void Tdisplay_list::JvXPToolButton1Click() {
  JvImage1->hide();
  search_results_label->hide();
  JvXPToolButton1->hide();
  JvDrawGrid2->hide();
  JvDrawGrid1->setEnabled(true);
}

// Uses isHidden and not isVisible, because a grid also counts as invisible while its whole page or
// window is hidden. The search state thus survives a change to another page.
bool Tdisplay_list::results_shown() const { return !JvDrawGrid2->isHidden(); }

// While the results are shown the list grid is disabled and could not take the focus.
void Tdisplay_list::take_focus() { (results_shown() ? JvDrawGrid2 : JvDrawGrid1)->setFocus(Qt::OtherFocusReason); }

std::optional<std::size_t> Tdisplay_list::selected_series() const {
  // the row drawn highlighted in the grid the user sees; none highlighted names none
  QTableView* grid = results_shown() ? JvDrawGrid2 : JvDrawGrid1;
  int row = highlighted_row(grid);
  if (row < 0) return std::nullopt;
  // The qualified name calls the free function; the member of the same name would hide it. The row
  // number counts rows of the visible grid, and for the result grid the function needs
  // search_rows_ to find the series.
  return kelvbook::selected_series(list_, results_shown(), search_rows_, row);
}

// Does not clamp as reset_rows does, so the caller must pass a row that the visible grid has.
void Tdisplay_list::select_row(int row) {
  QTableView* grid = results_shown() ? JvDrawGrid2 : JvDrawGrid1;
  select_grid_row(grid, row);
}

// ---- Actions panel and options link ----

void Tdisplay_list::JvNavIconButton1Click() {
  // The height is the only record of the fold state. Folding steps one pixel at a time from 157
  // down to 0 and unfolding from 1 up to 157. Both loops count on their own, so they do not depend
  // on when the layout follows.
  if (JvPanel2->height() != 0) {
    for (int h = JvPanel2->height(); h > 0; --h) JvPanel2->setFixedHeight(h - 1);
    JvNavIconButton1->setArrowType(Qt::UpArrow);
  } else {
    for (int h = 0; h < actions_height; ++h) JvPanel2->setFixedHeight(h + 1);
    JvNavIconButton1->setArrowType(Qt::DownArrow);
  }
}

// The page only announces the wish; showing the dialog is left to whoever is connected.
void Tdisplay_list::JvLabel4Click() { emit options_requested(); }

}  // namespace kelvbook
