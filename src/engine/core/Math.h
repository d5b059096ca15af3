/*
 * Provides small float value types for vectors, rectangles, colours and rotations, with inline
 * arithmetic on them. Euler builds a rotation by chaining AngleAxis once per axis, the quaternion
 * operators combine rotations and apply them to vectors, and EulerAngles turns the result back
 * into degrees. Everything is passed and returned by value, with no shared state.
 */
#pragma once

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vector3&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace engine

#include <cmath>

namespace engine {

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Component-wise division; a zero divisor gives zero rather than infinity.
inline Vector3 InverseScale(Vector3 a, Vector3 b) {
  // Only an exact zero is caught; a tiny divisor still gives a huge quotient.
  auto divide = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
  return {divide(a.x, b.x), divide(a.y, b.y), divide(a.z, b.z)};
}

// A rotation. Euler angles are degrees, applied around z, then x, then y.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Quaternion&) const = default;

  static Quaternion Identity() { return {}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  // This is the conjugate, which equals the inverse only at unit length. AngleAxis yields unit
  // quaternions; components set by hand must keep to that.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Vector3 EulerAngles() const;  // each in [0, 360)
};

// The right operand acts first: (a * b) * v equals a * (b * v), so swapping the operands changes
// the result.
inline Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline Vector3 operator*(Quaternion q, Vector3 v) {
  Quaternion p = q * Quaternion{v.x, v.y, v.z, 0} * q.Inverse();
  return {p.x, p.y, p.z};
}

inline Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (length == 0) return Identity();
  // Quaternions hold half the angle, hence 360 rather than 180: 90 degrees becomes pi/4. Dividing
  // the sine by the length lets the axis have any nonzero length.
  float half = degrees * 3.14159265358979f / 360.0f;
  float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

inline Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, {0, 1, 0}) * AngleAxis(xDegrees, {1, 0, 0}) *
         AngleAxis(zDegrees, {0, 0, 1});
}

inline Vector3 Quaternion::EulerAngles() const {
  constexpr float kDegrees = 180.0f / 3.14159265358979f;
  // Each name gives the row and column of the equivalent rotation matrix. For the z, x, y order,
  // r12 is minus the sine of the x angle.
  float r02 = 2 * (x * z + y * w), r22 = 1 - 2 * (x * x + y * y);
  float r10 = 2 * (x * y + z * w), r11 = 1 - 2 * (x * x + z * z);
  float r12 = 2 * (y * z - x * w);
  // atan2 rather than asin keeps x precise near the poles.
  float ax = std::atan2(-r12, std::sqrt(r02 * r02 + r22 * r22));
  float ay, az;
  // The limit is reached at about 89.2 degrees of x. Close to the pole y and z turn about nearly
  // the same axis, so their separate shares cannot be recovered well.
  if (std::fabs(r12) < 0.9999f) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {  // gimbal lock: put the whole turn on y
    float r00 = 1 - 2 * (y * y + z * z), r20 = 2 * (x * z - y * w);
    ay = std::atan2(-r20, r00);
    az = 0;
  }
  auto wrap = [](float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and is then moved to 270.
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(ax * kDegrees), wrap(ay * kDegrees), wrap(az * kDegrees)};
}

}  // namespace engine
