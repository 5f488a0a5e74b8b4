// Element-wise comparisons of matrices and vectors within a tolerance, for the math tests.
#pragma once

#include <gtest/gtest.h>

#include "render/d3dx/d3dx_math.h"

namespace math_near {

constexpr float kEps = 1e-5f;

inline void expectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i + 1 << j + 1;
}

inline void expectVecNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace math_near
