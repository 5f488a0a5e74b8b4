/*
 * Builds the main list page and keeps its parts in step with the list: links and a summary on the
 * left, a header, a search field and two grids on the right. Both grids look at one
 * list_grid_model, so a refill or a change of headers goes to the model and reaches both. Column
 * widths belong to the views instead, and are therefore set on each grid. The summary is not
 * computed here; show_summary puts ready figures into gauges and labels.
 */
#include "kelvbook/ui/display_frame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/gauge.h"
#include "kelvbook/ui/link_label.h"
#include "kelvbook/ui/list_grid_model.h"

namespace kelvbook {

namespace {
// Starting widths in pixels, one for each column in model order. When a column is added, its width
// must be added at the same position: a missing last entry would silently be 0, while one too many
// does not compile.
constexpr std::array<int, Tdisplay_list::column_count> form_widths = {
    32, 60, 220, 90, 70, 45, 70, 70, 60, 90, 70, 40, 90, 75, 75};

// Both grids come from here so that they behave alike: whole rows are selected, one at a time, and
// cells cannot be edited in place. The parent owns the view; the model is only borrowed.
QTableView* make_grid(const QString& name, list_grid_model* model, QWidget* parent) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->horizontalHeader()->setHighlightSections(false);
  return grid;
}
}  // namespace

wizard_header::wizard_header(const QString& name, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  setAutoFillBackground(true);
  // The selector by name limits the gradient to this frame, so the labels inside do not each draw
  // their own.
  setStyleSheet(QStringLiteral(
      "#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffffff, stop:1 #c8d8f0); }")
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
  // The first caption line is added before repaint_lines, which copies it to the label.
  caption_lines << QStringLiteral("Kelvara");
  repaint_lines();
}

// The labels hold joined copies of the two line lists, so a change to either list is not seen
// until this runs. An empty list gives an empty label.
void wizard_header::repaint_lines() {
  caption_->setText(caption_lines.join(QLatin1Char('\n')));
  comment_->setText(comment_lines.join(QLatin1Char('\n')));
}

Tdisplay_list::Tdisplay_list(const series_list& list, const ui_text_table& texts, QWidget* parent)
    : page_frame(QStringLiteral("display_list1"), parent) {
  // The page is the model's parent and deletes it; the model must exist before make_grid hands it
  // to the views.
  model_ = new list_grid_model(list, texts, this);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("action_panel"));
  panel->setFixedWidth(200);
  auto* pl = new QVBoxLayout(panel);
  JvGradientHeaderPanel1 = new QLabel(QStringLiteral("Actions"), panel);
  JvGradientHeaderPanel1->setObjectName(QStringLiteral("JvGradientHeaderPanel1"));
  JvGradientHeaderPanel1->setStyleSheet(
      QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3a6ea5, "
                     "stop:1 #a6caf0); color: white; font-weight: bold; padding: 3px"));
  pl->addWidget(JvGradientHeaderPanel1);
  JvLabel1 = new link_label(QStringLiteral("JvLabel1"), QStringLiteral("Add series"), panel);
  JvLabel2 = new link_label(QStringLiteral("JvLabel2"), QStringLiteral("Edit series"), panel);
  JvLabel3 = new link_label(QStringLiteral("JvLabel3"), QStringLiteral("Delete series"), panel);
  JvLabel4 = new link_label(QStringLiteral("JvLabel4"), QStringLiteral("List display options"), panel);
  JvLabel10 = new link_label(QStringLiteral("JvLabel10"), QStringLiteral("Create web page"), panel);
  for (auto* l : {JvLabel1, JvLabel2, JvLabel3, JvLabel4, JvLabel10}) pl->addWidget(l);

  JvGroupBox1 = new QGroupBox(QStringLiteral("Summary"), panel);
  JvGroupBox1->setObjectName(QStringLiteral("JvGroupBox1"));
  auto* sl = new QGridLayout(JvGroupBox1);
  // Serves the fixed captions and the figures alike. The figures start as "0" and are replaced by
  // show_summary.
  auto caption = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), JvGroupBox1);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  JvLabel5 = caption("JvLabel5", "Completed Series");
  JvLabel6 = caption("JvLabel6", "Episodes");
  JvLabel7 = caption("JvLabel7", "Listed episodes");
  JvLabel8 = caption("JvLabel8", "Size");
  CGauge1 = new TCGauge(QStringLiteral("CGauge1"), JvGroupBox1);
  CGauge2 = new TCGauge(QStringLiteral("CGauge2"), JvGroupBox1);
  CGauge3 = new TCGauge(QStringLiteral("CGauge3"), JvGroupBox1);
  Label1 = caption("Label1", "0");
  Label2 = caption("Label2", "0");
  JvLabel9 = caption("JvLabel9", "0");
  // Two columns: a caption stands left of its figure, and the gauge below spans both. The
  // completed series have no figure, so their caption spans both columns too.
  sl->addWidget(JvLabel5, 0, 0, 1, 2);
  sl->addWidget(CGauge1, 1, 0, 1, 2);
  sl->addWidget(JvLabel6, 2, 0);
  sl->addWidget(Label1, 2, 1);
  sl->addWidget(CGauge2, 3, 0, 1, 2);
  sl->addWidget(JvLabel7, 4, 0);
  sl->addWidget(Label2, 4, 1);
  sl->addWidget(CGauge3, 5, 0, 1, 2);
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
  search = new QLineEdit(right);
  search->setObjectName(QStringLiteral("search"));
  search_results_label = new QLabel(QStringLiteral("Search results"), right);
  search_results_label->setObjectName(QStringLiteral("search_results_label"));
  search_results_label->hide();
  searchRow->addWidget(search);
  searchRow->addWidget(search_results_label);
  rl->addLayout(searchRow);
  JvDrawGrid1 = make_grid(QStringLiteral("JvDrawGrid1"), model_, right);
  JvDrawGrid2 = make_grid(QStringLiteral("JvDrawGrid2"), model_, right);
  // A hidden widget takes no room in the layout, so the grid that is shown gets the whole height
  // although both have the same stretch.
  JvDrawGrid2->hide();
  rl->addWidget(JvDrawGrid1, 1);
  rl->addWidget(JvDrawGrid2, 1);

  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(panel);
  l->addWidget(right, 1);
  // This has to follow the making of the grids: set_column_width touches both, and their headers
  // have sections to size only once the model is set.
  for (int k = 0; k < column_count; ++k) set_column_width(k, form_widths[static_cast<std::size_t>(k)]);
  clear_summary();
}

