// The contrast (gamma) of the tank goes through the device's final pass: the picture a
// window is shown changes, the back buffer and the display's ramp do not.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include "tests/support/com_ptr.h"
#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "tests/support/offscreen_device.h"
#include "render/device/qt_present_window.h"
#include "tests/support/qt_test_application.h"
#include "saver/tank/tank_key_actions.h"

namespace {

const auto* const kApp = AddQtTestApplication<QGuiApplication>();

// Keeps the red channel of one pixel of what Present put into the window.
class RecordingWindow : public QtPresentWindow {
 public:
  void SwapBuffers() override {
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, DefaultFramebuffer());
    unsigned char px[4] = {};
    gl->glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    shown = px[0];
    QtPresentWindow::SwapBuffers();
  }
  int shown = -1;
};

TEST(TankGammaWindowTest, ContrastScalesThePresentedPictureOnly) {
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
  pp.BackBufferFormat = D3DFMT_UNKNOWN;
  pp.hDeviceWindow = &window;
  ComPtr<IDirect3DDevice8> dev;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3D_OK);
  TheEngineContext().device = dev.get();

  // factor, red of the back buffer, red shown
  const struct {
    float factor;
    int expected;
  } cases[] = {{1.0f, 100}, {0.5f, 50}, {2.0f, 200}, {3.0f, 255}, {0.0f, 0}};
  for (const auto& c : cases) {
    SetGammaFactor(c.factor);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff646464u, 1.0f, 0);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_NEAR(window.shown, c.expected, 1) << "factor " << c.factor;
  }
  D3DGAMMARAMP ramp{};
  dev->GetGammaRamp(&ramp);
  EXPECT_EQ(ramp.red[100], 0);  // the last factor, 0
  SetGammaFactor(1.0f);
  dev->GetGammaRamp(&ramp);
  EXPECT_EQ(ramp.green[255], 255 * 256);

  // The back buffer keeps the colour as drawn.
  ComPtr<IDirect3DSurface8> back;
  ASSERT_EQ(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, back.out()), D3D_OK);
  SetGammaFactor(0.5f);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff646464u, 1.0f, 0);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ((static_cast<const D3DCOLOR*>(lr.pBits)[0] >> 16) & 0xff, 100u);
  back->UnlockRect();
  back.reset();

  TheEngineContext().device = nullptr;
  SetGammaFactor(0.5f);  // without a device: nothing
  EXPECT_EQ(dev.reset(), 0u);
}

}  // namespace
