// A device presenting into a real Qt window (needs a display: runs under Xvfb).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include "tests/support/com_ptr.h"
#include "render/device/d3d8.h"
#include "tests/support/offscreen_device.h"
#include "render/device/qt_present_window.h"
#include "tests/support/qt_test_application.h"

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

// Shows two windows side by side and a device made with the first; the back buffer
// is red above blue.
class TwoWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_.setPosition(0, 0);
    second_.setPosition(100, 0);
    for (RecordingWindow* w : {&first_, &second_}) {
      w->resize(64, 48);
      w->show();
      ASSERT_TRUE(WaitUntilExposed(w));
    }
    Direct3DResetSystemConfig();
    d3d_ = ComPtr<IDirect3D8>(Direct3DCreate8(D3D_SDK_VERSION));
    ASSERT_NE(d3d_, nullptr);
    pp_.Windowed = TRUE;
    pp_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp_.BackBufferFormat = D3DFMT_UNKNOWN;
    pp_.hDeviceWindow = &first_;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, &first_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &pp_, dev_.out()),
              D3D_OK);
    Draw();
  }
  void TearDown() override {
    if (dev_) {
      EXPECT_EQ(dev_.reset(), 0u);
    }
  }
  void Draw() {
    D3DRECT top = {0, 0, 64, 24};
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.0f, 0);
    dev_->Clear(1, &top, D3DCLEAR_TARGET, 0xffff0000, 1.0f, 0);
  }
  // A green 4 x 4 cursor with its hot spot at (2, 2), shown at (12, 2): it covers x 10 ... 13,
  // y 0 ... 3.
  void ShowGreenCursor() {
    ComPtr<IDirect3DSurface8> cursor;
    ASSERT_EQ(dev_->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, cursor.out()), D3D_OK);
    D3DLOCKED_RECT lr;
    cursor->LockRect(&lr, nullptr, 0);
    for (int i = 0; i < 16; ++i) reinterpret_cast<D3DCOLOR*>(lr.pBits)[i] = 0xff00ff00;
    cursor->UnlockRect();
    ASSERT_EQ(dev_->SetCursorProperties(2, 2, cursor), D3D_OK);
    dev_->SetCursorPosition(12, 2, 0);
    dev_->ShowCursor(TRUE);
  }
  // What the window showed at its last swap: top red, bottom blue.
  static bool ShowsThePicture(const RecordingWindow& w) {
    return w.shown.size() == 2 && w.shown[0] == (255u << 24 | 255u) &&
           w.shown[1] == (255u << 24 | 255u << 16);
  }

  RecordingWindow first_, second_;
  ComPtr<IDirect3D8> d3d_;
  ComPtr<IDirect3DDevice8> dev_;
  D3DPRESENT_PARAMETERS pp_{};
};

TEST_F(TwoWindowsTest, PresentIntoAnotherWindowShowsThePicture) {
  ASSERT_EQ(dev_->Present(nullptr, nullptr, &second_, nullptr), D3D_OK);
  EXPECT_TRUE(ShowsThePicture(second_));
  EXPECT_TRUE(first_.shown.empty());
  // The device still draws and presents into its own window afterwards.
  Draw();
  ASSERT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(ShowsThePicture(first_));
  // The cursor shows in the other window too.
  ShowGreenCursor();
  ASSERT_EQ(dev_->Present(nullptr, nullptr, &second_, nullptr), D3D_OK);
  ASSERT_EQ(second_.shown.size(), 2u);
  EXPECT_EQ(second_.shown[0], 255u << 24 | 255u << 8) << std::hex << second_.shown[0];
  EXPECT_EQ(second_.shown[1], 255u << 24 | 255u << 16) << std::hex << second_.shown[1];
}

TEST_F(TwoWindowsTest, ResetOntoANewWindowPresentsThere) {
  pp_.hDeviceWindow = &second_;
  ASSERT_EQ(dev_->Reset(&pp_), D3D_OK);
  Draw();
  ASSERT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(ShowsThePicture(second_));
  EXPECT_TRUE(first_.shown.empty());
  // And back onto the first one.
  pp_.hDeviceWindow = &first_;
  ASSERT_EQ(dev_->Reset(&pp_), D3D_OK);
  second_.shown.clear();
  Draw();
  ASSERT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(ShowsThePicture(first_));
  EXPECT_TRUE(second_.shown.empty());
}

// The driver as one that refuses every shader source handed to it.
PFNGLSHADERSOURCEPROC g_driverShaderSource = nullptr;
void EPOXY_CALLSPEC RefusedShaderSource(GLuint shader, GLsizei, const GLchar* const*, const GLint*) {
  const char* broken = "#version 330 core\nvoid main() { undeclared_name; }";
  g_driverShaderSource(shader, 1, &broken, nullptr);
}

std::vector<std::string> g_warnings;
void CaptureWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
  g_warnings.push_back(message.toStdString());
}

TEST_F(TwoWindowsTest, WithoutTheirProgramsTheRampAndTheCursorLeaveThePictureAsDrawn) {
  // An inverting ramp and a cursor over the top half: both are drawn by programs of their own.
  D3DGAMMARAMP ramp{};
  for (int i = 0; i < 256; ++i)
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>((255 - i) * 257);
  dev_->SetGammaRamp(0, &ramp);
  ShowGreenCursor();
  // The first call through epoxy's pointer puts the driver's function in its place (Qt's
  // headers hide the short names here).
  const GLuint probe = epoxy_glCreateShader(GL_VERTEX_SHADER);
  const char* empty = "";
  epoxy_glShaderSource(probe, 1, &empty, nullptr);
  epoxy_glDeleteShader(probe);
  g_driverShaderSource = epoxy_glShaderSource;
  epoxy_glShaderSource = RefusedShaderSource;
  g_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(CaptureWarning);
  const HRESULT presented = dev_->Present(nullptr, nullptr, nullptr, nullptr);
  qInstallMessageHandler(previous);
  epoxy_glShaderSource = g_driverShaderSource;

  EXPECT_EQ(presented, D3D_OK);
  // Both failures are told once, with the step and the driver's words.
  ASSERT_EQ(g_warnings.size(), 2u);
  for (const std::string& w : g_warnings) {
    EXPECT_TRUE(w.rfind("gamma shader build failed: vertex: ", 0) == 0 ||
                w.rfind("cursor shader build failed: vertex: ", 0) == 0)
        << w;
    EXPECT_NE(w.find("undeclared_name"), std::string::npos) << w;
  }
  // The picture shows as drawn, neither through the ramp nor left out; no cursor over it.
  EXPECT_TRUE(ShowsThePicture(first_)) << std::hex << first_.shown[0] << " " << first_.shown[1];
  // A later frame asks no more.
  Draw();
  g_warnings.clear();
  qInstallMessageHandler(CaptureWarning);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  qInstallMessageHandler(previous);
  EXPECT_TRUE(g_warnings.empty());
  EXPECT_TRUE(ShowsThePicture(first_));
}

TEST(PresentOffscreenTest, AnOffscreenDeviceRefusesToPresentIntoAWindow) {
  RecordingWindow window;
  window.resize(64, 48);
  window.show();
  ASSERT_TRUE(WaitUntilExposed(&window));
  OffscreenDevice d = CreateOffscreenDevice(64, 48);
  ASSERT_EQ(d.result, D3D_OK);
  EXPECT_EQ(d.device->Present(nullptr, nullptr, &window, nullptr), D3DERR_INVALIDCALL);
  EXPECT_TRUE(window.shown.empty());
}

}  // namespace
