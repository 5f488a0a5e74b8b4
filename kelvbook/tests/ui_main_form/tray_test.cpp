#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/main_form/program_forms.h"

extern char** environ;

namespace kelvbook::testing {
namespace {

pid_t spawn(std::vector<std::string> args, posix_spawn_file_actions_t* fa = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t p = -1;
  if (posix_spawnp(&p, argv[0], fa, nullptr, argv.data(), environ) != 0) return -1;
  return p;
}

void stop(pid_t& p) {
  if (p <= 0) return;
  kill(p, SIGTERM);
  waitpid(p, nullptr, 0);
  p = -1;
}

// An X server of the test's own with a notification area on it.
struct tray_desktop {
  pid_t xvfb = -1, trayer = -1;
  std::string error;

  void start() {
    int fds[2];
    if (pipe(fds) != 0) return void(error = "pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    xvfb = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, &fa);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (xvfb <= 0) return void(error = "Xvfb could not be started");
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return void(error = "Xvfb gave no display");
    setenv("DISPLAY", (":" + number).c_str(), 1);
    trayer = spawn(
        {"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100", "--height", "24"});
    if (trayer <= 0) error = "trayer could not be started";
  }
  void stop_all() {
    stop(trayer);
    stop(xvfb);
  }
};

tray_desktop* desktop = nullptr;

class Tray : public form_test {
 protected:
  static void SetUpTestSuite() {
    desktop = new tray_desktop;
    desktop->start();
  }
  static void TearDownTestSuite() {
    desktop->stop_all();
    delete desktop;
  }
  void SetUp() override {
    ASSERT_TRUE(desktop->error.empty()) << desktop->error;
    form_test::SetUp();
    TForm1::set_tray_check([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
        << "the notification area did not come up";
  }
};

TEST_F(Tray, CloseHidesToTheTrayAndTheIconBringsTheWindowBack) {
  TForm1& f = start();
  controls_of(f).display_options->minimize->setChecked(true);
  for (int round = 0; round < 2; ++round) {
    f.close();
    EXPECT_TRUE(f.isHidden());
    ASSERT_NE(controls_of(f).tray_icon, nullptr);
    EXPECT_TRUE(controls_of(f).tray_icon->isVisible());
    emit controls_of(f).tray_icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(controls_of(f).tray_icon, nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(root + "src/options.xml"));
}

// What an X tool prints, or "" when it cannot be run.
std::string tool_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST_F(Tray, TheProgramsIconIsOnItsWindowAndInTheTray) {
  set_up_application();
  ASSERT_FALSE(QApplication::windowIcon().isNull());
  TForm1& f = start();
  // the window carries it for the window manager and the task bar: the X server has the
  // picture's width and height first
  settle(&f);
  const std::string icon = tool_output("xprop -id " + std::to_string(f.winId()) +
                                       " -notype -len 16 -f _NET_WM_ICON 32c ' $0 x $1' _NET_WM_ICON");
  EXPECT_NE(icon.find("_NET_WM_ICON 256 x 256"), std::string::npos) << icon;
  controls_of(f).display_options->minimize->setChecked(true);
  f.close();
  ASSERT_NE(controls_of(f).tray_icon, nullptr);
  EXPECT_EQ(controls_of(f).tray_icon->icon().cacheKey(), QApplication::windowIcon().cacheKey());
  // the notification area at the top right, for a look by eye
  QTest::qWait(500);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string shot = std::string(dir ? dir : ".") + "/tray_icon.png";
  EXPECT_EQ(std::system(("import -window root -crop 160x40+864+0 " + shot).c_str()), 0);
}

// The mouse as the user moves it: xdotool sends real pointer events to the X server.
int xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  pid_t p = spawn(all);
  if (p <= 0) return -1;
  int status = 0;
  waitpid(p, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Tray, ADoubleClickOnTheIconShowsTheWindowAndRemovesTheIcon) {
  TForm1& f = start();
  controls_of(f).display_options->minimize->setChecked(true);
  f.close();
  ASSERT_TRUE(f.isHidden());
  ASSERT_NE(controls_of(f).tray_icon, nullptr);
  QPointer<QSystemTrayIcon> icon = controls_of(f).tray_icon;
  // the icon's own window, embedded in the notification area; the pointer goes to its middle
  QWidget* icon_window = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0) icon_window = w;
        return icon_window != nullptr;
      },
      5000))
      << "the icon did not appear in the notification area";
  std::vector<QSystemTrayIcon::ActivationReason> reasons;
  QObject::connect(icon, &QSystemTrayIcon::activated,
                   [&](QSystemTrayIcon::ActivationReason r) { reasons.push_back(r); });
  // One click alone does nothing. The tray host may still be embedding and placing the icon
  // when it first shows, so a click that reaches nothing is tried again once the pointer is
  // over the icon's window where it now stands (each try waits longer than the double-click
  // time, so two tries never make a double click).
  bool reached = false;
  for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(icon_window));
    ASSERT_EQ(xdotool({"mousemove", "--sync", "--window", std::to_string(icon_window->winId()),
                       std::to_string(icon_window->width() / 2), std::to_string(icon_window->height() / 2)}),
              0);
    ASSERT_EQ(xdotool({"click", "1"}), 0);
    reached = QTest::qWaitFor([&] { return !reasons.empty(); }, 3000);
  }
  ASSERT_TRUE(reached) << "the click did not reach the icon";
  QTest::qWait(QApplication::doubleClickInterval() + 100);  // a wait that nothing happens
  EXPECT_TRUE(f.isHidden());
  // A loaded machine can hold xdotool back between the two clicks for longer than the
  // double-click time; the user then clicks twice again, and so does the test (two single
  // clicks change nothing, as shown above).
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    ASSERT_EQ(xdotool({"click", "--repeat", "2", "--delay", "60", "1"}), 0);
    shown = QTest::qWaitFor([&] { return f.isVisible(); }, 3000);
  }
  EXPECT_TRUE(shown) << "the double click did not show the window";
  EXPECT_NE(std::find(reasons.begin(), reasons.end(), QSystemTrayIcon::DoubleClick), reasons.end());
  EXPECT_EQ(controls_of(f).tray_icon, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return icon.isNull(); }, 2000)) << "the tray icon was not removed";
}

TEST_F(Tray, MenuEntriesRestoreShowOptionsAndExit) {
  TForm1& f = start();
  controls_of(f).display_options->minimize->setChecked(true);
  f.close();
  ASSERT_NE(controls_of(f).tray_icon, nullptr);
  QMenu* menu = controls_of(f).tray_icon->contextMenu();
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* a : menu->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(entries, (QStringList{"Restore", "Show options", "-", "Exit"}));
  // Show options: the dialog opens, the main window stays hidden
  controls_of(f).Showoptions1->trigger();
  EXPECT_TRUE(controls_of(f).display_options->isVisible());
  EXPECT_TRUE(f.isHidden());
  controls_of(f).display_options->close();
  controls_of(f).Restore1->trigger();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(controls_of(f).tray_icon, nullptr);
  f.close();
  bool ended = false;
  QObject::connect(&f, &TForm1::program_ends, [&] { ended = true; });
  controls_of(f).Exit2->trigger();
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace kelvbook::testing
