/*
 * Maps result codes to the texts a user sees and adds a note on what happens next. ReportText
 * builds on ErrorText, so a new code needs only a case there; without one it gets the generic
 * text.
 */
#include "render/framework/framework_errors.h"

namespace framework {

const char* ErrorText(HRESULT code) {
  switch (code) {
    case ErrNoDirect3D:
      return "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
             "DirectX is correctly installed on your\nsystem.\n";
    case ErrNoCompatibleDevices:
      return "Could not find any compatible Direct3D\ndevices.";
    case ErrNoWindowableDevices:
      return "This sample cannot run in a desktop\nwindow with the current display settings.\n"
             "Please change your desktop settings to a\n16- or 32-bit display mode and re-run "
             "this\n"
             "sample.";
    case ErrNoHardwareDevice:
      return "No hardware-accelerated Direct3D devices\nwere found.";
    case ErrHalNotCompatible:
      return "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
             "accelerator.";
    case ErrNoWindowedHal:
      return "Your Direct3D hardware accelerator cannot\nrender into a window.\n";
    case ErrNoDesktopHal:
      return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
             "desktop display settings.\n";
    case ErrNoHalThisMode:
      return "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
             "accelerator with the current desktop display\nsettings.\n";
    case ErrNonZeroRefCount:
      return "A D3D object has a non-zero reference\ncount (meaning things were not properly\n"
             "cleaned up).";
    case ErrMediaNotFound:
      return "Could not load required media.";
    case ErrResetFailed:
      return "Could not reset the Direct3D device.";
    case ErrNullRefDevice:
      return "Warning: Nothing will be rendered.\n";
    case E_OUTOFMEMORY:
      return "Not enough memory.";
    case ErrOutOfVideoMemory:
      return "Not enough video memory.";
    // Success codes land here too, so the caller must decide beforehand that there is something to
    // report.
    default:
      return "Generic application error. Enable\ndebug output for detailed information.";
  }
}

std::string ReportText(HRESULT code, int kind) {
  // The literal is copied into a string because the notes below are appended to it.
  std::string text = ErrorText(code);
  // ReportNotice matches neither branch and leaves the text as it is, as does an unknown kind.
  if (kind == ReportFatal) {
    text += "\n\nThis program will now exit.";
  } else if (kind == ReportSwitchToRef) {
    text +=
        "\n\nSwitching to the reference rasterizer,\na software device that implements the "
        "entire\nDirect3D feature set, but runs very slowly.";
  }
  // The limit counts bytes of the whole report, note included. The longest text with the longest
  // note stays well below 511, so the cut matters only if the texts grow.
  if (text.size() > 511) text.resize(511);
  return text;
}

}  // namespace framework
