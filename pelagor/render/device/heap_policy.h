// How the process heap treats memory freed while drawing.
#pragma once

// The software rasteriser allocates and frees large scratch blocks on every draw. With the
// C library's default policy each free hands the top of the heap back to the system and the
// next draw takes it again, page fault by page fault. This keeps up to 32 MiB of freed heap
// top in the process instead. Called once per process; later calls do nothing.
void KeepFreedHeapForDrawing();
