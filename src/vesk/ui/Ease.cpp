/*
 * Computes easing values from a progress and oscillating values from the game clock. Quad, Cube
 * and Back define the In shape and mirror it for Out and InOut, while Elastic starts from Out.
 * Wave and Loop share Periods, which divides by the duration, so both handle a zero duration
 * before calling it.
 */
#include "vesk/ui/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Time.h"

namespace vesk {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

}  // namespace

float Ease::Linear(float t) { return t; }

float Ease::QuadIn(float t) { return t * t; }

float Ease::QuadOut(float t) { return 1 - QuadIn(1 - t); }

// Two half-size copies joined at 0.5: t = 0.25 gives 0.5^2 / 2 = 0.125 and t = 0.75 gives 1 -
// 0.125 = 0.875.
float Ease::QuadInOut(float t) { return t <= 0.5f ? QuadIn(2 * t) / 2 : 1 - QuadIn(2 - 2 * t) / 2; }

float Ease::CubeIn(float t) { return t * t * t; }

float Ease::CubeOut(float t) { return 1 - CubeIn(1 - t); }

float Ease::CubeInOut(float t) { return t <= 0.5f ? CubeIn(2 * t) / 2 : 1 - CubeIn(2 - 2 * t) / 2; }

// Negative while t is below 1.70158 / 2.70158, about 0.63; t = 0.5 gives about -0.088.
float Ease::BackIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

float Ease::BackOut(float t) { return 1 - BackIn(1 - t); }

float Ease::BackInOut(float t) { return t <= 0.5f ? BackIn(2 * t) / 2 : 1 - BackIn(2 - 2 * t) / 2; }

float Ease::ExpoIn(float t) { return std::exp2(10 * (t - 1)); }

float Ease::ExpoOut(float t) { return 1 - std::exp2(-10 * t); }

float Ease::ExpoInOut(float t) { return t < 0.5f ? ExpoIn(2 * t) / 2 : 1 - ExpoIn(2 - 2 * t) / 2; }

float Ease::SineIn(float t) { return 1 - std::cos(t * kPi / 2); }

float Ease::SineOut(float t) { return std::sin(t * kPi / 2); }

float Ease::SineInOut(float t) { return 0.5f - 0.5f * std::cos(kPi * t); }

float Ease::ElasticIn(float t) { return 1 - ElasticOut(1 - t); }

// The quarter-period shift makes the sine -1 at t = 0, so the curve starts at exactly 0.
float Ease::ElasticOut(float t) {
  return std::exp2(-10 * t) * std::sin((t - kElasticPeriod / 4) * 2 * kPi / kElasticPeriod) + 1;
}

float Ease::ElasticInOut(float t) {
  return t <= 0.5f ? (1 - ElasticOut(1 - 2 * t)) / 2 : ElasticOut(2 * t - 1) / 2 + 0.5f;
}

float Ease::Spring(float t) {
  // Beyond 1 the base 1 - t would be negative, and pow with the exponent 2.2 would return NaN.
  t = std::clamp(t, 0.0f, 1.0f);
  return (t + std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f)) *
         (1 + 1.2f * (1 - t));
}

// In double and reduced to one period before the sine, so the curve keeps
// its shape after hours of game time.
double Ease::Periods(float duration, float offsetPercent) {
  return (double{duration} * offsetPercent + engine::Time::GameTime()) / duration;
}

float Ease::Wave(float duration, float from, float to, float offsetPercent) {
  float half = (to - from) / 2;
  if (duration == 0) {
    return from + half;
  }
  double periods = Periods(duration, offsetPercent);
  double turn = 2 * std::numbers::pi * (periods - std::floor(periods));
  return from + half + half * static_cast<float>(std::sin(turn));
}

float Ease::Loop(float duration, float from, float to, float offsetPercent) {
  if (duration == 0) {
    return from;
  }
  double periods = Periods(duration, offsetPercent);
  // With duration 4, offset 0.25 and game time 9, Periods is (1 + 9) / 4 = 2.5; the fraction 0.5
  // puts the result halfway.
  return from + (to - from) * static_cast<float>(periods - std::floor(periods));
}

engine::Vector3 Ease::BSplineCurve(engine::Vector3 form, engine::Vector3 to, engine::Vector3 off,
                                   float t) {
  float u = 1 - t;
  return form * (u * u) + off * (2 * t * u) + to * (t * t);
}

}  // namespace vesk
