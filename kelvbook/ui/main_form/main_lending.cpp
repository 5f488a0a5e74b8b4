// The lending utility's commands on the main form.
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "kelvbook/document/text_helpers.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

namespace {

// An entry carries the position of its series at the time the lists were filled, so
// that two series with the same text stay apart.
constexpr int series_position_role = Qt::UserRole;

QListWidgetItem* lending_entry(QListWidget* list, const std::string& text, std::size_t position) {
  auto* it = new QListWidgetItem(platform::from_cp1252(text), list);
  it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  it->setCheckState(Qt::Checked);
  it->setData(series_position_role, static_cast<qulonglong>(position));
  return it;
}

std::string entry_text(const object& o) { return o.get_title() + " - [" + cp1252_lower(o.get_group()) + "]"; }

}  // namespace

void TForm1::connect_lending() {
  Tlending* l = lending1;
  connect(l->JvXPButton1, &QPushButton::clicked, this, &TForm1::lending1JvXPButton1Click);
  connect(l->JvXPButton3, &QPushButton::clicked, this, &TForm1::lending1JvXPButton3Click);
  connect(l->JvXPButton2, &QPushButton::clicked, this, &TForm1::lending1JvXPToolButton1Click);
  connect(l->JvXPToolButton1, &QToolButton::clicked, this, &TForm1::lending1JvXPToolButton1Click);
  connect(l->list_lent, &QListWidget::currentRowChanged, this, [this] { lending1list_lentClick(); });
  connect(l->list_all, &QListWidget::currentRowChanged, this, [this] { lending1list_allClick(); });
  connect(l->list_lent, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { lending_check_toggled(it); });
  connect(l->list_all, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { lending_check_toggled(it); });
  connect(l->JvEdit1, &QLineEdit::textChanged, this, &TForm1::lending1Memo1Change);
  connect(l->date1, &QDateEdit::dateChanged, this, &TForm1::lending1Memo1Change);
  connect(l->Memo1, &QPlainTextEdit::textChanged, this, &TForm1::lending1Memo1Change);
  connect(l->setReturn, &QCheckBox::clicked, this, &TForm1::lending1Memo1Change);
  // Every change of the list may move series: entries filled before would name other
  // series. A hidden utility is filled when it opens.
  series_owner_.follow(this, [this] {
    if (lending1->isHidden()) return;
    fill_lending_lists();
    lending_reset_fields();
    lending1->JvXPButton1->setEnabled(false);
  });
}

void TForm1::Lendingutility1Click() {
  if (!list_open_) return;
  lending1->open_page();
  fill_lending_lists();
}

void TForm1::JvDesktopAlert1MessageClick() {
  Lendingutility1Click();
  JvDesktopAlert1->hide();
}

void TForm1::fill_lending_lists() {
  Tlending* l = lending1;
  const QSignalBlocker b1(l->list_lent), b2(l->list_all);
  l->list_lent->clear();
  l->list_all->clear();
  for (std::size_t i = 0; i < series_list().size(); ++i) {
    const object& o = series_list()[i];
    std::string text = entry_text(o);
    QListWidgetItem* it = lending_entry(l->list_all, text, i);
    if (o.lending().lent)
      lending_entry(l->list_lent, text, i);
    else
      it->setCheckState(Qt::Unchecked);
  }
  l->list_lent->setCurrentRow(-1);
  l->list_all->setCurrentRow(-1);
}

void TForm1::lending_reset_fields() {
  Tlending* l = lending1;
  l->JvEdit1->clear();
  l->date1->setDate(QDate::currentDate());
  l->setReturn->setChecked(false);
  l->Memo1->clear();
  l->JvXPButton3->setEnabled(false);
}

// The entry the user made current, by mouse, keys or the overdue alert: a mouse press makes
// the row current before it selects it, so the selection cannot be waited for here.
std::optional<std::size_t> TForm1::lending_series(QListWidget* list) {
  QListWidgetItem* it = list->currentItem();
  if (!it) return std::nullopt;
  std::size_t k = it->data(series_position_role).toULongLong();
  if (k >= series_list().size()) return std::nullopt;
  return k;
}

void TForm1::lending_show(QListWidget* list, bool only_lent) {
  Tlending* l = lending1;
  lending_reset_fields();
  if (std::optional<std::size_t> k = lending_series(list); k && (series_list()[*k].lending().lent || !only_lent)) {
    const lendings& d = series_list()[*k].lending();
    l->JvEdit1->setText(platform::from_cp1252(d.to));
    if (d.has_return_date) {
      QDate date(d.return_year, d.return_month, d.return_day);
      if (date.isValid()) l->date1->setDate(date);
    } else {
      l->setReturn->setChecked(true);
    }
    QStringList lines;
    for (const std::string& c : d.comments) lines << platform::from_cp1252(c);
    l->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    l->JvXPButton3->setEnabled(true);
  }
  l->JvXPButton1->setEnabled(false);
}

void TForm1::lending1list_lentClick() { lending_show(lending1->list_lent, false); }
void TForm1::lending1list_allClick() { lending_show(lending1->list_all, true); }

void TForm1::lending_check_toggled(QListWidgetItem* it) {
  // the marks only show which series are lent
  QListWidget* list = it->listWidget();
  const QSignalBlocker b(list);
  std::size_t k = it->data(series_position_role).toULongLong();
  bool lent = list == lending1->list_lent || (k < series_list().size() && series_list()[k].lending().lent);
  it->setCheckState(lent ? Qt::Checked : Qt::Unchecked);
}

void TForm1::lending1Memo1Change() { lending1->JvXPButton1->setEnabled(true); }

std::optional<std::size_t> TForm1::lending_target() {
  Tlending* l = lending1;
  return lending_series(l->pages->currentWidget() == l->TabSheet1 ? l->list_lent : l->list_all);
}

void TForm1::lending_store(std::size_t series, const lendings& value) {
  // the lending lists follow the change
  series_owner_.change(series, [&value](object& o) { o.set_lending(value); });
  lending_reset_fields();
  lending1->JvXPButton1->setEnabled(false);
  commands_list_changed();
  list_modified_ = true;
}

void TForm1::lending1JvXPButton1Click() {
  Tlending* l = lending1;
  std::optional<std::size_t> k = lending_target();
  if (!k) return;
  lendings value;
  value.lent = true;
  value.to = platform::to_cp1252(l->JvEdit1->text());
  if (!l->setReturn->isChecked()) {
    QDate d = l->date1->date();
    value.has_return_date = true;
    value.return_day = d.day();
    value.return_month = d.month();
    value.return_year = d.year();
  }
  QString memo = l->Memo1->toPlainText();
  if (!memo.isEmpty())
    for (const QString& line : memo.split(QLatin1Char('\n'))) value.comments.push_back(platform::to_cp1252(line));
  lending_store(*k, value);
}

void TForm1::lending1JvXPButton3Click() {
  if (std::optional<std::size_t> k = lending_target()) lending_store(*k, lendings{});
}

void TForm1::lending1JvXPToolButton1Click() { lending1->hide(); }

}  // namespace kelvbook
