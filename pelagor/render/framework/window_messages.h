// The render window's messages, numbered as the window system numbers them, and
// the parameter types they travel with. The Qt events of the render window are
// turned into these (see render_window_events.h).
#pragma once

#include <cstdint>

#include "render/d3d_base_types.h"

namespace framework {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

namespace wm {
constexpr UINT Size = 0x0005;
constexpr UINT Paint = 0x000F;
constexpr UINT Close = 0x0010;
constexpr UINT ActivateApp = 0x001C;
constexpr UINT SetCursor = 0x0020;
constexpr UINT GetMinMaxInfo = 0x0024;
constexpr UINT ContextMenu = 0x007B;
constexpr UINT NcHitTest = 0x0084;
constexpr UINT Command = 0x0111;
constexpr UINT SysCommand = 0x0112;
constexpr UINT MouseMove = 0x0200;
constexpr UINT EnterMenuLoop = 0x0211;
constexpr UINT ExitMenuLoop = 0x0212;
constexpr UINT PowerBroadcast = 0x0218;
constexpr UINT EnterSizeMove = 0x0231;
constexpr UINT ExitSizeMove = 0x0232;
}  // namespace wm

// WM_SIZE kinds.
constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMinimized = 1;
constexpr WPARAM kSizeMaxHide = 4;

// WM_SYSCOMMAND commands (low four bits masked off).
constexpr WPARAM kScSize = 0xF000;
constexpr WPARAM kScMove = 0xF010;
constexpr WPARAM kScMaximize = 0xF030;
constexpr WPARAM kScKeyMenu = 0xF100;
constexpr WPARAM kScMonitorPower = 0xF170;

constexpr LRESULT kHitClient = 1;

// WM_POWERBROADCAST events answered TRUE.
constexpr WPARAM kPowerQuerySuspend = 0;
constexpr WPARAM kPowerResumeSuspend = 7;

// Framework commands (WM_COMMAND, low word of wParam).
constexpr UINT kCmdChangeDevice = 40002;
constexpr UINT kCmdToggleFullscreen = 40003;
constexpr UINT kCmdToggleFrameMoving = 40004;
constexpr UINT kCmdSingleStep = 40005;
constexpr UINT kCmdExit = 40006;

// The popup menu of the render window (the "Material" menu).
constexpr int kContextMenuResource = 142;

// WM_GETMINMAXINFO's record (lParam points to it).
struct MinMaxInfo {
  int minTrackWidth = 0;
  int minTrackHeight = 0;
};

constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(low & 0xFFFF));
}
constexpr int LowWord(LPARAM v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int HighWord(LPARAM v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

}  // namespace framework
