// The Direct3D object: injected adapters and modes, format checks, capabilities and
// the checks CreateDevice makes.
#include <gtest/gtest.h>

#include "render/device/d3d8.h"
#include "tests/render_device/device_fixture.h"

namespace {

// Checks what the Direct3D object reports and refuses before any drawing takes place. A test that
// needs a particular system fills a D3DSystemConfig, installs it with Direct3DSetSystemConfig and
// only then calls Direct3DCreate8; the others run on the default description. The answers on
// adapters, formats, capabilities and device creation are then compared with that description.
// Tests that create an object also check the reference count returned by reset(), so a leaked
// reference fails the test.
class ObjectTest : public ::testing::Test {
 protected:
  // The installed description is shared by the whole process. Without this reset, one test's
  // adapters or forced failures would carry over into the next, even after a failed assertion.
  void TearDown() override { Direct3DResetSystemConfig(); }
};

TEST_F(ObjectTest, CreateRefusesWrongVersionAndUnavailableSystem) {
  EXPECT_EQ(Direct3DCreate8(120), nullptr);
  D3DSystemConfig c;
  // The correct SDK version is passed this time, so the null result can come only from the system
  // being marked unavailable.
  c.available = false;
  Direct3DSetSystemConfig(c);
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
}

TEST_F(ObjectTest, ReportsInjectedAdaptersAndModesInOrder) {
  D3DSystemConfig c;
  c.adapters[0].description = "First adapter";
  c.adapters[0].modes = {{320, 200, 70, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
  // A default description already holds one adapter, so this one gets index 1. Its mode list is
  // left alone, which is what the checks on the default modes below rely on.
  c.adapters.push_back(D3DAdapterConfig{});
  c.adapters[1].description = "Second adapter";
  Direct3DSetSystemConfig(c);
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_NE(d3d, nullptr);
  ASSERT_EQ(d3d->GetAdapterCount(), 2u);
  D3DADAPTER_IDENTIFIER8 id;
  ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
  EXPECT_STREQ(id.Description, "Second adapter");
  ASSERT_EQ(d3d->GetAdapterModeCount(0), 2u);
  D3DDISPLAYMODE m;
  // Mode indices count from 0 in the order given, so index 1 is the 1024 x 768 entry. Index 2
  // equals the count and is the first one refused, just as adapter 2 is below.
  ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &m), D3D_OK);
  EXPECT_EQ(m.Width, 1024u);
  EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(d3d->EnumAdapterModes(0, 2, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->GetAdapterIdentifier(2, 0, &id), D3DERR_INVALIDCALL);
  // The default list holds 24/32-bit and 16-bit modes.
  EXPECT_GT(d3d->GetAdapterModeCount(1), 4u);
  ASSERT_EQ(d3d->GetAdapterDisplayMode(1, &m), D3D_OK);
  EXPECT_TRUE(m.Format == D3DFMT_X8R8G8B8 || m.Format == D3DFMT_A8R8G8B8);
  // reset() returns the references left after the release; 0 means that none of the queries above
  // kept one.
  EXPECT_EQ(d3d.reset(), 0u);
}

TEST_F(ObjectTest, DepthFormatsAreThoseGlCanGive) {
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_NE(d3d, nullptr);
  struct Case {
    D3DFORMAT format;
    bool accepted;
  } cases[] = {{D3DFMT_D16, true},   {D3DFMT_D15S1, false},   {D3DFMT_D24X8, true},
               {D3DFMT_D24S8, true}, {D3DFMT_D24X4S4, false}, {D3DFMT_D32, true}};
  for (const Case& c : cases) {
    // Only success or failure is compared, so the table does not fix which error code a refused
    // format gets.
    HRESULT hr = d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                        D3DRTYPE_SURFACE, c.format);
    EXPECT_EQ(SUCCEEDED(hr), c.accepted) << c.format;
    // The same format is put to the second query, since the two must agree: a caller may use
    // either one to choose a depth buffer.
    EXPECT_EQ(SUCCEEDED(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                    D3DFMT_X8R8G8B8, c.format)),
              c.accepted)
        << c.format;
  }
  // A colour format is no depth format, and a depth format is no texture.
  EXPECT_FALSE(
      SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                       D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8)));
  // With usage 0 this asks for a plain texture, so D16, accepted above as a depth surface, must be
  // refused.
  EXPECT_FALSE(SUCCEEDED(
      d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_D16)));
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                   D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
            D3D_OK);
  EXPECT_EQ(
      d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5),
      D3D_OK);
  EXPECT_EQ(d3d.reset(), 0u);
}

