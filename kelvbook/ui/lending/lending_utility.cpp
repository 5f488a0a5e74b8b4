/*
 * Connects the lending page to the open list. Choosing a row loads that series' lending into the
 * fields, an edit enables Apply, and Apply or Clear sends a new value through store() to the list
 * owner. Rows find their series by a stored position, which holds only until the list changes, so
 * a visible page is refilled after each change. Filling the fields from code also counts as an
 * edit, so Apply has to be disabled after it.
 */
#include "kelvbook/ui/lending/lending_utility.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include "kelvbook/document/text_helpers.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/list_view/series_list_owner.h"

namespace kelvbook {

namespace {

// An entry carries the position of its series at the time the lists were filled, so
// that two series with the same text stay apart.
constexpr int series_position_role = Qt::UserRole;

// The constructor adds the item to the list, which then owns it. Call this with the list's signals
// blocked: each setter below would otherwise emit itemChanged and run check_toggled() on a
// half-built entry.
QListWidgetItem* lending_entry(QListWidget* list, const std::string& text, std::size_t position) {
  auto* it = new QListWidgetItem(platform::from_cp1252(text), list);
  it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  it->setCheckState(Qt::Checked);
  it->setData(series_position_role, static_cast<qulonglong>(position));
  return it;
}

std::string entry_text(const object& o) { return o.get_title() + " - [" + cp1252_lower(o.get_group()) + "]"; }

}  // namespace

lending_utility::lending_utility(series_list_owner& list, Tlending& page, QObject* parent)
    : QObject(parent), list_(list), page_(page) {
  Tlending* l = &page_;
  connect(l->JvXPButton1, &QPushButton::clicked, this, &lending_utility::JvXPButton1Click);
  connect(l->JvXPButton3, &QPushButton::clicked, this, &lending_utility::JvXPButton3Click);
  connect(l->JvXPButton2, &QPushButton::clicked, this, &lending_utility::JvXPToolButton1Click);
  connect(l->JvXPToolButton1, &QToolButton::clicked, this, &lending_utility::JvXPToolButton1Click);
  connect(l->list_lent, &QListWidget::currentRowChanged, this, [this] { list_lentClick(); });
  connect(l->list_all, &QListWidget::currentRowChanged, this, [this] { list_allClick(); });
  connect(l->list_lent, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { check_toggled(it); });
  connect(l->list_all, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { check_toggled(it); });
  // These three signals also fire when code sets the fields, unlike clicked on setReturn, which
  // setChecked() does not emit.
  connect(l->JvEdit1, &QLineEdit::textChanged, this, &lending_utility::Memo1Change);
  connect(l->date1, &QDateEdit::dateChanged, this, &lending_utility::Memo1Change);
  connect(l->Memo1, &QPlainTextEdit::textChanged, this, &lending_utility::Memo1Change);
  connect(l->setReturn, &QCheckBox::clicked, this, &lending_utility::Memo1Change);
  // Every change of the list may move series: entries filled before would name other
  // series. A hidden utility is filled when it opens.
  list_.follow(this, [this] {
    // isHidden() is true only for a page hidden itself; one that is merely out of sight inside a
    // hidden parent is still refilled.
    if (page_.isHidden()) return;
    fill_lending_lists();
    reset_fields();
    page_.JvXPButton1->setEnabled(false);
  });
}

void lending_utility::open() {
  page_.open_page();
  fill_lending_lists();
}

void lending_utility::fill_lending_lists() {
  Tlending* l = &page_;
  // Clearing and filling would otherwise emit currentRowChanged and itemChanged and run the
  // handlers in the middle of the work. The views still update, since the models' own signals are
  // not blocked.
  const QSignalBlocker b1(l->list_lent), b2(l->list_all);
  l->list_lent->clear();
  l->list_all->clear();
  const series_list& series = list_.list();
  for (std::size_t i = 0; i < series.size(); ++i) {
    const object& o = series[i];
    std::string text = entry_text(o);
    // Each series gets a row in list_all, and a lent one gets a second row in list_lent with the
    // same position. Of three series with only the second lent, list_all carries 0, 1 and 2, and
    // list_lent has one row carrying 1.
    QListWidgetItem* it = lending_entry(l->list_all, text, i);
    if (o.lending().lent)
      lending_entry(l->list_lent, text, i);
    else
      it->setCheckState(Qt::Unchecked);
  }
  // With no current row, target() finds no series, so Apply and Clear do nothing until the user
  // chooses one.
  l->list_lent->setCurrentRow(-1);
  l->list_all->setCurrentRow(-1);
}

// Emptying the fields can run Memo1Change() and enable Apply, so each caller disables Apply
// afterwards.
void lending_utility::reset_fields() {
  Tlending* l = &page_;
  l->JvEdit1->clear();
  l->date1->setDate(QDate::currentDate());
  l->setReturn->setChecked(false);
  l->Memo1->clear();
  l->JvXPButton3->setEnabled(false);
}

// The entry the user made current, by mouse, keys or the overdue alert: a mouse press makes
// the row current before it selects it, so the selection cannot be waited for here.
std::optional<std::size_t> lending_utility::series_of(QListWidget* list) const {
  QListWidgetItem* it = list->currentItem();
  if (!it) return std::nullopt;
  std::size_t k = it->data(series_position_role).toULongLong();
  // Catches a position past the end, such as 5 in a list of 5. That a smaller position still names
  // the same series rests on refilling the lists after each change.
  if (k >= list_.list().size()) return std::nullopt;
  return k;
}

// With only_lent, a series that is not lent leaves the fields empty and Clear disabled, ready for
// a new lending to be typed in.
void lending_utility::show_entry(QListWidget* list, bool only_lent) {
  Tlending* l = &page_;
  reset_fields();
  const series_list& series = list_.list();
  if (std::optional<std::size_t> k = series_of(list); k && (series[*k].lending().lent || !only_lent)) {
    const lendings& d = series[*k].lending();
    l->JvEdit1->setText(platform::from_cp1252(d.to));
    if (d.has_return_date) {
      QDate date(d.return_year, d.return_month, d.return_day);
      // A stored date that does not exist, such as 31 February, leaves today's date from
      // reset_fields() in place.
      if (date.isValid()) l->date1->setDate(date);
    } else {
      l->setReturn->setChecked(true);
    }
    QStringList lines;
    for (const std::string& c : d.comments) lines << platform::from_cp1252(c);
    l->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    l->JvXPButton3->setEnabled(true);
  }
  // Must come last, because setting the fields above has enabled Apply.
  l->JvXPButton1->setEnabled(false);
}

void lending_utility::list_lentClick() { show_entry(page_.list_lent, false); }
void lending_utility::list_allClick() { show_entry(page_.list_all, true); }

void lending_utility::check_toggled(QListWidgetItem* it) {
  // the marks only show which series are lent
  QListWidget* list = it->listWidget();
  // Setting the mark back emits itemChanged, which would call this slot again.
  const QSignalBlocker b(list);
  std::size_t k = it->data(series_position_role).toULongLong();
  const series_list& series = list_.list();
  // Rows of list_lent stay checked. In list_all the series itself decides, and a position past the
  // end counts as not lent.
  bool lent = list == page_.list_lent || (k < series.size() && series[k].lending().lent);
  it->setCheckState(lent ? Qt::Checked : Qt::Unchecked);
}

void lending_utility::Memo1Change() { page_.JvXPButton1->setEnabled(true); }

// Each list keeps its own current row; the tab in front decides which one counts.
std::optional<std::size_t> lending_utility::target() const {
  const Tlending* l = &page_;
  return series_of(l->pages->currentWidget() == l->TabSheet1 ? l->list_lent : l->list_all);
}

// The function given to change() holds value by reference, so it relies on being run before
// change() returns.
void lending_utility::store(std::size_t series, const lendings& value) {
  // the lending lists follow the change
  list_.change(series, [&value](object& o) { o.set_lending(value); });
  reset_fields();
  page_.JvXPButton1->setEnabled(false);
  emit list_changed();
}

void lending_utility::JvXPButton1Click() {
  Tlending* l = &page_;
  std::optional<std::size_t> k = target();
  if (!k) return;
  lendings value;
  value.lent = true;
  value.to = platform::to_cp1252(l->JvEdit1->text());
  // With "No return date" checked, the date members keep the defaults of lendings and the date
  // shown is ignored.
  if (!l->setReturn->isChecked()) {
    QDate d = l->date1->date();
    value.has_return_date = true;
    value.return_day = d.day();
    value.return_month = d.month();
    value.return_year = d.year();
  }
  QString memo = l->Memo1->toPlainText();
  // Splitting an empty text would give one empty comment, so it is skipped. Blank lines inside a
  // text are kept: "a", a blank line and "b" give three comments, which show_entry() joins again.
  if (!memo.isEmpty())
    for (const QString& line : memo.split(QLatin1Char('\n'))) value.comments.push_back(platform::to_cp1252(line));
  store(*k, value);
}

void lending_utility::JvXPButton3Click() {
  // A default lendings replaces the whole entry, so borrower, date and comments go together.
  if (std::optional<std::size_t> k = target()) store(*k, lendings{});
}

// Closing stores nothing; edits that were not applied do not reach the list.
void lending_utility::JvXPToolButton1Click() { page_.hide(); }

}  // namespace kelvbook
