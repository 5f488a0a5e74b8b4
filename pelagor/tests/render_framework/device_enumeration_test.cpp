/*
 * Runs EnumerateDevices against a fake display query and checks which adapters, devices and modes
 * come out. A test fills the fake's mode list, capabilities and accepted formats, may add a depth
 * request or an accept callback, and then reads the result. The outcome has two parts: result
 * tells whether enumeration succeeded, and notice tells why the reference device had to stand in
 * for the hardware one. The last group feeds an enumerated device to ApplyRequestedMode, which
 * relies on the mode list built before it.
 */
#include "render/framework/device_enumeration.h"

#include <gtest/gtest.h>

#include "tests/render_framework/fake_display_query.h"
#include "render/framework/framework_errors.h"

using namespace framework;

namespace {

// Two formats, 22 and 23, in mixed order and without duplicates, so that expectations rest on the
// enumeration's own sorting and not on the order given here.
std::vector<DisplayModeInfo> CommonModes() {
  return {{640, 480, 23},   {800, 600, 22},   {1024, 768, 22}, {1280, 960, 22},
          {1280, 1024, 22}, {1280, 1024, 23}, {640, 480, 22},  {1280, 960, 23}};
}

// Uses the default depth request. Without an accept callback no combination is refused.
EnumerationResult Enumerate(FakeDisplayQuery& q, AcceptDeviceFn accept = nullptr) {
  return EnumerateDevices(q, DepthRequest{}, accept);
}

}  // namespace

TEST(DeviceEnumeration, OnlyModesBelow640x400GiveNoCompatibleDevices) {
  FakeDisplayQuery q;
  // The last two modes each miss the limit by one pixel, 639 in width and 399 in height, so both
  // dimensions have to be large enough.
  q.modes = {{320, 200, 22}, {639, 480, 22}, {640, 399, 22}};
  const EnumerationResult r = Enumerate(q);
  EXPECT_EQ(r.result, ErrNoCompatibleDevices);
  EXPECT_TRUE(r.adapters.empty());
}

TEST(DeviceEnumeration, ModesAreFilteredDeduplicatedAndSorted) {
  FakeDisplayQuery q;
  q.modes = {{1024, 768, 22}, {640, 480, 23}, {1024, 768, 22}, {800, 600, 22},
             {512, 384, 22},  {640, 480, 22}, {800, 480, 23},  {800, 600, 24}};
  const EnumerationResult r = Enumerate(q);
  ASSERT_EQ(r.result, S_OK);
  ASSERT_EQ(r.adapters.size(), 1u);
  ASSERT_EQ(r.adapters[0].devices.size(), 2u);
  const DeviceRecord& hal = r.adapters[0].devices[0];
  EXPECT_EQ(hal.deviceType, kDeviceTypeHal);
  EXPECT_EQ(hal.description, "HAL");
  std::vector<std::tuple<UINT, UINT, int>> got;
  for (const ModeRecord& m : hal.modes) got.emplace_back(m.width, m.height, m.format);
  // Formats run from high to low, and widths rise within a format. Of the eight modes given, the
  // second 1024 x 768 in format 22 is dropped as a duplicate and 512 x 384 as too small, which
  // leaves six.
  const std::vector<std::tuple<UINT, UINT, int>> want = {{800, 600, 24}, {640, 480, 23},
                                                         {800, 480, 23}, {640, 480, 22},
                                                         {800, 600, 22}, {1024, 768, 22}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(r.adapters[0].devices[1].description, "REF");
}

TEST(DeviceEnumeration, DefaultModePrefersTrueColour1280x960Then1024x768) {
  struct Case {
    std::vector<DisplayModeInfo> modes;
    UINT width, height;
    int format;
  };
  // In the second case 1024 x 768 in format 21 beats 1280 x 960 in format 23, so colour depth goes
  // before size. In the third, format 22 exists only at 800 x 600, which is no preferred size, so
  // 1280 x 960 in format 23 wins. With neither preferred size present, the first mode of the
  // sorted list is taken, 640 x 480 in the last case.
  const Case cases[] = {
      {CommonModes(), 1280, 960, 22},
      {{{1024, 768, 23}, {1024, 768, 21}, {1280, 960, 23}}, 1024, 768, 21},
      {{{1024, 768, 23}, {1280, 960, 23}, {800, 600, 22}}, 1280, 960, 23},
      {{{1024, 768, 23}, {800, 600, 22}}, 1024, 768, 23},
      {{{800, 600, 22}, {640, 480, 22}}, 640, 480, 22},
  };
  for (const Case& c : cases) {
    FakeDisplayQuery q;
    q.modes = c.modes;
    const EnumerationResult r = Enumerate(q);
    ASSERT_EQ(r.result, S_OK);
    const ModeRecord* m = r.adapters[0].devices[0].CurrentMode();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::make_tuple(m->width, m->height, m->format),
              std::make_tuple(c.width, c.height, c.format));
  }
}