TEST_F(ObjectTest, DeviceTypesFollowTheDescription) {
  D3DSystemConfig c;
  // The two device types are set apart on purpose: HAL is switched off and REF gets the null
  // reference flag, so an answer taken from the wrong type shows up.
  c.adapters[0].halAvailable = false;
  c.adapters[0].refNullReference = true;
  Direct3DSetSystemConfig(c);
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_NE(d3d, nullptr);
  D3DCAPS8 caps;
  EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
            D3DERR_NOTAVAILABLE);
  // An assertion is needed here because the checks that follow read caps, which holds nothing
  // useful if the call fails.
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3D_OK);
  EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
  EXPECT_TRUE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE);
  EXPECT_TRUE(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
  EXPECT_FALSE(caps.RasterCaps & D3DPRASTERCAPS_WBUFFER);
  EXPECT_GE(caps.MaxTextureWidth, 2048u);
  EXPECT_EQ(caps.MaxActiveLights, 8u);
  // This call and the windowed one below differ only in the last argument, so the 16-bit format
  // itself is fine and the refusal comes from the windowed rule.
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
  // A windowed device needs the desktop format.
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d.reset(), 0u);
}

TEST_F(ObjectTest, HalCapsFollowTheDescription) {
  D3DSystemConfig c;
  // Each flag cleared here must disappear from the caps, while hardware transform and lighting,
  // which is not touched, must stay.
  c.adapters[0].halCanRenderWindowed = false;
  c.adapters[0].halPureDevice = false;
  Direct3DSetSystemConfig(c);
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  D3DCAPS8 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_FALSE(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
  EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_PUREDEVICE);
  D3DPRESENT_PARAMETERS pp = OffscreenParams(16, 16);
  ComPtr<IDirect3DDevice8> dev;
  // A pure device is refused when the caps do not offer one.
  EXPECT_EQ(
      d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                        D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, dev.out()),
      D3DERR_INVALIDCALL);
  // A refused creation must leave the caller's pointer empty.
  EXPECT_EQ(dev, nullptr);
  EXPECT_EQ(d3d.reset(), 0u);
}

// The values 1 and 17 lie just outside the valid range of 2 to 16 and have no enumerator, hence
// the casts. NONE is 0 and is accepted as no multisampling.
TEST_F(ObjectTest, MultisampleTypesOutsideTwoToSixteenAreInvalid) {
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                            D3DMULTISAMPLE_NONE),
            D3D_OK);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                            static_cast<D3DMULTISAMPLE_TYPE>(1)),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                            static_cast<D3DMULTISAMPLE_TYPE>(17)),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d.reset(), 0u);
}

// Each refused call breaks one rule and keeps the other parameters valid, so the error can be
// traced to that rule. The calls share dev, which must still be null before the one that succeeds.
TEST_F(ObjectTest, CreateDeviceChecksFlagsAndParameters) {
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  D3DPRESENT_PARAMETERS pp = OffscreenParams(16, 16);
  ComPtr<IDirect3DDevice8> dev;
  // Exactly one kind of vertex processing.
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, dev.out()), D3DERR_INVALIDCALL);
  EXPECT_EQ(
      d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                        D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                        &pp, dev.out()),
      D3DERR_INVALIDCALL);
  // An off-screen device needs a size; a refused depth format fails.
  D3DPRESENT_PARAMETERS noSize = OffscreenParams(0, 0);
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &noSize,
                              dev.out()),
            D3DERR_INVALIDCALL);
  // Copied from the good parameters so that only the depth format differs. D15S1 is one of the
  // formats that the format checks refuse as well.
  D3DPRESENT_PARAMETERS badDepth = pp;
  badDepth.AutoDepthStencilFormat = D3DFMT_D15S1;
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING,
                              &badDepth, dev.out()),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(dev, nullptr);
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3D_OK);
  D3DDEVICE_CREATION_PARAMETERS cp;
  dev->GetCreationParameters(&cp);
  EXPECT_EQ(cp.DeviceType, D3DDEVTYPE_REF);
  EXPECT_EQ(cp.BehaviorFlags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  // The device holds the object.
  EXPECT_EQ(d3d.reset(), 1u);
  EXPECT_EQ(dev.reset(), 0u);
}

TEST_F(ObjectTest, ForcedCreationFailureReachesTheCaller) {
  D3DSystemConfig c;
  // The forced result belongs to the HAL type alone. The REF device created below on the same
  // adapter must still succeed, and the caller must see this exact code, not a general failure.
  c.adapters[0].halCreateResult = D3DERR_OUTOFVIDEOMEMORY;
  Direct3DSetSystemConfig(c);
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  D3DPRESENT_PARAMETERS pp = OffscreenParams(16, 16);
  ComPtr<IDirect3DDevice8> dev;
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3DERR_OUTOFVIDEOMEMORY);
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3D_OK);
  // The device has to go first. While it lives it holds a reference, and the count checked next
  // would be 1 instead of 0.
  dev.reset();
  EXPECT_EQ(d3d.reset(), 0u);
}

}  // namespace
