// The main window and its small windows on a real X display with a window manager: where the
// main window comes back after the program ends and starts again, which buttons the small
// windows ask the manager for, and where the keys go once a list has opened.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTableView>
#include <QGuiApplication>
#include <QTimer>
#include <QScreen>
#include <QTest>

#include "kelvbook/platform/message_box.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/main_form/credits.h"
#include "kelvbook/ui/options/list_display_options.h"

extern char** environ;

namespace kelvbook::testing {
namespace {

// openbox on the test's own display, for the frames a user's desktop draws.
pid_t window_manager = -1;

bool manager_running() {
  // the manager names itself on the root window once it manages windows
  return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

// The rectangle on the screen of the window's frame as the X server has it now: the
// window's ancestor just below the root, with its border; the window itself while the manager
// has not reparented it. QWidget::frameGeometry() is no measure here: Qt works the frame out
// once after each configure event of the window and keeps it, and the manager goes on
// building its frame (created 1x1, then sized and moved) without telling the window, so a
// look taken halfway stays wrong.
QRect frame_on_server(const QWidget& w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return {};
  xcb_connection_t* c = x11->connection();
  xcb_window_t top = static_cast<xcb_window_t>(w.winId());
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
    if (!tree) return {};
    const bool at_root = tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (at_root) break;
    top = parent;
  }
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
  if (!g) return {};
  const int border = g->border_width;
  const QRect r(g->x, g->y, g->width + 2 * border, g->height + 2 * border);
  std::free(g);
  return r;
}

class WindowRestore : public form_test {
 protected:
  static void SetUpTestSuite() { start_manager(); }
  static void start_manager() {
    char a0[] = "openbox", a1[] = "--sm-disable";
    char* argv[] = {a0, a1, nullptr};
    if (posix_spawnp(&window_manager, "openbox", nullptr, nullptr, argv, environ) != 0) window_manager = -1;
  }
  static void TearDownTestSuite() {
    if (window_manager <= 0) return;
    kill(window_manager, SIGTERM);
    waitpid(window_manager, nullptr, 0);
    window_manager = -1;
  }
  void SetUp() override {
    ASSERT_GT(window_manager, 0) << "openbox could not be started";
    // On a busy machine the manager has been seen to end at once, not able to open the new
    // display: it is started once more then.
    bool restarted = false;
    const auto running = [&restarted] {
      if (manager_running()) return true;
      if (!restarted && window_manager > 0 && waitpid(window_manager, nullptr, WNOHANG) == window_manager) {
        restarted = true;
        start_manager();
      }
      return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(running, 10000)) << "openbox did not take the display";
    form_test::SetUp();
  }

  // Starts the program, waits until the manager has framed and placed its window, and gives
  // the frame's rectangle.
  QRect start_framed(QStringList arguments = {}) {
    TForm1& f = start(std::move(arguments));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QRect frame = frame_on_server(f);
          return frame != f.geometry() && frame.contains(f.geometry());
        },
        5000))
        << "no frame";
    // placing may take a few more steps of the manager: wait until the frame stands still
    QRect last;
    for (int still = 0; still < 5;) {
      QTest::qWait(40);
      const QRect now = frame_on_server(f);
      still = now == last ? still + 1 : 0;
      last = now;
    }
    return last;
  }

  void end_program() {
    bool ended = false;
    QObject::connect(&form(), &TForm1::program_ends, [&] { ended = true; });
    form().close();
    EXPECT_TRUE(ended);
    forms.reset();
  }
};

TEST_F(WindowRestore, TenRestartsKeepTheFrameWhereItWas) {
  write_bytes(root + "src/window.xml",
              "<window>\r\n\t<fullscreen>false</fullscreen>\r\n\t<height>560</height>\r\n\t<width>880</width>\r\n"
              "\t<top>120</top>\r\n\t<left>140</left>\r\n</window>\r\n");
  std::vector<QRect> frames;
  for (int run = 0; run < 10; ++run) {
    frames.push_back(start_framed());
    if (run == 9) {
      // the whole screen, frame and all, for a look by eye
      const char* dir = std::getenv("TEST_BINARY_DIR");
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(std::string(dir ? dir : ".") +
                                                                                  "/window_after_ten_restarts.png"));
    }
    end_program();
  }
  for (int run = 1; run < 10; ++run) EXPECT_EQ(frames[run], frames[0]) << "start " << run + 1;
  EXPECT_NE(read_bytes(root + "src/window.xml").find("<height>560</height>\r\n\t<width>880</width>"), std::string::npos);
  // the frame stands where the stored content rectangle puts it
  EXPECT_LE(frames[0].top(), 120);
  EXPECT_GE(frames[0].top(), 0);
}

