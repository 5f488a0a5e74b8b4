/*
 * Builds the page for adding files, by dropping them or by typing their details, and gives a
 * running pass the calls it needs to fill the grid and show progress. Grid rows are counted with
 * the heading as row 0, and the cell and row count methods turn that into the table's own rows.
 * Progress has two sets of displays in the same places, bars and gauges: maxima go to both, values
 * only to the set in use. Methods that report progress end in pump_events(), which keeps the
 * window alive but limits itself through the clock since_pump_.
 */
#include "kelvbook/ui/add_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/gauge.h"
#include "kelvbook/ui/item_trees.h"

namespace kelvbook {

namespace {

// How long a pass may keep the window from handling input.
constexpr int pump_interval_ms = 20;

// Adds a captioned field to the form. The object name is what lookups by name go by, and the field
// belongs to its owner, which deletes it.
QLineEdit* labelled_edit(QFormLayout* form, const char* name, const char* caption, QWidget* owner) {
  auto* e = new QLineEdit(owner);
  e->setObjectName(QString::fromLatin1(name));
  form->addRow(QString::fromLatin1(caption), e);
  return e;
}

QPushButton* push_button(const char* name, const char* caption, QWidget* owner) {
  auto* b = new QPushButton(QString::fromLatin1(caption), owner);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// The field's text as Windows-1252 bytes, untrimmed: blanks the user typed are kept.
std::string field(const QLineEdit* e) { return platform::to_cp1252(e->text()); }

}  // namespace

// Builds the page from top to bottom: title row, the two tabs, then the waiting files at the side.
// The widgets have the page or one of its tabs as parent and are deleted with it. Only the reset
// button and the title, name and path fields are connected here.
Tadding_files::Tadding_files(QWidget* parent) : page_frame(QStringLiteral("adding_files1"), parent) {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Add files"), this);
  caption->setObjectName(QStringLiteral("Label2"));
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  top->addWidget(caption);
  top->addStretch();
  JvXPToolButton1 = new QToolButton(this);
  JvXPToolButton1->setObjectName(QStringLiteral("JvXPToolButton1"));
  JvXPToolButton1->setText(QStringLiteral("X"));
  JvXPToolButton1->setToolTip(QStringLiteral("Close"));
  top->addWidget(JvXPToolButton1);
  outer->addLayout(top);

  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);
  JvgPageControl1 = new QTabWidget(this);
  JvgPageControl1->setObjectName(QStringLiteral("JvgPageControl1"));
  body->addWidget(JvgPageControl1, 3);

