// The about box, the start screen and the tip of the day on the real windows.
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "kelvbook/tests/ui_intake/intake_fixture.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/ui/main_form/credits.h"
#include "kelvbook/ui/main_form/home.h"
#include "kelvbook/ui/widgets/link_label.h"
#include "kelvbook/ui/main_form/tip_window.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {

class AboutAndStart : public form_test {
 protected:
  void TearDown() override {
    platform::set_web_opener({});
    form_test::TearDown();
  }
  // Records the addresses the desktop is asked to open.
  void record_openings() {
    platform::set_web_opener([this](const QUrl& u) {
      opened.push_back(u.toString());
      return true;
    });
  }
  void activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w->window(); }, 2000));
    QCoreApplication::processEvents();  // the activation's own events
  }

  std::vector<QString> opened;
};

TEST_F(AboutAndStart, AboutBoxDisablesTheMainFormUntilItCloses) {
  record_openings();
  TForm1& f = start();
  action("About1")->trigger();
  Tabout& a = *controls_of(f).about;
  EXPECT_TRUE(a.isVisible());
  EXPECT_TRUE(a.isWindow());
  EXPECT_EQ(a.size(), QSize(347, 312));
  EXPECT_FALSE(f.isEnabled());
  EXPECT_FALSE(f.menuBar()->isEnabled());
  EXPECT_TRUE(a.JvXPButton1->isEnabled());
  QTest::mouseClick(a.JvXPButton1, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QString::fromStdString(a.donation_web_page));
  a.close();
  EXPECT_TRUE(f.isEnabled());
  EXPECT_TRUE(f.menuBar()->isEnabled());
}

TEST_F(AboutAndStart, StartScreenShowsTheLogoBannerAndTheMakersLink) {
  record_openings();
  TForm1& f = start();
  Tinit_screen& s = *controls_of(f).init_screen1;
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.JvImage1->size(), QSize(115, 116));
  EXPECT_EQ(s.JvImage2->size(), QSize(495, 75));
  EXPECT_FALSE(s.JvImage1->pixmap().isNull());
  EXPECT_EQ(s.Label1->text(), QString());
  // the banner keeps to the top right, the small line to the bottom right
  EXPECT_EQ(s.JvImage2->geometry().right(), s.width() - 9);
  EXPECT_EQ(s.JvLabel2->geometry().bottom(), s.height() - 9);
  QTest::mouseClick(s.JvLabel1, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QString::fromStdString(s.maker_web_page));
}

TEST_F(AboutAndStart, TipsOpenOnceAtTheFirstActivationWhenTheSettingsAskForIt) {
  write_bytes(root + "src/options.xml", "<options>\r\n\t<tip>true</tip>\r\n</options>\r\n");
  TForm1& f = start();
  activate(&f);
  ASSERT_TRUE(QTest::qWaitFor([this] { return tip_windows == 1; }, 3000));
  EXPECT_FALSE(f.show_tips());
  // going to another window and back does not open it again
  activate(controls_of(f).display_options);
  activate(&f);
  QTest::qWait(50);  // a wait that nothing happens: no second tip window may open
  EXPECT_EQ(tip_windows, 1);
  EXPECT_TRUE(f.settings().options().tip);
}

TEST_F(AboutAndStart, AListNamedOnTheCommandLineIsOpenWhenTheTipShows) {
  write_bytes(root + "src/options.xml", "<options>\r\n\t<tip>true</tip>\r\n</options>\r\n");
  const std::string list = make_list("start.ostrig", {series("Alpha")});
  // notes what the user sees behind the tip window as it appears
  struct tip_watch : QObject {
    TForm1* form = nullptr;
    int shown = 0;
    bool list_open = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && qobject_cast<tip_window*>(o)) ++shown, list_open = form->list_open();
      return false;
    }
  } watch;
  answer_tip_windows();
  forms = std::make_unique<program_forms>(startup_setup{root, {QString::fromStdString(list)}});
  watch.form = forms->Form1.get();
  qApp->installEventFilter(&watch);
  forms->Form1->show();
  // the window manager activates the window before it has been drawn
  forms->Form1->FormActivate();
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(watch.shown, 1);
  EXPECT_TRUE(watch.list_open);
  EXPECT_EQ(forms->Form1->series_list().size(), 1u);
}

TEST_F(AboutAndStart, TheTipWindowsOwnBoxSwitchesTheOptionOff) {
  write_bytes(root + "src/options.xml", "<options>\r\n\t<tip>true</tip>\r\n</options>\r\n");
  keep_tips_on = false;
  TForm1& f = start();
  activate(&f);
  ASSERT_TRUE(QTest::qWaitFor([this] { return tip_windows == 1; }, 3000));
  EXPECT_FALSE(f.settings().options().tip);
  f.Options1Click();
  EXPECT_FALSE(controls_of(f).display_options->tips->isChecked());
  controls_of(f).display_options->close();
}

TEST_F(AboutAndStart, NoTipsWithoutTheSetting) {
  write_bytes(root + "src/options.xml", "<options>\r\n\t<tip>false</tip>\r\n</options>\r\n");
  TForm1& f = start();
  activate(&f);
  QTest::qWait(50);  // a wait that nothing happens: no tip window may open
  EXPECT_EQ(tip_windows, 0);
  f.Options1Click();
  EXPECT_FALSE(controls_of(f).display_options->tips->isChecked());
  controls_of(f).display_options->close();
}

}  // namespace