TEST_F(WindowRestore, AStoredPositionOffEveryScreenComesBackOntoOne) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const char* place : {"<top>-3000</top>\r\n\t<left>5000</left>", "<top>2000</top>\r\n\t<left>100</left>",
                            "<top>100</top>\r\n\t<left>-2000</left>"}) {
    SCOPED_TRACE(place);
    write_bytes(root + "src/window.xml", std::string("<window>\r\n\t<height>560</height>\r\n\t<width>880</width>\r\n\t") +
                                             place + "\r\n</window>\r\n");
    const QRect frame = start_framed();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    EXPECT_EQ(form().size(), QSize(880, 560));
    end_program();
  }
}

// The functions and decorations a window asks for in _MOTIF_WM_HINTS, "functions decorations"
// as xprop prints them, or an empty text while the property is not written.
std::string motif_hints(const QWidget* w) {
  const std::string command = "xprop -id " + std::to_string(w->winId()) + " _MOTIF_WM_HINTS 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// Motif bits: functions minimise 0x8, maximise 0x10, close 0x20; decorations minimise 0x20,
// maximise 0x40.
void expect_close_button_only(const QWidget* w) {
  const std::string hints = motif_hints(w);
  unsigned long flags = 0, functions = 0, decorations = 0;
  ASSERT_EQ(std::sscanf(hints.c_str(), "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = %lx, %lx, %lx", &flags, &functions,
                        &decorations),
            3)
      << hints;
  EXPECT_EQ(flags & 0x3u, 0x3u) << hints;  // both fields are meant
  EXPECT_EQ(functions & 0x38u, 0x20u) << hints;
  EXPECT_EQ(decorations & 0x60u, 0u) << hints;
}

void save_screen(const char* name) {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(std::string(dir ? dir : ".") + "/" + name));
}

// The options window, the about box and the message boxes, under the same manager.
class SmallWindows : public WindowRestore {};

TEST_F(SmallWindows, AskForACloseButtonOnly) {
  TForm1& f = start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const std::pair<const char*, QWidget*> windows[] = {{"options", controls_of(f).display_options},
                                                      {"about", controls_of(f).about}};
  for (const auto& [name, w] : windows) {
    SCOPED_TRACE(name);
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(200);
    expect_close_button_only(w);
    save_screen((std::string("buttons_") + name + ".png").c_str());
    w->close();
  }
  // a real message box of each kind, looked at while it waits for its answer
  platform::box_queue::enable(false);
  const std::pair<const char*, void (*)(QWidget*)> boxes[] = {
      {"warning", [](QWidget* p) { platform::show_warning(p, "A warning"); }},
      {"question", [](QWidget* p) { (void)platform::ask_ok_no(p, "A question?"); }},
      {"captioned", [](QWidget* p) { platform::show_captioned(p, "A text", "A reason"); }},
  };
  for (const auto& [name, show] : boxes) {
    SCOPED_TRACE(name);
    bool looked = false;
    QTimer::singleShot(0, [&, name = name] {
      QWidget* box = nullptr;
      if (!QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 5000)) return;
      if (!QTest::qWaitForWindowExposed(box)) return;
      QTest::qWait(200);
      expect_close_button_only(box);
      save_screen((std::string("buttons_box_") + name + ".png").c_str());
      looked = true;
      box->close();
    });
    show(&f);
    EXPECT_TRUE(looked);
  }
  platform::box_queue::enable(true);
}

// After a list opened the main window is the active one again: the progress dialog shown while
// the list was read does not stay the window that takes the keys once it is gone.
TEST_F(SmallWindows, AfterAListOpensTheMainWindowIsActiveAgain) {
  series_list list;
  for (int i = 0; i < 5; ++i) list.push_back(series("Series " + std::to_string(i)));
  const std::string path = make_list("five.ostrig", list);
  start_framed();
  TForm1& f = form();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ASSERT_TRUE(f.read_list_file(path));
  ASSERT_NE(controls_of(f).JvProgressDialog1, nullptr);  // it was shown
  EXPECT_TRUE(controls_of(f).JvProgressDialog1->isHidden());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }, 5000))
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  settle(&f);
  save_screen("keyboard_after_opening.png");
  end_program();
}


