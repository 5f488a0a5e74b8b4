// The framework on the OpenGL device (an off-screen EGL device: the test window is
// a plain widget the device does not present into).
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>

#include "render/framework/framework_hooks.h"
#include "tests/support/offscreen_device.h"
#include "render/framework/render_framework.h"

namespace {

// Clears the back buffer to a colour that changes with each drawn frame.
class ClearingFramework : public CRenderFramework {
 public:
  int draws = 0;
  int resets = 0;
  HRESULT ResetDeviceResources() override {
    ++resets;
    return S_OK;
  }
  HRESULT DrawFrame() override {
    ++draws;
    if (FAILED(m_device->BeginScene())) return S_OK;
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Colour(), 1.0f, 0);
    m_device->EndScene();
    return S_OK;
  }
  D3DCOLOR Colour() const { return draws % 2 ? 0xFF204080u : 0xFF80C010u; }
};

// The colour of the back buffer's first pixel, as 0xAARRGGBB.
D3DCOLOR FirstPixel(IDirect3DDevice8* device) {
  ComPtr<IDirect3DSurface8> surface;
  if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, surface.out())) || !surface)
    return 0;
  const Rgba p = PixelOf(surface, 0, 0);
  return D3DCOLOR(p.a) << 24 | D3DCOLOR(p.r) << 16 | D3DCOLOR(p.g) << 8 | D3DCOLOR(p.b);
}

bool Near(D3DCOLOR a, D3DCOLOR b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
      return false;
  }
  return true;
}

class FrameworkGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    framework::SetMessageBoxFn(
        [this](const std::string&, const std::string& text) { boxes.push_back(text); });
    framework::SetRequestSaverExitFn([] {});
    window.resize(320, 240);
    window.show();
    fw = std::make_unique<ClearingFramework>();
    fw->Clock().SetSource(time);
    fw->m_renderWindow = &window;
  }
  void TearDown() override {
    fw.reset();
    framework::ResetHooks();
  }
  void Frame() {
    time->Advance(0.02);
    ASSERT_EQ(fw->RenderFrame(), S_OK);
  }

  std::vector<std::string> boxes;
  std::shared_ptr<framework::ManualTimeSource> time =
      std::make_shared<framework::ManualTimeSource>();
  QWidget window;
  std::unique_ptr<ClearingFramework> fw;
};

}  // namespace

TEST_F(FrameworkGlTest, DrawsSurvivesALostDeviceAndSwitchesToFullscreen) {
  ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(fw->m_backBufferDesc.Width, 320u);
  EXPECT_EQ(fw->m_backBufferDesc.Height, 240u);
  EXPECT_EQ(fw->m_deviceStats.substr(0, 16), "HAL (pure hw vp)");

  Frame();
  EXPECT_EQ(fw->draws, 1);
  EXPECT_TRUE(Near(FirstPixel(fw->m_device), 0xFF204080u)) << std::hex << FirstPixel(fw->m_device);

  fw->m_device->SignalDeviceLost(2);
  Frame();
  Frame();
  EXPECT_EQ(fw->draws, 1);  // lost: nothing drawn
  const int resetsBefore = fw->resets;
  Frame();  // not reset yet: the framework resets the device
  EXPECT_EQ(fw->resets, resetsBefore + 1);
  Frame();
  EXPECT_EQ(fw->draws, 2);
  EXPECT_TRUE(Near(FirstPixel(fw->m_device), 0xFF80C010u)) << std::hex << FirstPixel(fw->m_device);

  ASSERT_EQ(fw->SwitchFullscreen(), S_OK);
  EXPECT_FALSE(fw->m_windowed);
  EXPECT_EQ(fw->m_backBufferDesc.Width, 1280u);
  EXPECT_EQ(fw->m_backBufferDesc.Height, 960u);
  Frame();
  EXPECT_EQ(fw->draws, 3);

  fw->m_device->FailNextReset(E_OUTOFMEMORY);
  EXPECT_EQ(fw->SwitchFullscreen(), S_OK);  // the failed reset falls back to a new windowed device
  EXPECT_TRUE(fw->m_windowed);
  ASSERT_EQ(boxes.size(), 0u);
  Frame();
  EXPECT_EQ(fw->draws, 4);
}