// For a list whose content was exchanged as a whole; the model passes the news on to both views.
void Tdisplay_list::refill_grid() { model_->list_replaced(); }

void Tdisplay_list::headers_changed() { model_->headers_changed(); }

// The two episode gauges share one maximum, so their bars can be compared. With 25 of 40 series
// complete and 500 episodes, 320 of them listed and 300 files, the gauges stand at 25 of 40, 320
// of 500 and 300 of 500, and the labels read 320 and 300.
void Tdisplay_list::show_summary(const list_summary& s) {
  CGauge1->set_maximum(static_cast<long long>(s.series_count));
  CGauge1->set_progress(static_cast<long long>(s.complete_series));
  CGauge2->set_maximum(s.total_episodes);
  CGauge2->set_progress(s.listed_episodes);
  CGauge3->set_maximum(s.total_episodes);
  CGauge3->set_progress(static_cast<long long>(s.list_files));
  Label1->setText(QString::number(s.listed_episodes));
  Label2->setText(QString::number(s.list_files));
  // The size comes as finished text in code page 1252 and must be converted to Unicode for the
  // label.
  JvLabel9->setText(platform::from_cp1252(s.size_text));
}

void Tdisplay_list::clear_summary() {
  // Maximum and progress both go to 0, the state before any list has been counted.
  for (auto* g : {CGauge1, CGauge2, CGauge3}) {
    g->set_maximum(0);
    g->set_progress(0);
  }
  JvLabel9->setText(QStringLiteral("0"));
}

// A negative width means hidden, so one number carries both facts: 90 shows the column 90 pixels
// wide, -1 hides it. Numbers outside the columns are ignored. Both grids get the same change, so
// switching between them does not alter the columns.
void Tdisplay_list::set_column_width(int column, int width) {
  if (column < 0 || column >= column_count) return;
  for (auto* grid : {JvDrawGrid1, JvDrawGrid2}) {
    // The column is unhidden before its width is set, so the new width replaces the one that Qt
    // restores when a hidden column reappears.
    grid->setColumnHidden(column, width < 0);
    if (width >= 0) grid->setColumnWidth(column, width);
  }
}

// Gives back what set_column_width takes, so a result for a valid column can be stored and set
// again later. A hidden column is asked for first because Qt reports its width as 0, which would
// lose the -1. The first grid speaks for both, and a width the user dragged there is included. A
// column out of range gives 0.
int Tdisplay_list::column_width(int column) const {
  if (column < 0 || column >= column_count) return 0;
  if (JvDrawGrid1->isColumnHidden(column)) return -1;
  return JvDrawGrid1->columnWidth(column);
}

}  // namespace kelvbook
