// A device presenting into a real Qt window (needs a display: runs under Xvfb).
#include <gtest/gtest.h>

#include <vector>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include "com_ptr.h"
#include "d3d8.h"
#include "qt_present_window.h"
#include "qt_test_application.h"

namespace {

const auto* const kApp = AddQtTestApplication<QGuiApplication>();

// Records two pixels of what Present put into the window, just before the swap.
class RecordingWindow : public QtPresentWindow {
 public:
  void SwapBuffers() override {
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, DefaultFramebuffer());
    shown.clear();
    for (int y : {46, 0}) {
      unsigned char px[4] = {};
      gl->glReadPixels(10, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
      shown.push_back(static_cast<unsigned>(px[0]) | px[1] << 8 | px[2] << 16 |
                      static_cast<unsigned>(px[3]) << 24);
    }
    QtPresentWindow::SwapBuffers();
  }
  std::vector<unsigned> shown;
};

TEST(PresentWindowTest, PresentShowsTheBackBufferTheRightWayUp) {
  RecordingWindow window;
  window.resize(64, 48);
  window.show();
  ASSERT_TRUE(WaitUntilExposed(&window));

  Direct3DResetSystemConfig();
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_UNKNOWN;  // the desktop format
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.hDeviceWindow = &window;
  ComPtr<IDirect3DDevice8> dev;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3D_OK);
  // A zero size takes the window's client size.
  EXPECT_EQ(pp.BackBufferWidth, 64u);
  EXPECT_EQ(pp.BackBufferHeight, 48u);
  EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);

  // Top half red, bottom half blue.
  D3DRECT top = {0, 0, 64, 24};
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff0000ff, 1.0f, 0);
  dev->Clear(1, &top, D3DCLEAR_TARGET, 0xffff0000, 1.0f, 0);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  // What was blitted into the window before the swap, top row at GL's last row.
  ASSERT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[0], 255u << 24 | 255u) << std::hex << window.shown[0];  // top: red
  EXPECT_EQ(window.shown[1], 255u << 24 | 255u << 16)
      << std::hex << window.shown[1];  // bottom: blue
  // The device cursor is drawn over the presented picture at its hot spot.
  ComPtr<IDirect3DSurface8> cursor;
  ASSERT_EQ(dev->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, cursor.out()), D3D_OK);
  D3DLOCKED_RECT lr;
  cursor->LockRect(&lr, nullptr, 0);
  for (int i = 0; i < 16; ++i) reinterpret_cast<D3DCOLOR*>(lr.pBits)[i] = 0xff00ff00;
  cursor->UnlockRect();
  EXPECT_EQ(dev->SetCursorProperties(4, 0, cursor), D3DERR_INVALIDCALL);  // hot spot outside
  ASSERT_EQ(dev->SetCursorProperties(2, 2, cursor), D3D_OK);
  cursor.reset();
  dev->SetCursorPosition(12, 2, 0);  // covers x 10..13, y 0..3
  EXPECT_EQ(dev->ShowCursor(TRUE), FALSE);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[0], 255u << 24 | 255u << 8)
      << std::hex << window.shown[0];  // top: the green cursor
  EXPECT_EQ(window.shown[1], 255u << 24 | 255u << 16) << std::hex << window.shown[1];
  EXPECT_EQ(dev->ShowCursor(FALSE), TRUE);

  // The device still draws after Qt's context use.
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0), D3D_OK);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  EXPECT_EQ(dev.reset(), 0u);
}

}  // namespace
