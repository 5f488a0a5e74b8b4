// Looking at GL's error flag.
//
// Builds with PELAGOR_GL_CHECKS (debug and test builds) look after every device call
// that drew, read, wrote or allocated, and hand each error found to the error handler:
// by default a line on stderr; the tests install one that fails the running test.
// Allocations are checked in every build: running out of memory there is an answer the
// caller gets (D3DERR_OUTOFVIDEOMEMORY), not a fault.
#pragma once

#include "render/device/d3d8_records.h"

using GlErrorHandler = void (*)(const char* where, unsigned error);

// null puts the default handler back; returns the handler that was set.
GlErrorHandler SetGlErrorHandler(GlErrorHandler handler);

// Reads and clears GL's error flags, handing each error to the handler.
void ReportGlErrors(const char* where);

#ifdef PELAGOR_GL_CHECKS
#define GL_CHECK(where) ReportGlErrors(where)
#else
#define GL_CHECK(where) ((void)0)
#endif

// Call before allocating GL storage: clears (and reports) what earlier calls left.
void BeginGlAllocation(const char* where);
// After allocating: D3D_OK, or D3DERR_OUTOFVIDEOMEMORY when GL ran out of memory
// (other errors go to the handler and give D3DERR_INVALIDCALL).
HRESULT EndGlAllocation(const char* where);

// For tests: the next EndGlAllocation finds GL out of memory, as a full video memory
// would make it.
void SimulateGlOutOfMemoryOnce();