TEST(DeviceEnumeration, DepthFormatTakesTheFirstAcceptedAtTheHighestBits) {
  struct Case {
    std::set<int> accepted;
    int minStencil;
    int want;  // 0: the format is dropped
  };
  // More depth bits win: 32, then 24, then 16. Within 24 bits D24X8 goes before D24S8, as the
  // second case shows. Asking for one stencil bit rules out D32, D24X8 and D16, so the set that
  // gave D32 now gives D24S8, and {71, 80} leaves nothing.
  const Case cases[] = {
      {{71, 75, 77, 80}, 0, kFormatD32},
      {{75, 77, 80}, 0, kFormatD24X8},
      {{75, 80}, 0, kFormatD24S8},
      {{79, 80}, 0, kFormatD24X4S4},
      {{80}, 0, kFormatD16},
      {{73}, 0, 0},  // D15S1 never meets 16 bits
      {{71, 75, 77, 80}, 1, kFormatD24S8},
      {{71, 80}, 1, 0},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    FakeDisplayQuery q;
    q.modes = CommonModes();
    q.hal.depthFormats = c.accepted;
    // The reference device gets the same set; otherwise it would stay usable and hide that the
    // hardware device had lost its formats.
    q.ref.depthFormats = c.accepted;
    DepthRequest depth;
    depth.minStencilBits = c.minStencil;
    const EnumerationResult r = EnumerateDevices(q, depth, nullptr);
    if (c.want == 0) {
      EXPECT_EQ(r.result, ErrNoCompatibleDevices);
      continue;
    }
    ASSERT_EQ(r.result, S_OK);
    for (const ModeRecord& m : r.adapters[0].devices[0].modes)
      EXPECT_EQ(m.depthStencilFormat, c.want);
  }
}

TEST(DeviceEnumeration, WithoutDepthBufferNoDepthFormatIsNeeded) {
  FakeDisplayQuery q;
  q.modes = CommonModes();
  // The same empty sets give ErrNoCompatibleDevices when a depth buffer is wanted, as the last
  // case of the test above shows. Without one they are no obstacle and the recorded format stays
  // 0.
  q.hal.depthFormats.clear();
  q.ref.depthFormats.clear();
  DepthRequest depth;
  depth.useDepthBuffer = false;
  const EnumerationResult r = EnumerateDevices(q, depth, nullptr);
  ASSERT_EQ(r.result, S_OK);
  EXPECT_EQ(r.adapters[0].devices[0].modes[0].depthStencilFormat, 0);
}

TEST(DeviceEnumeration, BehaviourIsTheFirstTheFrameworkAccepts) {
  struct Case {
    DWORD devCaps;
    std::set<DWORD> refused;  // behaviours the framework refuses
    DWORD want;
  };
  const DWORD hwtl = kDevCapsHwTransformAndLight, pure = kDevCapsPureDevice;
  // The order of trial is 0x50, 0x40, 0x80, 0x20. 0x50 needs both capabilities, and the pure one
  // alone leads straight to 0x20. With hwtl and both 0x40 and 0x80 refused, the walk also ends at
  // 0x20.
  const Case cases[] = {
      {hwtl | pure, {}, 0x50}, {hwtl | pure, {0x50}, 0x40}, {hwtl, {}, 0x40},
      {hwtl, {0x40}, 0x80},    {hwtl, {0x40, 0x80}, 0x20},  {0, {}, 0x20},
      {pure, {}, 0x20},
  };
  for (const Case& c : cases) {
    FakeDisplayQuery q;
    q.modes = CommonModes();
    q.hal.caps.devCaps = c.devCaps;
    // The callback judges the behaviour alone, so a refusal moves the walk on to the next
    // behaviour and does not drop the format.
    const EnumerationResult r = Enumerate(q, [&](UINT, int, DWORD behavior, int) -> HRESULT {
      return c.refused.count(behavior) ? E_FAIL : S_OK;
    });
    ASSERT_EQ(r.result, S_OK);
    EXPECT_EQ(r.adapters[0].devices[0].modes[0].behavior, c.want) << "caps " << c.devCaps;
  }
}