// The user's mouse and keys: xdotool sends real pointer and key events to the X server, which
// gives the keys to the window the manager has focused.
int xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t p = -1;
  if (posix_spawnp(&p, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(p, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void click_on(const QWidget* w, const QRect& local) {
  const QPoint at = w->mapToGlobal(local.center());
  ASSERT_EQ(xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())}), 0);
  ASSERT_EQ(xdotool({"click", "1"}), 0);
}

// Opens a menu of the menu bar, or a submenu, with a click on its entry, as a user does.
void click_menu_entry(QWidget* owner, QAction* entry) {
  if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
    click_on(bar, bar->actionGeometry(entry));
  } else {
    auto* menu = qobject_cast<QMenu*>(owner);
    ASSERT_NE(menu, nullptr);
    click_on(menu, menu->actionGeometry(entry));
  }
}

// The ways a user opens a list: named on the command line, chosen in File > Open, picked from
// File > Recent.
enum class opening { command_line, file_open, recent };

class KeysAfterOpening : public WindowRestore, public ::testing::WithParamInterface<opening> {
 protected:
  void open_menu(QWidget* owner, QAction* entry) {
    QMenu* menu = entry->menu();
    ASSERT_NE(menu, nullptr);
    // a click the manager takes while it is still placing a window is tried once more
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
      ASSERT_NO_FATAL_FAILURE(click_menu_entry(owner, entry));
      open = QTest::qWaitFor([&] { return menu->isVisible(); }, 2000);
    }
    ASSERT_TRUE(open) << menu->objectName().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  }
};

TEST_P(KeysAfterOpening, TheListGridTakesTheKeys) {
  series_list list;
  for (const char* t : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) list.push_back(series(t));
  const std::string path = make_list("five.ostrig", list);
  const opening road = GetParam();
  if (road == opening::recent)
    write_bytes(root + "src/recent.xml", "<recent>\r\n<file>" + path + "</file>\r\n</recent>\r\n");
  start_framed(road == opening::command_line ? QStringList{QString::fromStdString(path)} : QStringList{});
  TForm1& f = form();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  auto* bar = f.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  if (road == opening::file_open) {
    // the real file dialog: the user types the path and presses Enter
    platform::file_dialog_queue::enable(false);
    bool typed = false;
    QTimer dialog_watch;
    QObject::connect(&dialog_watch, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (typed || !dialog || !dialog->isActiveWindow()) return;
      typed = true;
      xdotool({"type", "--delay", "20", path});
      xdotool({"key", "Return"});
    });
    dialog_watch.start(50);
    open_menu(bar, f.findChild<QMenu*>(QStringLiteral("File1"))->menuAction());
    ASSERT_NO_FATAL_FAILURE(click_menu_entry(f.findChild<QMenu*>(QStringLiteral("File1")), action("Open1")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.list_file_name() == path; }, 20000)) << "the list did not open";
    platform::file_dialog_queue::enable(true);
    EXPECT_TRUE(typed);
  } else if (road == opening::recent) {
    QMenu* file = f.findChild<QMenu*>(QStringLiteral("File1"));
    open_menu(bar, file->menuAction());
    open_menu(file, f.findChild<QMenu*>(QStringLiteral("Recent1"))->menuAction());
    ASSERT_NO_FATAL_FAILURE(click_menu_entry(f.findChild<QMenu*>(QStringLiteral("Recent1")), action("N11")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.list_file_name() == path; }, 20000)) << "the list did not open";
  }
  ASSERT_EQ(f.list_file_name(), path);
  auto* grid = f.findChild<QTableView*>(QStringLiteral("JvDrawGrid1"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isVisible());
  // what the window system still had to say about the read is said; then the user presses Down
  QTest::qWait(500);
  EXPECT_EQ(grid->currentIndex().row(), 0);
  ASSERT_EQ(xdotool({"key", "Down"}), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == 1; }, 3000))
      << "the key reached " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no control")
      << "; active window "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
  settle(&f);
  QTest::qWait(100);  // drawn on the server
  save_screen(("keys_after_opening_" + std::to_string(static_cast<int>(road)) + ".png").c_str());
  end_program();
}

INSTANTIATE_TEST_SUITE_P(Roads, KeysAfterOpening,
                         ::testing::Values(opening::command_line, opening::file_open, opening::recent),
                         [](const ::testing::TestParamInfo<opening>& i) {
                           switch (i.param) {
                             case opening::command_line: return std::string("CommandLine");
                             case opening::file_open: return std::string("FileOpen");
                             case opening::recent: return std::string("Recent");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace kelvbook::testing
