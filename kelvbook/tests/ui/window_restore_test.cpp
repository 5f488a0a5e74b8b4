// The main window on a real X display with a window manager: where it comes back after the
// program ends and starts again.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "kelvbook/tests/ui/form_fixture.h"

extern char** environ;

namespace kelvbook::testing {
namespace {

// openbox on the test's own display, for the frames a user's desktop draws.
pid_t window_manager = -1;

bool manager_running() {
  // the manager names itself on the root window once it manages windows
  return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

class WindowRestore : public form_test {
 protected:
  static void SetUpTestSuite() {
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
    ASSERT_TRUE(QTest::qWaitFor(manager_running, 10000)) << "openbox did not take the display";
    form_test::SetUp();
  }

  // Starts the program, waits until the manager has framed and placed its window, and gives
  // the frame's rectangle.
  QRect start_framed() {
    TForm1& f = start();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.frameGeometry() != f.geometry(); }, 5000)) << "no frame";
    // placing may take a few more configure events: wait until the frame stands still
    QRect last;
    for (int still = 0; still < 5;) {
      QTest::qWait(40);
      still = f.frameGeometry() == last ? still + 1 : 0;
      last = f.frameGeometry();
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

}  // namespace
}  // namespace kelvbook::testing
