/*
 * Lays out the lending page: two tabbed lists of series on the left and the fields of one lending
 * entry on the right. It only creates the controls and their starting state and connects no
 * signals; lending_utility fills the lists and reacts to the controls through the public pointers.
 */
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/widgets/named_widget.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvbook {

namespace {

// Both lists take one row at a time, because the fields beside them show the entry of a single
// series. The check marks come with the items, not from the list.
QListWidget* check_list(QWidget* parent, const char* name) {
  auto* l = named(new QListWidget(parent), name);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  return l;
}

}  // namespace

Tlending::Tlending(QWidget* parent) : page_frame(QStringLiteral("lending1"), parent) {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  label1 = named(new QLabel(QStringLiteral("Lending utility"), this), "label1");
  // The title is sized from the label's own font, so it follows the application's font: 9 points
  // become 18.
  QFont big = label1->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  label1->setFont(big);
  JvXPToolButton1 = named(new QToolButton(this), "JvXPToolButton1");
  JvXPToolButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  JvXPToolButton1->setToolTip(QStringLiteral("Return to list display"));
  JvXPToolButton1->setAutoRaise(true);
  top->addWidget(label1, 1);
  top->addWidget(JvXPToolButton1);
  outer->addLayout(top);

  auto* body = new QHBoxLayout;
  pages = named(new QTabWidget(this), "pages");
  TabSheet1 = named(new QWidget(pages), "TabSheet1");
  TabSheet2 = named(new QWidget(pages), "TabSheet2");
  list_lent = check_list(TabSheet1, "list_lent");
  list_all = check_list(TabSheet2, "list_all");
  (new QVBoxLayout(TabSheet1))->addWidget(list_lent);
  (new QVBoxLayout(TabSheet2))->addWidget(list_all);
  pages->addTab(TabSheet1, QStringLiteral(" Lent series "));
  pages->addTab(TabSheet2, QStringLiteral(" All series "));
  // The tab added first would otherwise be in front. The choice matters beyond looks, since
  // lending_utility takes its series from the list on the current tab.
  pages->setCurrentWidget(TabSheet2);
  body->addWidget(pages, 3);

  auto* fields = new QGridLayout;
  JvLabel1 = named(new QLabel(QStringLiteral("To:"), this), "JvLabel1");
  JvEdit1 = named(new QLineEdit(this), "JvEdit1");
  JvLabel2 = named(new QLabel(QStringLiteral("Until"), this), "JvLabel2");
  // A QDateEdit left to itself starts in the year 2000; today is also what lending_utility sets
  // when it empties the fields.
  date1 = named(new QDateEdit(QDate::currentDate(), this), "date1");
  date1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  date1->setCalendarPopup(true);
  JvLabel3 = named(new QLabel(QStringLiteral("No return date"), this), "JvLabel3");
  setReturn = named(new QCheckBox(this), "setReturn");
  JvLabel4 = named(new QLabel(QStringLiteral("Comments"), this), "JvLabel4");
  Memo1 = named(new QPlainTextEdit(this), "Memo1");
  JvXPButton1 = named(new QPushButton(QStringLiteral("Apply changes"), this), "JvXPButton1");
  JvXPButton3 = named(new QPushButton(QStringLiteral("Clear entry, series returned"), this), "JvXPButton3");
  JvXPButton2 = named(new QPushButton(QStringLiteral("Close"), this), "JvXPButton2");
  // Nothing is chosen or edited yet. Apply is enabled by a change to a field, Clear by choosing a
  // series that is lent.
  JvXPButton1->setEnabled(false);
  JvXPButton3->setEnabled(false);
  fields->addWidget(JvLabel1, 0, 0);
  fields->addWidget(JvEdit1, 0, 1, 1, 2);
  fields->addWidget(JvLabel2, 1, 0);
  fields->addWidget(date1, 1, 1);
  // The check box has no text of its own; its caption is the separate JvLabel3. The pair shares
  // column 2 of the date's row, which is why the fields above and below span columns 1 and 2.
  auto* no_date = new QHBoxLayout;
  no_date->addWidget(setReturn);
  no_date->addWidget(JvLabel3, 1);
  fields->addLayout(no_date, 1, 2);
  fields->addWidget(JvLabel4, 2, 0, Qt::AlignTop);
  fields->addWidget(Memo1, 2, 1, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(JvXPButton1);
  buttons->addWidget(JvXPButton3);
  buttons->addWidget(JvXPButton2);
  fields->addLayout(buttons, 3, 1, 1, 2);
  // The comments row takes all spare height, so the other rows keep their natural size.
  fields->setRowStretch(2, 1);
  body->addLayout(fields, 2);
  outer->addLayout(body, 1);
}

}  // namespace kelvbook
