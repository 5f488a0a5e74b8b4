// The editor's render window on an X display: the device presents its frames
// into the window's own GL context, and they show on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "saver/app/app_state.h"
#include "saver/app/gl_render_widget.h"
#include "saver/app/scene_app.h"
#include "tests/support/qt_test_application.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

TEST(RenderWindow, FramesShowOnTheScreen) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run on a display of their own";
  TempEnv env;
  TheAppState() = AppState();
  {
    GlRenderWidget window;
    window.setGeometry(40, 40, 240, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CSceneApp app;
    app.Hooks().background_color = [](float* r, float* g, float* b) {
      *r = 0.0f, *g = 0.5f, *b = 1.0f;
    };
    app.m_renderWindow = &window;
    ASSERT_EQ(app.CreateWindowAndDevice(), S_OK);
    // The display is shared with the other window tests: a window of theirs may lie over this
    // one for a moment, so the frame is drawn and looked at again (raised) until it shows.
    auto showsTheClearColour = [](const QImage& shot) {
      const QRgb p = shot.pixel(200, 140);
      return std::abs(qRed(p) - 0) <= 2 && std::abs(qGreen(p) - 128) <= 2 &&
             std::abs(qBlue(p) - 255) <= 2;
    };
    QImage shot;
    for (int attempt = 0; attempt < 40; ++attempt) {
      window.raise();
      for (int i = 0; i < 5; ++i) {
        QTest::qWait(30);
        app.RenderFrame();
      }
      QApplication::processEvents();
      const QPoint origin = window.mapToGlobal(QPoint(0, 0));
      shot = QGuiApplication::primaryScreen()
                 ->grabWindow(0, origin.x(), origin.y(), 240, 160)
                 .toImage();
      if (showsTheClearColour(shot)) break;
    }
    const char* dir = std::getenv("TEST_BINARY_DIR");
    shot.save(QString::fromUtf8(dir ? dir : ".") + "/render_window_screen.png");
    const QRgb p = shot.pixel(200, 140);
    EXPECT_NEAR(qRed(p), 0, 2);
    EXPECT_NEAR(qGreen(p), 128, 2);
    EXPECT_NEAR(qBlue(p), 255, 2);
    app.ShutdownScene();
  }
}

}  // namespace
