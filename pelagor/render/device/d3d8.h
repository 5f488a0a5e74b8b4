// The Direct3D-8-like device drawn by OpenGL 3.3 core: include this one header.
//
// Use:
// - Direct3DCreate8(D3D_SDK_VERSION) gives the object. It reports the adapters of the
//   process-wide system description (d3d8_system.h), which tests replace to inject
//   display modes, remove the HAL or REF device, change caps or make creation fail.
// - CreateDevice with a null focus window and a null hDeviceWindow gives an off-screen
//   device on its own EGL context (no display needed); Present then only flushes, and the
//   picture is read by locking the back buffer. With a window (QtPresentWindow, or any
//   D3DPresentWindow) the device draws with that window's context and Present shows the
//   back buffer there. A zero back-buffer size in windowed mode takes the window's size.
//   Present into another window, or after a Reset that names another hDeviceWindow,
//   reads the picture back and shows it with that window's own context (an off-screen
//   device answers D3DERR_INVALIDCALL to a window).
// - Debug builds look at GL's error flag after each call (gl_check.h); GL running out of
//   memory while making a resource answers D3DERR_OUTOFVIDEOMEMORY.
// - The HAL draws with the GL driver, the REF with Mesa's software rasteriser when EGL
//   offers it as a device of its own (else with the driver too).
// - Surfaces store their top row first; locking any colour surface, render targets and
//   back buffers included, reads its pixels.
// - SignalDeviceLost and FailNextReset on the device drive the lost-device roads in tests.
#pragma once

#include "render/device/d3d8_enums.h"
#include "render/device/d3d8_interfaces.h"
#include "render/device/d3d8_records.h"
#include "render/device/d3d8_system.h"
#include "render/device/d3d8_window.h"
