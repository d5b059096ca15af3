/*
 * Builds, combines, applies and inverts 4x4 float transforms. TRS puts the scaled rotation in the
 * upper-left 3x3 block and the translation in the last column, and the Multiply methods differ in
 * how much of that they use. Vector4 and the matrix product work on all four rows, which
 * projections need.
 */
#pragma once

#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Vector4.h"

namespace engine {

// A 4x4 matrix, m[row][column], applied to column vectors: a point p becomes
// M * (p, 1).
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  // Scale first, then rotation, then translation.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // False when the matrix cannot be inverted.
  bool Invert(Matrix4x4& inverse) const;

  Vector4 operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
            m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
  }
  // The point with the projective divide.
  Vector3 MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // A zero w gives the zero vector instead of infinities.
    float inverseW = r.w != 0 ? 1 / r.w : 0;
    return {r.x * inverseW, r.y * inverseW, r.z * inverseW};
  }
  // The point as an affine transform (the last row ignored).
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // Leaves out the translation column, as suits directions and offsets. Scale still applies, so a
  // unit vector may come back with another length.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

// The product applies b first, then a.
inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      r.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                         a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    }
  }
  return r;
}

inline Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  // The columns are the images of the three unit axes. Multiplying a whole column by its scale
  // factor equals scaling that input coordinate before rotating: with a 90 degree turn about y and
  // scale.x of 2, the first column is about (0, 0, -2).
  Vector3 right = rotation * Vector3{1, 0, 0};
  Vector3 up = rotation * Vector3{0, 1, 0};
  Vector3 forward = rotation * Vector3{0, 0, 1};
  // Starts as the identity, so the last row is already 0, 0, 0, 1.
  Matrix4x4 r;
  const Vector3 columns[3] = {right * scale.x, up * scale.y, forward * scale.z};
  for (int column = 0; column < 3; ++column) {
    r.m[0][column] = columns[column].x;
    r.m[1][column] = columns[column].y;
    r.m[2][column] = columns[column].z;
  }
  r.m[0][3] = position.x;
  r.m[1][3] = position.y;
  r.m[2][3] = position.z;
  return r;
}

// Gauss-Jordan elimination with partial pivoting, in double for stability.
inline bool Matrix4x4::Invert(Matrix4x4& inverse) const {
  // The left half holds the matrix and the right half the identity; the row steps that reduce the
  // left to the identity turn the right into the inverse. The output is written only at the end,
  // so it is untouched on failure and may be this same matrix.
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      a[row][column] = m[row][column];
      a[row][column + 4] = row == column ? 1 : 0;
    }
  }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      // Taking the largest entry also copes with a zero on the diagonal of an invertible matrix.
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    }
    // The threshold is absolute: a scale of 1e-13 on one axis counts as not invertible.
    if (std::fabs(a[pivot][column]) < 1e-12) return false;
    if (pivot != column) {
      for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[column][k]);
    }
    const double scale = 1 / a[column][column];
    for (int k = 0; k < 8; ++k) a[column][k] *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == column) continue;
      // Copied first because the loop below overwrites this entry.
      const double factor = a[row][column];
      for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
    }
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      inverse.m[row][column] = static_cast<float>(a[row][column + 4]);
    }
  }
  return true;
}

}  // namespace engine
