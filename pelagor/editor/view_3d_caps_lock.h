// Caps Lock's toggle state as the X server keeps it.
#pragma once

// 1 when Caps Lock is locked on, 0 when not, -1 when the display cannot tell (no X
// display, as on the offscreen platform).
int SystemCapsLockState();
