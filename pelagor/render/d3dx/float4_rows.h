// Four floats worked on at once (a matrix row, a position with a spare lane). Each lane is
// computed with the same IEEE operations in the same order as the written-out scalar sums,
// so the results are the same to the bit, only fewer instructions.
#pragma once

#include <cstring>

#include "render/d3d_base_types.h"

using Float4 = float __attribute__((vector_size(16)));

inline Float4 MatrixRow(const D3DMATRIX& m, int row) {
  Float4 r;
  std::memcpy(&r, &m.m[row][0], sizeof r);
  return r;
}

inline void StoreMatrixRow(D3DMATRIX& m, int row, Float4 r) {
  std::memcpy(&m.m[row][0], &r, sizeof r);
}

// The first three lanes, to three floats at `out`.
inline void StoreXyz(void* out, Float4 v) { std::memcpy(out, &v, 3 * sizeof(float)); }