TEST(DeviceEnumeration, AFormatNoBehaviourAcceptsIsDropped) {
  FakeDisplayQuery q;
  q.modes = CommonModes();
  // Format 23 is refused whatever the behaviour, so its modes disappear, while those in format 22
  // keep the enumeration successful.
  const EnumerationResult r = Enumerate(
      q, [](UINT, int, DWORD, int format) -> HRESULT { return format == 23 ? E_FAIL : S_OK; });
  ASSERT_EQ(r.result, S_OK);
  for (const ModeRecord& m : r.adapters[0].devices[0].modes) EXPECT_NE(m.format, 23);
}

TEST(DeviceEnumeration, TheFirstWindowedDeviceBecomesCurrent) {
  FakeDisplayQuery q;
  q.modes = CommonModes();
  const EnumerationResult r = Enumerate(q);
  ASSERT_EQ(r.result, S_OK);
  // S_OK as the notice means that no fallback had to be explained.
  EXPECT_EQ(r.notice, S_OK);
  EXPECT_TRUE(r.windowed);
  EXPECT_EQ(r.adapters[0].currentDevice, 0u);
  EXPECT_TRUE(r.adapters[0].devices[0].canDoWindowed);
}

TEST(DeviceEnumeration, FallingBackToTheReferenceDeviceNamesTheReason) {
  struct Case {
    const char* name;
    void (*setup)(FakeDisplayQuery&);
    HRESULT notice;
  };
  // A missing HAL and one that refuses every display format give the same notice. One that takes
  // display formats but no depth format is reported as incompatible instead.
  const Case cases[] = {
      {"no hal", [](FakeDisplayQuery& q) { q.hal.present = false; }, ErrNoHardwareDevice},
      {"hal refuses every format", [](FakeDisplayQuery& q) { q.hal.displayFormats.clear(); },
       ErrNoHardwareDevice},
      {"hal without depth", [](FakeDisplayQuery& q) { q.hal.depthFormats.clear(); },
       ErrHalNotCompatible},
      {"hal never windowed", [](FakeDisplayQuery& q) { q.hal.caps.caps2 = 0; }, ErrNoWindowedHal},
      {"hal not in the desktop format",
       [](FakeDisplayQuery& q) {
         // The HAL keeps its other formats and their modes, but it cannot take the desktop's
         // format 21. The reference device can, so it becomes the current one.
         q.desktop.format = 21;
         q.ref.displayFormats.insert(21);
         q.hal.displayFormats.erase(21);
       },
       ErrNoDesktopHal},
      {"hal desktop format without modes",
       [](FakeDisplayQuery& q) {
         // The only mode listed is in format 23, yet the HAL accepts the desktop's format 21. That
         // is enough to avoid a fallback: the desktop format needs no mode of its own in the list.
         q.desktop.format = 21;
         q.hal.depthFormats = {77};
         q.ref.depthFormats = {77};
         q.hal.displayFormats = {21, 22, 23};
         q.modes = {{640, 480, 23}};
       },
       S_OK},
  };
  for (const Case& c : cases) {
    FakeDisplayQuery q;
    q.modes = CommonModes();
    c.setup(q);
    const EnumerationResult r = Enumerate(q);
    ASSERT_EQ(r.result, S_OK) << c.name;
    EXPECT_EQ(r.notice, c.notice) << c.name;
    // A notice goes together with the reference device being current, so the two are checked as a
    // pair.
    if (c.notice != S_OK) {
      const AdapterRecord& a = r.adapters[r.currentAdapter];
      EXPECT_EQ(a.devices[a.currentDevice].deviceType, kDeviceTypeRef) << c.name;
    }
  }
}

