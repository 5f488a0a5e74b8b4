/*
 * Compares the error texts and the two statistics lines with literal strings. ReportText joins a
 * message chosen by the code to an ending chosen by the kind of report, while the statistics
 * functions build their lines from plain numbers and a name. None of them needs a window or a
 * device, so these tests use no fixture.
 */
#include <gtest/gtest.h>

#include "render/framework/framework_errors.h"
#include "render/framework/statistics_text.h"

using namespace framework;

TEST(ReportText, EachCodeAndKindGivesItsText) {
  const std::string fatal = "\n\nThis program will now exit.";
  // Both endings begin with two line breaks. A message that already ends in one, such as that of
  // ErrNoDirect3D, is therefore followed by three in a row.
  const std::string ref =
      "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
      "Direct3D feature set, but runs very slowly.";
  struct Case {
    HRESULT code;
    const char* text;
  };
  // The raw codes need the cast because values above 0x7FFFFFFF do not fit the signed HRESULT, and
  // braces refuse the narrowing. The last two rows share one text: a code without a message of its
  // own falls back to the generic one.
  const Case cases[] = {
      {ErrNoDirect3D,
       "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX "
       "is correctly "
       "installed on your\nsystem.\n"},
      {ErrNoCompatibleDevices, "Could not find any compatible Direct3D\ndevices."},
      {ErrNoWindowableDevices,
       "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease "
       "change your "
       "desktop settings to a\n16- or 32-bit display mode and re-run this\nsample."},
      {ErrNoHardwareDevice, "No hardware-accelerated Direct3D devices\nwere found."},
      {ErrHalNotCompatible,
       "This sample requires functionality that is\nnot available on your Direct3D "
       "hardware\naccelerator."},
      {ErrNoWindowedHal, "Your Direct3D hardware accelerator cannot\nrender into a window.\n"},
      {ErrNoDesktopHal,
       "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop "
       "display "
       "settings.\n"},
      {ErrNoHalThisMode,
       "This sample requires functionality that is\nnot available on your Direct3D "
       "hardware\naccelerator with "
       "the current desktop display\nsettings.\n"},
      {ErrNonZeroRefCount,
       "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned "
       "up)."},
      {ErrMediaNotFound, "Could not load required media."},
      {ErrResetFailed, "Could not reset the Direct3D device."},
      {ErrNullRefDevice, "Warning: Nothing will be rendered.\n"},
      {static_cast<HRESULT>(0x8007000Eu), "Not enough memory."},
      {static_cast<HRESULT>(0x8876017Cu), "Not enough video memory."},
      {E_FAIL, "Generic application error. Enable\ndebug output for detailed information."},
      {static_cast<HRESULT>(0x82000002u),
       "Generic application error. Enable\ndebug output for detailed information."},
  };
  for (const Case& c : cases) {
    // A notice adds no ending, so the bare message is expected; the next two kinds append theirs
    // to the same message.
    EXPECT_EQ(ReportText(c.code, ReportNotice), c.text) << std::hex << c.code;
    EXPECT_EQ(ReportText(c.code, ReportFatal), c.text + fatal) << std::hex << c.code;
    EXPECT_EQ(ReportText(c.code, ReportSwitchToRef), c.text + ref) << std::hex << c.code;
  }
}

TEST(StatisticsText, DeviceLineNamesTypeProcessingAndAdapter) {
  struct Case {
    int type;
    DWORD flags;
    const char* want;
  };
  // The board name appears for type 1 only. The other types say simulated before the processing
  // kind, except with 0x20, where REF reads plainly "sw vp". The bits combine: 0x50 is 0x40 with
  // the pure bit 0x10 added.
  const Case cases[] = {
      {1, 0x50, "HAL (pure hw vp): Board"}, {2, 0x50, "REF (simulated pure hw vp)"},
      {1, 0x40, "HAL (hw vp): Board"},      {2, 0x40, "REF (simulated hw vp)"},
      {1, 0x80, "HAL (mixed vp): Board"},   {3, 0x80, "SW (simulated mixed vp)"},
      {1, 0x20, "HAL (sw vp): Board"},      {2, 0x20, "REF (sw vp)"},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceStatisticsText(c.type, c.flags, "Board"), c.want);
  // Uncut, this line would have 213 characters: 13 for "HAL (hw vp): " and 200 for the name. The
  // result stops one short of kStatisticsChars.
  EXPECT_EQ(DeviceStatisticsText(1, 0x40, std::string(200, 'x')).size(), kStatisticsChars - 1);
}

TEST(StatisticsText, FrameLineShowsSizeDepthAndMultisample) {
  struct Case {
    int format;
    bool depth;
    int depthFormat;
    int multiSample;
    const char* want;
  };
  // Formats 20 to 22 print as x32, and 23 and 24 as x16. A multisample count of 0 leaves its part
  // out. The last row passes depth format 80 with depth off, and the format must not show.
  const Case cases[] = {
      {22, true, 71, 0, "59.94 fps (800x600x32) (D32)"},
      {21, true, 73, 0, "59.94 fps (800x600x32) (D15S1)"},
      {20, true, 75, 2, "59.94 fps (800x600x32) (D24S8) (2x Multisample)"},
      {23, true, 77, 16, "59.94 fps (800x600x16) (D24X8) (16x Multisample)"},
      {24, true, 79, 0, "59.94 fps (800x600x16) (D24X4S4)"},
      {23, true, 80, 0, "59.94 fps (800x600x16) (D16)"},
      {22, false, 80, 4, "59.94 fps (800x600x32) (4x Multisample)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        FrameStatisticsText(59.94f, 800, 600, c.format, c.depth, c.depthFormat, c.multiSample),
        c.want);
  }
}
