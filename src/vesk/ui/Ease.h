#pragma once

#include "engine/core/Math.h"

namespace vesk {

// Easing curves: pure functions of a progress t, normally 0 to 1, plus two
// oscillators over game time and a point on a quadratic curve.
class Ease {
 public:
  static float Linear(float t);

  static float QuadIn(float t);
  static float QuadOut(float t);
  static float QuadInOut(float t);

  static float CubeIn(float t);
  static float CubeOut(float t);
  static float CubeInOut(float t);

  // Overshoot 1.70158: a tenth of the way below 0 (In) or above 1 (Out).
  static float BackIn(float t);
  static float BackOut(float t);
  static float BackInOut(float t);

  // ExpoIn starts at 2^-10, not 0, and ExpoOut ends at 1 - 2^-10, not 1.
  static float ExpoIn(float t);
  static float ExpoOut(float t);
  static float ExpoInOut(float t);

  static float SineIn(float t);
  static float SineOut(float t);
  static float SineInOut(float t);

  // Period 0.3.
  static float ElasticIn(float t);
  static float ElasticOut(float t);
  static float ElasticInOut(float t);

  // Overshoots 1 and settles; t is clamped to [0, 1].
  static float Spring(float t);

  // Between from and to around their middle, one period every `duration`
  // seconds of game time, shifted by offsetPercent of a period.
  static float Wave(float duration, float from, float to, float offsetPercent = 0);
  // Rises from `from` towards `to` over `duration` seconds of game time, then
  // starts again; shifted by offsetPercent of a period. A duration of 0 has no
  // period: Wave rests at the middle and Loop at `from`.
  static float Loop(float duration, float from, float to, float offsetPercent = 0);

  // (1 - t)^2 form + 2t(1 - t) off + t^2 to: from `form` to `to`, pulled
  // towards the control point `off`.
  static engine::Vector3 BSplineCurve(engine::Vector3 form, engine::Vector3 to, engine::Vector3 off,
                                      float t);

 private:
  // Periods elapsed at the current game time, shifted by offsetPercent.
  static double Periods(float duration, float offsetPercent);
};

}  // namespace vesk