  // ---- drop page ----
  TabSheet1 = new QWidget(JvgPageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  JvgPageControl1->addTab(TabSheet1, QStringLiteral("  Drag and drop files  "));
  auto* dl = new QVBoxLayout(TabSheet1);
  // One table row under the heading, which grid_row_count() reports as 2.
  drop_grid = new QTableWidget(1, 5, TabSheet1);
  drop_grid->setObjectName(QStringLiteral("drop_grid"));
  drop_grid->verticalHeader()->hide();
  // In this mode widths set from code take effect, which adding_files1Resize() depends on, and the
  // user can still drag a column.
  drop_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  drop_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  drop_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  drop_grid->setSelectionMode(QAbstractItemView::NoSelection);
  // Empty labels, but they create the five heading items. set_cell() writes a heading only where
  // an item already exists.
  drop_grid->setHorizontalHeaderLabels(QStringList(5, QString()));
  drop_grid->setWordWrap(false);
  drop_grid->setTextElideMode(Qt::ElideRight);
  drop_grid->verticalHeader()->setDefaultSectionSize(drop_grid->fontMetrics().height() + 6);
  dl->addWidget(drop_grid, 1);

  auto* boxes = new QHBoxLayout;
  auto box = [this, boxes](const char* name, const char* text) {
    auto* b = new QCheckBox(QString::fromLatin1(text), TabSheet1);
    b->setObjectName(QString::fromLatin1(name));
    boxes->addWidget(b);
    return b;
  };
  crccheck = box("crccheck", "CRC32");
  sha1check = box("sha1check", "SHA1");
  md5check = box("md5check", "md5");
  boxes->addStretch();
  dl->addLayout(boxes);

  // Three pairs of displays, a bar and a gauge each for the checksum, the current file and the
  // whole pass.
  checksum_bar = new gradient_bar(QStringLiteral("checksum_bar"), TabSheet1);
  file_bar = new gradient_bar(QStringLiteral("file_bar"), TabSheet1);
  overall_bar = new gradient_bar(QStringLiteral("overall_bar"), TabSheet1);
  checksum_gauge = new TCGauge(QStringLiteral("checksum_gauge"), TabSheet1);
  file_gauge = new TCGauge(QStringLiteral("file_gauge"), TabSheet1);
  overall_gauge = new TCGauge(QStringLiteral("overall_gauge"), TabSheet1);
  auto* progress = new QGridLayout;
  auto* overall_label = new QLabel(QStringLiteral("Overall progress:"), TabSheet1);
  overall_label->setObjectName(QStringLiteral("Label3"));
  auto* current_label = new QLabel(QStringLiteral("Current file:"), TabSheet1);
  current_label->setObjectName(QStringLiteral("Label4"));
  progress->addWidget(overall_label, 0, 0);
  progress->addWidget(current_label, 1, 0);
  checksum_label = new QLabel(checksum_caption, TabSheet1);
  checksum_label->setObjectName(QStringLiteral("checksum_label"));
  progress->addWidget(checksum_label, 2, 0);
  progress->addWidget(overall_bar, 0, 1);
  progress->addWidget(file_bar, 1, 1);
  progress->addWidget(checksum_bar, 2, 1);
  // a bar and its gauge share a place: only the style in use is shown
  progress->addWidget(overall_gauge, 0, 1);
  progress->addWidget(file_gauge, 1, 1);
  progress->addWidget(checksum_gauge, 2, 1);
  progress->setColumnStretch(1, 1);
  dl->addLayout(progress);
  // the bars show at first, the gauges of the old style are hidden
  checksum_gauge->hide();
  // The bars are left as they are, because bars_shown() decides by overall_bar alone which set is
  // in use.
  file_gauge->hide();
  overall_gauge->hide();
  // the drop sets the maxima of the overall and current-file displays; the checksum display
  // counts percent
  for (gradient_bar* b : {file_bar, overall_bar}) b->set_maximum(0);
  for (TCGauge* g : {file_gauge, overall_gauge}) g->set_maximum(0);

  // ---- manual page ----
  TabSheet2 = new QWidget(JvgPageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  JvgPageControl1->addTab(TabSheet2, QStringLiteral("  Add manually  "));
  auto* ml = new QVBoxLayout(TabSheet2);
  auto* form = new QFormLayout;
  ml->addLayout(form);
  add_single_title = labelled_edit(form, "add_single_title", " Title", TabSheet2);
  add_single_filename = labelled_edit(form, "add_single_filename", " Filename", TabSheet2);
  add_single_path = labelled_edit(form, "add_single_path", " Path to file", TabSheet2);
  add_single_comment = labelled_edit(form, "add_single_comment", " Comment", TabSheet2);
  add_single_size = labelled_edit(form, "add_single_size", " Size (bytes)", TabSheet2);
  add_single_extension = labelled_edit(form, "add_single_extension", " File extension", TabSheet2);
  add_single_crc32 = labelled_edit(form, "add_single_crc32", " CRC32", TabSheet2);
  add_single_sha1 = labelled_edit(form, "add_single_sha1", " SHA1", TabSheet2);
  add_single_md5 = labelled_edit(form, "add_single_md5", " md5", TabSheet2);
  Label6 = new QLabel(QStringLiteral("The program found the specified file (path + filename)"), TabSheet2);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setStyleSheet(QStringLiteral("color: #008000"));
  // Stays hidden until the path and name typed lead to an existing file.
  Label6->hide();
  ml->addWidget(Label6);
  auto* mb = new QHBoxLayout;
  add_single_file = push_button("add_single_file", "Add file", TabSheet2);
  // No title yet, so there is nothing to add; add_single_titleChange() enables the button.
  add_single_file->setEnabled(false);
  reset_fields = push_button("reset_fields", "Reset all fields", TabSheet2);
  mb->addWidget(add_single_file);
  mb->addWidget(reset_fields);
  mb->addStretch();
  ml->addLayout(mb);
  ml->addStretch();

  // ---- waiting files ----
  auto* side = new QVBoxLayout;
  body->addLayout(side, 1);
  auto* overview_label = new QLabel(QStringLiteral("Files added overview:"), this);
  overview_label->setObjectName(QStringLiteral("Label1"));
  side->addWidget(overview_label);
  files_to_add_tree = new QTreeWidget(this);
  files_to_add_tree->setObjectName(QStringLiteral("files_to_add_tree"));
  files_to_add_tree->setHeaderHidden(true);
  side->addWidget(files_to_add_tree, 1);
  add_files_update = push_button("add_files_update", "Update files", this);
  add_files_update->setEnabled(false);
  adding_cancel = push_button("adding_cancel", "Cancel", this);
  auto* sb = new QHBoxLayout;
  sb->addWidget(add_files_update);
  sb->addWidget(adding_cancel);
  side->addLayout(sb);

  connect(reset_fields, &QPushButton::clicked, this, &Tadding_files::reset_fieldsClick);
  connect(add_single_title, &QLineEdit::textChanged, this, &Tadding_files::add_single_titleChange);
  // Name and path share one handler, since a change to either can make the file found or lost.
  connect(add_single_filename, &QLineEdit::textChanged, this, &Tadding_files::add_single_filenameChange);
  connect(add_single_path, &QLineEdit::textChanged, this, &Tadding_files::add_single_filenameChange);
  // Starts the clock that pump_due() reads, so the first pump comes at the earliest 20 ms after
  // the page is built.
  since_pump_.start();
}

// ---- fields ----

void Tadding_files::reset_fieldsClick() {
  for (QLineEdit* e : {add_single_title, add_single_filename, add_single_path, add_single_comment, add_single_size,
                       add_single_extension, add_single_crc32, add_single_sha1, add_single_md5})
    e->clear();
  // clear() signals a change only for a field that held text, so the button is set here as well,
  // whatever was in the title.
  add_single_file->setEnabled(false);
}

// A title is all that adding needs, and one of blanks alone counts as empty.
void Tadding_files::add_single_titleChange() {
  add_single_file->setEnabled(!add_single_title->text().trimmed().isEmpty());
}

// Looks for the typed file on disk and shows the green note if it is there. Path and name are
// joined with nothing between them, so the path has to end in its separator: "/films/" and "a.avi"
// give "/films/a.avi".
void Tadding_files::add_single_filenameChange() {
  if (add_single_path->text().trimmed().isEmpty()) return;
  // the path and the name as typed, blanks and all
  const std::filesystem::path p = platform::fs_path(field(add_single_path) + field(add_single_filename));
  // With an error code, a path that cannot be read counts as not found in place of throwing while
  // the user types.
  std::error_code ec;
  Label6->setVisible(std::filesystem::is_regular_file(p, ec));
}

// The values are filled in by position, so their order has to match the members of typed_fields.
typed_fields Tadding_files::typed() const {
  return {field(add_single_title),   field(add_single_filename), field(add_single_path),
          field(add_single_comment), field(add_single_size),     field(add_single_extension),
          field(add_single_crc32),   field(add_single_sha1),     field(add_single_md5)};
}

// ---- closing ----

void Tadding_files::adding_cancelClick() {
  // Both sets are zeroed directly. set_overall() and its like would reach only the set in use and
  // leave old values in the other.
  for (gradient_bar* b : {checksum_bar, file_bar, overall_bar}) b->set_value(0);
  for (TCGauge* g : {checksum_gauge, file_gauge, overall_gauge}) g->set_progress(0);
  // Blank headings also bring the column widths back to their starting point.
  set_header(QStringList(5, QString()));
  // Empties the cells but keeps headings and rows; the next line then sets the row count to the
  // heading and one row, as at the start.
  drop_grid->clearContents();
  set_grid_row_count(2);
  files_to_add_tree->clear();
  add_files_update->setEnabled(false);
  JvgPageControl1->setCurrentWidget(TabSheet1);
  reset_fieldsClick();
  hide();
}

// ---- the drop grid ----

void Tadding_files::adding_files1Resize() {
  // Every heading is shown whole, and so are the size and the checksums of any file: the
  // columns are at least as wide as a checksum of the widest digits; the grid scrolls when
  // they need more than its width.
  const QHeaderView* header = drop_grid->horizontalHeader();
  // Headings and cells can have different fonts and margins, so each is measured with its own.
  const QFontMetrics hm = header->fontMetrics();
  const int heading_margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const QFontMetrics cm = drop_grid->fontMetrics();
  // Cell text is drawn with the focus frame's margin and one pixel more on either side.
  const int cell_margins = 2 * (drop_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, drop_grid) + 1);
  // Digits may differ in width in a proportional font, so the widest of those allowed is picked,
  // and a sample made only of it is as wide as any value of that length.
  auto widest = [&cm](const char* digits) {
    QChar w;
    for (const char* d = digits; *d; ++d)
      if (cm.horizontalAdvance(QChar::fromLatin1(*d)) > cm.horizontalAdvance(w)) w = QChar::fromLatin1(*d);
    return w;
  };
  // Used for the CRC-32 and the SHA-1, which are shown in capitals. The SHA-1 sample is 20 pairs
  // with 19 blanks between them, 59 characters. The size column has room for 12 digits.
  const QChar upper = widest("0123456789ABCDEF");
  // a CRC-32 of eight digits, an MD5 of 32 lower-case digits, a SHA-1 of 20 pairs and blanks
  const QString samples[5] = {QString(), QString(12, widest("0123456789")), QString(8, upper),
                              QString(32, widest("0123456789abcdef")),
                              QStringList(20, QString(2, upper)).join(QLatin1Char(' '))};
  std::array<int, 5> least{};
  for (int c = 0; c < 5; ++c) {
    const QTableWidgetItem* it = drop_grid->horizontalHeaderItem(c);
    // A column without a heading item asks for no heading width.
    const int heading = it ? hm.horizontalAdvance(it->text()) + heading_margins : 0;
    const int cells = samples[c].isEmpty() ? 0 : cm.horizontalAdvance(samples[c]) + cell_margins;
    // The wider of heading and sample wins. Column 0 has no sample, so its heading alone sets its
    // least width.
    least[static_cast<std::size_t>(c)] = std::max(heading, cells);
  }
  const std::array<int, 5> w = drop_column_widths(drop_grid->width(), least);
  for (int c = 0; c < 5; ++c) drop_grid->setColumnWidth(c, w[static_cast<std::size_t>(c)]);
}

// The base class goes first, then the columns are fitted to the new width.
void Tadding_files::resizeEvent(QResizeEvent* e) {
  page_frame::resizeEvent(e);
  adding_files1Resize();
}

// New headings may need more room, so the widths are worked out again at once. set_cell() on row 0
// changes a heading without doing so.
void Tadding_files::set_header(const QStringList& texts) {
  drop_grid->setHorizontalHeaderLabels(texts);
  adding_files1Resize();
}

// Counts the heading as a row, so an empty table gives 1.
int Tadding_files::grid_row_count() const { return drop_grid->rowCount() + 1; }

// Takes the count with the heading included: 5 gives four table rows, and 1 or 0 gives none.
void Tadding_files::set_grid_row_count(int rows) { drop_grid->setRowCount(std::max(rows - 1, 0)); }

// Writes a heading for row 0 and a table cell for the others, adding rows as needed. With a count
// of 2, writing to row 3 raises the count to 4, that is three table rows, and fills table row 2.
void Tadding_files::set_cell(int row, int column, const QString& text) {
  if (row == 0) {
    if (auto* h = drop_grid->horizontalHeaderItem(column)) h->setText(text);
    return;
  }
  if (row >= grid_row_count()) set_grid_row_count(row + 1);
  auto* it = drop_grid->item(row - 1, column);
  // A cell never written to has no item. The new one belongs to the table once it is set.
  if (!it) {
    it = new QTableWidgetItem;
    drop_grid->setItem(row - 1, column, it);
  }
  it->setText(text);
}

// Reads by the same row numbers as set_cell(). A cell without an item, or a row beyond the end,
// gives an empty text.
QString Tadding_files::cell(int row, int column) const {
  if (row == 0) {
    auto* h = drop_grid->horizontalHeaderItem(column);
    return h ? h->text() : QString();
  }
  auto* it = drop_grid->item(row - 1, column);
  return it ? it->text() : QString();
}

// ---- progress displays ----

bool Tadding_files::bars_shown() const { return !overall_bar->isHidden(); }

// Maxima go to both sets, so the scale is right whichever of them is shown.
void Tadding_files::set_overall_maximum(long long m) {
  overall_bar->set_maximum(m);
  overall_gauge->set_maximum(m);
}
void Tadding_files::set_file_maximum(long long m) {
  file_bar->set_maximum(m);
  file_gauge->set_maximum(m);
}
void Tadding_files::set_checksum_maximum(long long m) {
  checksum_bar->set_maximum(m);
  checksum_gauge->set_maximum(m);
}
// Only the set in use gets the value, and overall() reads from that same set. bars_shown() goes by
// the bar's own hidden flag, not by whether it can be seen, so this also holds while another tab
// is in front or the page is hidden.
void Tadding_files::set_overall(long long v) {
  if (bars_shown())
    overall_bar->set_value(v);
  else
    overall_gauge->set_progress(v);
}
void Tadding_files::set_file(long long v) {
  if (bars_shown())
    file_bar->set_value(v);
  else
    file_gauge->set_progress(v);
}
void Tadding_files::set_checksum(long long v) {
  if (bars_shown())
    checksum_bar->set_value(v);
  else
    checksum_gauge->set_progress(v);
}
// Read from the set in use, like the values, so that a value and its maximum come from the same
// display.
long long Tadding_files::overall_maximum() const {
  return bars_shown() ? overall_bar->maximum() : overall_gauge->maximum();
}
long long Tadding_files::file_maximum() const { return bars_shown() ? file_bar->maximum() : file_gauge->maximum(); }
long long Tadding_files::checksum_maximum() const {
  return bars_shown() ? checksum_bar->maximum() : checksum_gauge->maximum();
}
long long Tadding_files::overall() const { return bars_shown() ? overall_bar->value() : overall_gauge->progress(); }
long long Tadding_files::file() const { return bars_shown() ? file_bar->value() : file_gauge->progress(); }
long long Tadding_files::checksum() const { return bars_shown() ? checksum_bar->value() : checksum_gauge->progress(); }

// True only if the page and the windows around it are shown, unlike the hidden flag that
// bars_shown() reads.
bool Tadding_files::frame_shown() const { return isVisible(); }
// Narrowed to int, so the position has to fit in one.
int Tadding_files::overall_position() const { return static_cast<int>(overall()); }
int Tadding_files::file_position() const { return static_cast<int>(file()); }

// The values are set first and the events handled afterwards, so a repaint made by the pump shows
// all three new positions together.
void Tadding_files::set_positions(int checksum_value, int overall_value, int file_value) {
  set_checksum(checksum_value);
  set_overall(overall_value);
  set_file(file_value);
  pump_events();
}

void Tadding_files::process_pending_messages() { pump_events(); }

// Goes through the same limit as the other pumps, so a call within 20 ms of the last pump paints
// nothing yet.
void Tadding_files::repaint_main_form() { pump_events(); }

// One clock serves all callers, so their calls together stay within the limit.
bool Tadding_files::pump_due() const { return since_pump_.elapsed() >= pump_interval_ms; }

void Tadding_files::pump_events() {
  // The form is disabled during a pass, so input is handled (and refused) without starting
  // anything, and paints and timers go on. Pumping at every block would cost more than the
  // hashing itself, so it happens at most every few milliseconds, whichever pass runs.
  if (!pump_due()) return;
  QApplication::processEvents();
  // Restarted after the events are handled, so the time they took does not count and the pass gets
  // a full 20 ms of work before the next pump.
  since_pump_.restart();
}

}  // namespace kelvbook
