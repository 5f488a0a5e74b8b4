// GL errors reach the error handler, and running out of memory while making a
// resource gives Direct3D's out-of-memory answer with nothing left behind.
#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/render_device/device_fixture.h"
#include "render/device/gl_check.h"

namespace {

// Global because the handler is a plain function with no room for test state. It outlives a test,
// so it is cleared before watching starts.
std::vector<std::pair<std::string, unsigned>> g_seen;
void Record(const char* where, unsigned error) { g_seen.emplace_back(where, error); }

class DeviceErrorsTest : public DeviceTest {
 protected:
  // Puts the old handler back before the device goes, so errors raised while it is torn down reach
  // the program's own handler. If Watch was not called there is nothing to restore.
  void TearDown() override {
    if (previous_) SetGlErrorHandler(previous_);
    DeviceTest::TearDown();
  }
  // Call it once per test: a second call would save Record as the handler to go back to.
  void Watch() { previous_ = SetGlErrorHandler(Record); }
  GlErrorHandler previous_ = nullptr;  // the test program's own handler fails tests
};

#ifdef PELAGOR_GL_CHECKS
// The bad call goes straight to GL, which only sets its error flag. The device finds the flag at
// the end of its next call, so the report names Clear and not the bind.
TEST_F(DeviceErrorsTest, AGlErrorIsReportedWithTheCallThatFoundIt) {
  g_seen.clear();
  Watch();
  // A texture name nobody made: GL_INVALID_OPERATION on the device's context.
  glBindTexture(GL_TEXTURE_2D, 0x7fffffffu);
  // The caller still gets success; the error travels through the handler alone.
  EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].first, "Clear");
  EXPECT_EQ(g_seen[0].second, unsigned{GL_INVALID_OPERATION});
  // The flag was cleared: the next call is quiet.
  EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(g_seen.size(), 1u);
}
#endif

TEST_F(DeviceErrorsTest, RunningOutOfVideoMemoryFailsTheCreation) {
  struct Case {
    const char* name;
    // The out pointer is untyped so that one table can hold creators of different interfaces.
    std::function<HRESULT(IDirect3DDevice8*, void**)> create;
  };
  const Case cases[] = {
      {"texture",
       [](IDirect3DDevice8* d, void** out) {
         // Zero levels asks for the full chain, here seven from 64 down to 1, so the failure
         // strikes a resource with several images.
         return d->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                 reinterpret_cast<IDirect3DTexture8**>(out));
       }},
      {"render-target texture",
       [](IDirect3DDevice8* d, void** out) {
         return d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                 reinterpret_cast<IDirect3DTexture8**>(out));
       }},
      {"cube texture",
       [](IDirect3DDevice8* d, void** out) {
         return d->CreateCubeTexture(16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     reinterpret_cast<IDirect3DCubeTexture8**>(out));
       }},
      {"vertex buffer",
       [](IDirect3DDevice8* d, void** out) {
         return d->CreateVertexBuffer(3 * 32, 0, 0x112, D3DPOOL_MANAGED,
                                      reinterpret_cast<IDirect3DVertexBuffer8**>(out));
       }},
      {"index buffer",
       [](IDirect3DDevice8* d, void** out) {
         return d->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                     reinterpret_cast<IDirect3DIndexBuffer8**>(out));
       }},
      {"render target",
       [](IDirect3DDevice8* d, void** out) {
         return d->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, FALSE,
                                      reinterpret_cast<IDirect3DSurface8**>(out));
       }},
      {"depth surface",
       [](IDirect3DDevice8* d, void** out) {
         return d->CreateDepthStencilSurface(32, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                             reinterpret_cast<IDirect3DSurface8**>(out));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not null, so the check below proves that the failed creation cleared it.
    void* made = reinterpret_cast<void*>(1);
    // Arms a single failure, which the next creation must use up; otherwise the second one below
    // would fail as well.
    SimulateGlOutOfMemoryOnce();
    EXPECT_EQ(c.create(dev_, &made), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(made, nullptr);
    // Nothing was kept: the device holds only the fixture's reference.
    EXPECT_EQ(dev_->AddRef(), 2u);
    dev_->Release();
    // And the next creation works.
    ASSERT_EQ(c.create(dev_, &made), D3D_OK);
    ASSERT_NE(made, nullptr);
    // Held through the common base interface, so one line releases any of these kinds at the end
    // of each pass, before the fixture checks the device's count.
    ComPtr<IDirect3DUnknown8> keep(static_cast<IDirect3DUnknown8*>(made));
  }
}

}  // namespace
