// Result codes of the render framework and the texts shown for them.
#pragma once

#include <string>

#include "render/d3d_base_types.h"

namespace framework {

constexpr HRESULT ErrNoDirect3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT ErrNoCompatibleDevices = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT ErrNoWindowableDevices = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT ErrNoHardwareDevice = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT ErrHalNotCompatible = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT ErrNoWindowedHal = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT ErrNoDesktopHal = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT ErrNoHalThisMode = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT ErrNonZeroRefCount = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT ErrMediaNotFound = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT ErrResetFailed = static_cast<HRESULT>(0x8200000Cu);
constexpr HRESULT ErrNullRefDevice = static_cast<HRESULT>(0x8200000Du);
constexpr HRESULT ErrOutOfVideoMemory = static_cast<HRESULT>(0x8876017Cu);

// How a failure is reported.
enum ReportKind : int {
  ReportNotice = 0,      // the text alone
  ReportFatal = 1,       // the program ends after the box
  ReportSwitchToRef = 2  // the framework moved to the reference device
};

// The text of a result code (a generic text for codes it does not know).
const char* ErrorText(HRESULT code);

// The complete text of a report: the code's text followed by the kind's note,
// at most 511 characters.
std::string ReportText(HRESULT code, int kind);

}  // namespace framework