TEST(DeviceEnumeration, NoDeviceThatRendersWindowedIsAnError) {
  FakeDisplayQuery q;
  q.modes = CommonModes();
  // With windowed rendering taken from both devices there is nothing to fall back on, so this is a
  // failure in result and not a notice.
  q.hal.caps.caps2 = 0;
  q.ref.caps.caps2 = 0;
  EXPECT_EQ(Enumerate(q).result, ErrNoWindowableDevices);
}

TEST(DeviceEnumeration, ModeListIsBoundedPerDevice) {
  FakeDisplayQuery q;
  // 200 different widths, 640 to 839, all large enough and none a duplicate, so only the limit can
  // shorten the list.
  for (UINT w = 640; w < 640 + 200; ++w) q.modes.push_back({w, 480, 22});
  const EnumerationResult r = Enumerate(q);
  ASSERT_EQ(r.result, S_OK);
  EXPECT_EQ(r.adapters[0].devices[0].modes.size(), kMaxModesPerDevice);
}

TEST(RequestedMode, WalkTakesTheRequestedSizeAndBits) {
  struct Case {
    int width, height, bits;
    std::vector<DisplayModeInfo> modes;
    int wantWidth, wantHeight, wantFormat;
  };
  // 1280 x 1024 comes in four formats, two that count as 32 bits (20 and 21) and two as 16 (23 and
  // 24), so the requested bits have to decide between them.
  const std::vector<DisplayModeInfo> upTo1280 = {{1024, 768, 22},  {1280, 960, 22},
                                                 {1280, 1024, 20}, {1280, 1024, 21},
                                                 {1280, 1024, 23}, {1280, 1024, 24}};
  // Where several formats fit the bits, the higher number wins, as it sorts first: 21 over 20 and
  // 24 over 23. Size goes before bits: 1280 x 1024 at 32 bits takes format 23 when 1280 x 960 is
  // the only 32-bit mode. A size above the list comes down to a mode that exists, while 800 x 600,
  // below both modes offered, ends at 1280 x 960 and not at the nearer 1024 x 768.
  const Case cases[] = {
      {1600, 1200, 32, upTo1280, 1280, 1024, 21},
      {1600, 1200, 16, upTo1280, 1280, 1024, 24},
      {1280, 1024, 32, {{1280, 1024, 20}, {1280, 1024, 22}}, 1280, 1024, 22},
      {1280, 1024, 16, {{1280, 1024, 23}, {1280, 1024, 22}}, 1280, 1024, 23},
      {1280, 1024, 32, {{1280, 960, 22}, {1280, 1024, 23}}, 1280, 1024, 23},
      {1280, 1200, 32, {{1024, 768, 22}}, 1024, 768, 22},
      {800, 600, 32, {{1024, 768, 22}, {1280, 960, 22}}, 1280, 960, 22},
  };
  for (const Case& c : cases) {
    FakeDisplayQuery q;
    q.modes = c.modes;
    EnumerationResult r = Enumerate(q);
    ASSERT_EQ(r.result, S_OK);
    DeviceRecord& device = r.adapters[0].devices[0];
    int w = c.width, h = c.height;
    // The size goes in as the request and comes back as the size chosen, which must agree with the
    // device's current mode.
    ApplyRequestedMode(device, w, h, c.bits);
    const ModeRecord* m = device.CurrentMode();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::make_tuple(w, h, m->format),
              std::make_tuple(c.wantWidth, c.wantHeight, c.wantFormat))
        << c.width << "x" << c.height << "x" << c.bits;
    EXPECT_EQ(static_cast<int>(m->width), w);
    EXPECT_EQ(static_cast<int>(m->height), h);
  }
}

TEST(DeviceEnumeration, HalRefusedOnlyInTheDesktopFormatGivesNoHalThisMode) {
  FakeDisplayQuery q;
  q.modes = CommonModes();
  // The HAL itself supports format 22 here and only the callback turns it down, which gives a
  // different notice from a HAL that lacks the desktop format. Its modes in format 23 remain.
  const EnumerationResult r = Enumerate(q, [](UINT, int type, DWORD, int format) -> HRESULT {
    return type == kDeviceTypeHal && format == 22 ? E_FAIL : S_OK;
  });
  ASSERT_EQ(r.result, S_OK);
  EXPECT_EQ(r.notice, ErrNoHalThisMode);
}
