// The lending utility on its own: its page, the list owner and nothing else. What it stores
// goes into the open list, and its holder is told once per stored lending.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/lending/lending_utility.h"
#include "kelvbook/ui/list_view/series_list_owner.h"

namespace kelvbook {
namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so both are static. The
// object is created on the first call and shared by the tests.
QApplication& app() {
  static int argc = 1;
  static char arg0[] = "kelvbook_lending_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// "Ann" is the borrower only when lent is true; no return date is set in either case.
object series(const std::string& title, bool lent) {
  object o;
  o.set_title(title);
  o.set_group("G");
  lendings l;
  l.lent = lent;
  l.to = lent ? "Ann" : "";
  o.set_lending(l);
  return o;
}

QStringList texts(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i)
    out << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? "+" : "-");
  return out;
}

// Wires a list owner, a page and the utility together without the main form. The told counter
// records how often the utility reports a stored lending.
class LendingUtility : public ::testing::Test {
 protected:
  LendingUtility() {
    // The list is filled before open(), so the page starts with Alpha lent and Beta at home.
    owner.replace({series("Alpha", true), series("Beta", false)});
    QObject::connect(&utility, &lending_utility::list_changed, [this] { ++told; });
    utility.open();
  }
  // Brings the tab of the given list to the front first, because the utility's buttons have to act
  // on the list the user is looking at.
  void select(QListWidget* l, int row) {
    page.pages->setCurrentWidget(l == page.list_lent ? page.TabSheet1 : page.TabSheet2);
    l->setCurrentRow(row);
  }

  // Members are built in the order written, so the application exists before the page widget. The
  // utility comes after the owner and page it works on and is destroyed before them.
  QApplication& application = app();  // before any widget
  series_list_owner owner;
  Tlending page{nullptr};
  lending_utility utility{owner, page};
  int told = 0;
};

TEST_F(LendingUtility, ApplyAndClearChangeTheListAndTellTheHolderOnce) {
  EXPECT_FALSE(page.isHidden());
  EXPECT_EQ(texts(page.list_all), (QStringList{"Alpha - [g]+", "Beta - [g]-"}));
  EXPECT_EQ(texts(page.list_lent), (QStringList{"Alpha - [g]+"}));

  select(page.list_all, 1);
  QTest::keyClicks(page.JvEdit1, "Cy");
  ASSERT_TRUE(page.JvXPButton1->isEnabled());
  QTest::mouseClick(page.JvXPButton1, Qt::LeftButton);
  // The expected count is exact: a second signal for the same Apply would fail here, not just a
  // missing one.
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(owner.list()[1].lending().lent);
  EXPECT_EQ(owner.list()[1].lending().to, "Cy");
  EXPECT_EQ(texts(page.list_lent), (QStringList{"Alpha - [g]+", "Beta - [g]+"}));

  select(page.list_lent, 0);
  EXPECT_EQ(page.JvEdit1->text(), QStringLiteral("Ann"));
  QTest::mouseClick(page.JvXPButton3, Qt::LeftButton);
  EXPECT_EQ(told, 2);
  // Row 0 of the lent list is Alpha, so its lending ends while Beta's, stored a moment ago, stays.
  EXPECT_FALSE(owner.list()[0].lending().lent);
  EXPECT_EQ(texts(page.list_lent), (QStringList{"Beta - [g]+"}));
}

TEST_F(LendingUtility, NothingChosenStoresNothingAndAChangedListRefillsTheOpenPage) {
  page.JvEdit1->setText("x");
  // The name alone is not enough: with no row chosen the handler must leave the list alone and
  // send no signal.
  utility.JvXPButton1Click();
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(owner.list()[1].lending().lent);

  // a change made elsewhere: the open page follows, its entry emptied
  select(page.list_all, 0);
  // Removes the series directly at the owner. The page refills itself from the owner's change, but
  // told stays 0, because the signal is meant for lendings stored through the utility.
  owner.remove(0);
  EXPECT_EQ(texts(page.list_all), (QStringList{"Beta - [g]-"}));
  EXPECT_EQ(page.list_lent->count(), 0);
  EXPECT_TRUE(page.JvEdit1->text().isEmpty());
  EXPECT_FALSE(page.JvXPButton1->isEnabled());
  EXPECT_EQ(told, 0);

  // closed, it is filled again when it opens
  QTest::mouseClick(page.JvXPButton2, Qt::LeftButton);
  EXPECT_TRUE(page.isHidden());
  owner.add(series("Gamma", true));
  // The hidden page is not refilled: it still shows one entry although the owner now holds Beta
  // and Gamma. open() then catches up.
  EXPECT_EQ(page.list_all->count(), 1);
  utility.open();
  EXPECT_EQ(texts(page.list_lent), (QStringList{"Gamma - [g]+"}));
}

}  // namespace
}  // namespace kelvbook
