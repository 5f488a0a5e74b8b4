// The helper value types of the maths library: vectors, matrices, quaternions, planes
// and colours. Row vectors, left-handed, single precision. The matrix and vector types
// extend the plain records of d3d_base_types.h, so they can be handed to the device as is.
#pragma once

#include "render/d3d_base_types.h"

// Stands alone, with no base record, and starts at zero. The compound operators change the vector
// in place and return it, so they can be chained; the others return a new value.
struct D3DXVECTOR2 {
  float x = 0.0f, y = 0.0f;

  D3DXVECTOR2() = default;
  D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}

  D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  D3DXVECTOR2& operator*=(float f) {
    x *= f;
    y *= f;
    return *this;
  }
  D3DXVECTOR2 operator-() const { return {-x, -y}; }
  D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
  D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
  D3DXVECTOR2 operator*(float f) const { return {x * f, y * f}; }
  D3DXVECTOR2 operator/(float f) const { return {x / f, y / f}; }
  // Compares exactly, with no tolerance: results that differ by rounding are unequal, and a vector
  // holding NaN differs even from itself.
  bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
  friend D3DXVECTOR2 operator*(float f, const D3DXVECTOR2& v) { return v * f; }
};

// Adds constructors and operators to D3DVECTOR but no fields, so its storage is just the x, y and
// z of the base.
struct D3DXVECTOR3 : D3DVECTOR {
  // The zero default is relied on elsewhere: the axis rotations compare a normalised axis with
  // D3DXVECTOR3() to detect one without direction.
  D3DXVECTOR3() : D3DVECTOR{0.0f, 0.0f, 0.0f} {}
  D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}
  // Lets a plain D3DVECTOR be passed wherever a const D3DXVECTOR3& is expected, through a
  // temporary copy.
  D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}  // NOLINT: implicit on purpose

  D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  D3DXVECTOR3& operator*=(float f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
  D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
  // There is no check for f = 0; the components then become infinite or NaN, so callers must test
  // the divisor first.
  D3DXVECTOR3 operator/(float f) const { return {x / f, y / f, z / f}; }
  D3DXVECTOR3& operator/=(float f) {
    x /= f;
    y /= f;
    z /= f;
    return *this;
  }
  bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
  friend D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return v * f; }
};

// Also serves as a carrier: D3DXPlaneTransform and D3DXQuaternionNormalize copy their four values
// into one to use the Vec4 helpers, then copy the result back.
struct D3DXVECTOR4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  D3DXVECTOR4() = default;
  D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}

  D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
  D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
  D3DXVECTOR4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
  bool operator==(const D3DXVECTOR4& v) const {
    return x == v.x && y == v.y && z == v.z && w == v.w;
  }
  friend D3DXVECTOR4 operator*(float f, const D3DXVECTOR4& v) { return v * f; }
};

// Adds operators to D3DMATRIX but no fields. The named elements count from 1 and the array m from
// 0, row first, so _41, _42 and _43 are m[3][0], m[3][1] and m[3][2], where the translation sits.
struct D3DXMATRIX : D3DMATRIX {
  // All sixteen elements become zero. This is not the identity; D3DXMatrixIdentity sets that.
  D3DXMATRIX() : D3DMATRIX{} {}
  D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) {}  // NOLINT: implicit on purpose
  D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
             float f31, float f32, float f33, float f34, float f41, float f42, float f43,
             float f44) {
    _11 = f11;
    _12 = f12;
    _13 = f13;
    _14 = f14;
    _21 = f21;
    _22 = f22;
    _23 = f23;
    _24 = f24;
    _31 = f31;
    _32 = f32;
    _33 = f33;
    _34 = f34;
    _41 = f41;
    _42 = f42;
    _43 = f43;
    _44 = f44;
  }

  // Indices count from 0 and are not checked, so both must be 0 to 3: (3, 0) reaches _41.
  float& operator()(UINT row, UINT col) { return m[row][col]; }
  float operator()(UINT row, UINT col) const { return m[row][col]; }

  D3DXMATRIX operator*(const D3DXMATRIX& b) const;  // the matrix product: this applies first
  // Appends b, so b applies after the transform already held. The product is a separate object
  // until the assignment, which makes m *= m valid.
  D3DXMATRIX& operator*=(const D3DXMATRIX& b) { return *this = *this * b; }
  // Element by element (weighted sums of matrices, as skinning blends them).
  D3DXMATRIX operator+(const D3DXMATRIX& b) const;
  D3DXMATRIX operator-(const D3DXMATRIX& b) const;
  // Scales all sixteen elements, _44 included, so it suits weighted sums; D3DXMatrixScaling builds
  // a matrix that scales points.
  D3DXMATRIX operator*(float f) const;
  D3DXMATRIX& operator+=(const D3DXMATRIX& b) { return *this = *this + b; }
  D3DXMATRIX& operator*=(float f) { return *this = *this * f; }
  friend D3DXMATRIX operator*(float f, const D3DXMATRIX& m) { return m * f; }
  bool operator==(const D3DXMATRIX& b) const;
};

// The default is all zero, which is not a rotation; the identity is (0, 0, 0, 1). The operators
// work on single components, and rotations are combined with D3DXQuaternionMultiply instead.
struct D3DXQUATERNION {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  D3DXQUATERNION() = default;
  D3DXQUATERNION(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
  D3DXQUATERNION operator+(const D3DXQUATERNION& q) const {
    return {x + q.x, y + q.y, z + q.z, w + q.w};
  }
  D3DXQUATERNION operator-(const D3DXQUATERNION& q) const {
    return {x - q.x, y - q.y, z - q.z, w - q.w};
  }
  D3DXQUATERNION operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
  // Compares components, not rotations: q and -q turn a vector the same way yet are unequal.
  bool operator==(const D3DXQUATERNION& q) const {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
};

// The plane a·x + b·y + c·z + d = 0.
struct D3DXPLANE {
  // (a, b, c) is the normal. When it has unit length, d is the signed distance of the origin from
  // the plane: (0, 1, 0, -5) is the plane y = 5, with the origin at -5.
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;

  D3DXPLANE() = default;
  D3DXPLANE(float fa, float fb, float fc, float fd) : a(fa), b(fb), c(fc), d(fd) {}
  bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
};

// A colour of four float channels; converts to and from the packed A8R8G8B8 form.
struct D3DXCOLOR {
  // The default is black with zero alpha. Channels are stored r, g, b, a, while the packed form
  // has alpha in its top byte.
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  D3DXCOLOR() = default;
  D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
  // Explicit because D3DCOLOR is a plain integer type; otherwise an integer could silently turn
  // into a colour.
  explicit D3DXCOLOR(D3DCOLOR argb);
  D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}  // NOLINT

  operator D3DCOLOR() const;  // NOLINT: packs to A8R8G8B8, channels clamped to [0, 1]
  // Copies the channels without clamping, so a value above 1 survives here but not in the packed
  // form.
  operator D3DCOLORVALUE() const { return {r, g, b, a}; }  // NOLINT

  D3DXCOLOR operator+(const D3DXCOLOR& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
  D3DXCOLOR operator-(const D3DXCOLOR& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
  D3DXCOLOR operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
};
