/*
 * Checks the easing curves by value, direction, symmetry and overshoot, then the spline helper and
 * the two oscillators that read the game clock. The curve tests need no set-up, as a curve is a
 * plain function from float to float and is passed about as a pointer with a name for failure
 * messages. Wave and Loop take their phase from engine::Time::GameTime(), so their tests first
 * create an engine::Player, whose Step() moves that clock by a known amount. A check on an
 * oscillator means something only once the steps have brought the clock to the intended time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Player.h"
#include "engine/scene/Time.h"
#include "vesk/ui/Ease.h"

namespace vesk {
namespace {

using Curve = float (*)(float);

struct Named {
  const char* name;
  Curve curve;
};

struct Point {
  float t;
  double value;
};

// 0, 1, the middle and a quarter, each worked out from the curve's formula.
TEST(EaseTest, CurvesGiveTheirFormulasValues) {
  struct Case {
    Named curve;
    std::vector<Point> points;
  };
  // The points at 0.8 reach the upper half of the InOut curves, which the quarter does not:
  // QuadInOut gives 1 - 2 * 0.2^2 = 0.92 and CubeInOut 1 - 4 * 0.2^3 = 0.968. The Expo and some
  // Elastic curves miss 0 or 1 at their ends, and the table holds them to that: ExpoIn starts at
  // 2^-10 = 0.0009765625, and ExpoOut ends that much below 1.
  const std::vector<Case> cases = {
      {{"Linear", Ease::Linear}, {{0, 0}, {1, 1}, {0.5f, 0.5}, {0.25f, 0.25}, {-0.5f, -0.5}}},
      {{"QuadIn", Ease::QuadIn}, {{0, 0}, {1, 1}, {0.5f, 0.25}, {0.25f, 0.0625}}},
      {{"QuadOut", Ease::QuadOut}, {{0, 0}, {1, 1}, {0.5f, 0.75}, {0.25f, 0.4375}}},
      {{"QuadInOut", Ease::QuadInOut}, {{0, 0}, {1, 1}, {0.5f, 0.5}, {0.25f, 0.125}, {0.8f, 0.92}}},
      {{"CubeIn", Ease::CubeIn}, {{0, 0}, {1, 1}, {0.5f, 0.125}, {0.25f, 0.015625}}},
      {{"CubeOut", Ease::CubeOut}, {{0, 0}, {1, 1}, {0.5f, 0.875}, {0.25f, 0.578125}}},
      {{"CubeInOut", Ease::CubeInOut},
       {{0, 0}, {1, 1}, {0.5f, 0.5}, {0.25f, 0.0625}, {0.8f, 0.968}}},
      {{"BackIn", Ease::BackIn}, {{0, 0}, {1, 1}, {0.5f, -0.0876975}, {0.25f, -0.0641365625}}},
      {{"BackOut", Ease::BackOut}, {{0, 0}, {1, 1}, {0.5f, 1.0876975}, {0.25f, 0.817409688}}},
      {{"BackInOut", Ease::BackInOut},
       {{0, 0}, {1, 1}, {0.5f, 0.5}, {0.25f, -0.04384875}, {0.8f, 1.04967584}}},
      {{"ExpoIn", Ease::ExpoIn},
       {{0, 0.0009765625}, {1, 1}, {0.5f, 0.03125}, {0.25f, 0.00552427173}}},
      {{"ExpoOut", Ease::ExpoOut},
       {{0, 0}, {1, 0.9990234375}, {0.5f, 0.96875}, {0.25f, 0.823223305}}},
      {{"ExpoInOut", Ease::ExpoInOut},
       {{0, 0.00048828125}, {1, 0.99951171875}, {0.5f, 0.5}, {0.25f, 0.015625}}},
      {{"SineIn", Ease::SineIn}, {{0, 0}, {1, 1}, {0.5f, 0.292893219}, {0.25f, 0.0761204675}}},
      {{"SineOut", Ease::SineOut}, {{0, 0}, {1, 1}, {0.5f, 0.707106781}, {0.25f, 0.382683432}}},
      {{"SineInOut", Ease::SineInOut}, {{0, 0}, {1, 1}, {0.5f, 0.5}, {0.25f, 0.146446609}}},
      {{"ElasticIn", Ease::ElasticIn},
       {{0, -0.00048828125}, {1, 1}, {0.5f, -0.015625}, {0.25f, -0.00552427173}}},
      {{"ElasticOut", Ease::ElasticOut},
       {{0, 0}, {1, 1.00048828125}, {0.5f, 1.015625}, {0.25f, 0.911611652}}},
      {{"ElasticInOut", Ease::ElasticInOut},
       {{0, -0.000244140625}, {1, 1.000244140625}, {0.5f, 0.5}, {0.25f, -0.0078125}}},
      {{"Spring", Ease::Spring}, {{0, 0}, {1, 1}, {0.5f, 1.0510158}, {0.25f, 0.663336709}}},
  };
  for (const auto& c : cases) {
    for (const auto& point : c.points) {
      SCOPED_TRACE(std::string(c.curve.name) + "(" + std::to_string(point.t) + ")");
      // The curves work in float and the table in double, so the tolerance leaves room for a few
      // rounding steps near 1.
      EXPECT_NEAR(c.curve.curve(point.t), point.value, 2e-6);
    }
  }
}

// Back, Elastic and Spring are missing from the list because they overshoot and so must turn back
// on the way.
TEST(EaseTest, SteadyCurvesNeverFallBack) {
  const std::vector<Named> steady = {
      {"Linear", Ease::Linear},       {"QuadIn", Ease::QuadIn}, {"QuadOut", Ease::QuadOut},
      {"QuadInOut", Ease::QuadInOut}, {"CubeIn", Ease::CubeIn}, {"CubeOut", Ease::CubeOut},
      {"CubeInOut", Ease::CubeInOut}, {"ExpoIn", Ease::ExpoIn}, {"ExpoOut", Ease::ExpoOut},
      {"ExpoInOut", Ease::ExpoInOut}, {"SineIn", Ease::SineIn}, {"SineOut", Ease::SineOut},
      {"SineInOut", Ease::SineInOut},
  };
  for (const auto& curve : steady) {
    SCOPED_TRACE(curve.name);
    float previous = curve.curve(0);
    // Equal neighbours are allowed, since a flat stretch can round to the same float twice.
    for (int i = 1; i <= 1000; ++i) {
      float value = curve.curve(i / 1000.0f);
      ASSERT_GE(value, previous) << "at t = " << i / 1000.0f;
      previous = value;
    }
    // Keeps a constant curve from passing. The margin is 0.99 rather than 1 because of the Expo
    // curves: ExpoIn climbs from 0.0009765625 to 1, a span of about 0.99902.
    EXPECT_GT(curve.curve(1), curve.curve(0) + 0.99f);
  }
}

// Out(t) = 1 - In(1 - t), and InOut is symmetric about its middle.
TEST(EaseTest, OutMirrorsInAndInOutIsSymmetric) {
  struct Family {
    const char* name;
    Curve in, out, inOut;
  };
  const std::vector<Family> families = {
      {"Quad", Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut},
      {"Cube", Ease::CubeIn, Ease::CubeOut, Ease::CubeInOut},
      {"Back", Ease::BackIn, Ease::BackOut, Ease::BackInOut},
      {"Expo", Ease::ExpoIn, Ease::ExpoOut, Ease::ExpoInOut},
      {"Sine", Ease::SineIn, Ease::SineOut, Ease::SineInOut},
      {"Elastic", Ease::ElasticIn, Ease::ElasticOut, Ease::ElasticInOut},
  };
  for (const auto& family : families) {
    SCOPED_TRACE(family.name);
    // Steps of 1/64 are exact in float, and so is 1 - t, so a mismatch comes from the curves and
    // not from the sample points.
    for (int i = 0; i <= 64; ++i) {
      float t = i / 64.0f;
      EXPECT_NEAR(family.out(t), 1 - family.in(1 - t), 1e-6) << "t = " << t;
      EXPECT_NEAR(family.inOut(t) + family.inOut(1 - t), 1, 1e-6) << "t = " << t;
    }
  }
}

// Where the curve passes beyond 0 or 1, as far as the formula takes it.
TEST(EaseTest, BackElasticAndSpringOvershootByTheirAmount) {
  struct Case {
    Named curve;
    // Selects the search for the maximum (true) or the minimum (false). BackInOut and ElasticInOut
    // have a row for both, as they overshoot at either end.
    bool highest;
    double extreme;
    double at;
  };
  // The InOut rows follow from the In rows at half size and half time: BackIn's -0.1000041 at
  // 0.41990 becomes -0.0500020 at 0.20995, and the mirrored maximum is 1.0500020 at 1 - 0.20995 =
  // 0.79005.
  const std::vector<Case> cases = {
      {{"BackIn", Ease::BackIn}, false, -0.1000041, 0.41990},
      {{"BackOut", Ease::BackOut}, true, 1.1000041, 0.58010},
      {{"BackInOut", Ease::BackInOut}, false, -0.0500020, 0.20995},
      {{"BackInOut", Ease::BackInOut}, true, 1.0500020, 0.79005},
      {{"ElasticIn", Ease::ElasticIn}, false, -0.373098, 0.86526},
      {{"ElasticOut", Ease::ElasticOut}, true, 1.373098, 0.13474},
      {{"ElasticInOut", Ease::ElasticInOut}, false, -0.186549, 0.43263},
      {{"ElasticInOut", Ease::ElasticInOut}, true, 1.186549, 0.56737},
      {{"Spring", Ease::Spring}, true, 1.084214, 0.57997},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.curve.name) + (c.highest ? " highest" : " lowest"));
    float best = c.curve.curve(0);
    float bestAt = 0;
    for (int i = 1; i <= 100000; ++i) {
      float t = i / 100000.0f;
      float value = c.curve.curve(t);
      if (c.highest ? value > best : value < best) {
        best = value;
        bestAt = t;
      }
    }
    EXPECT_NEAR(best, c.extreme, 1e-5);
    // The position gets a wider tolerance than the value because a curve is nearly flat at its
    // extreme, where rounding can make a neighbouring sample win.
    EXPECT_NEAR(bestAt, c.at, 2e-3);
  }
}

// Exact comparison is meant here: input below 0 or above 1 has to give the very value of the
// nearer end, not one close to it.
TEST(EaseTest, SpringHoldsOutsideZeroToOne) {
  EXPECT_EQ(Ease::Spring(-1), Ease::Spring(0));
  EXPECT_EQ(Ease::Spring(-0.001f), Ease::Spring(0));
  EXPECT_EQ(Ease::Spring(2), Ease::Spring(1));
  EXPECT_EQ(Ease::Spring(1.5f), Ease::Spring(1));
  EXPECT_NEAR(Ease::Spring(1), 1, 1e-6);
}

// `off` acts as a control point in absolute coordinates, not as an offset from the line. At t =
// 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.25 * 1 + 0.5 * -1 + 0.25 * 5 = 1.
TEST(EaseTest, BSplineCurveRunsFromFormToToPulledByOff) {
  const engine::Vector3 form{1, 2, 3}, to{5, -2, 7}, off{-1, 4, 0};
  struct Case {
    float t;
    engine::Vector3 expected;
  };
  const std::vector<Case> cases = {
      {0, form}, {1, to}, {0.5f, {1, 2, 2.5f}}, {0.25f, {0.5f, 2.5f, 2.125f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    auto point = Ease::BSplineCurve(form, to, off, c.t);
    EXPECT_NEAR(point.x, c.expected.x, 1e-6);
    EXPECT_NEAR(point.y, c.expected.y, 1e-6);
    EXPECT_NEAR(point.z, c.expected.z, 1e-6);
  }
}

// Samples at game times 0, 0.25, 0.5, ... on the manual clock.
struct Timed {
  double time;
  // Despite its name, offsetPercent is a fraction of one cycle: 0.25 shifts by a quarter.
  float duration, from, to, offsetPercent;
  double expected;
};

// Steps one player through the cases, so their times must be multiples of 0.25 in ascending order;
// cases with the same time share a clock reading. A time out of order or between steps fails the
// clock assertion instead of comparing against the wrong moment. Steps of 0.25 add up exactly in
// binary.
template <typename Oscillator>
void ExpectOverGameTime(const std::vector<Timed>& cases, Oscillator oscillator) {
  engine::Player player;
  double now = 0;
  for (const auto& c : cases) {
    while (now < c.time) {
      player.Step(0.25);
      now += 0.25;
    }
    ASSERT_DOUBLE_EQ(engine::Time::GameTime(), c.time);
    SCOPED_TRACE("at " + std::to_string(c.time) + " s, duration " + std::to_string(c.duration) +
                 ", offset " + std::to_string(c.offsetPercent));
    EXPECT_NEAR(oscillator(c.duration, c.from, c.to, c.offsetPercent), c.expected, 1e-5);
  }
}

TEST(EaseTest, WaveSwingsAroundTheMiddleOncePerDuration) {
  ExpectOverGameTime(
      {
          {0, 2, 10, 20, 0, 15},
          {0, 2, 10, 20, 0.25f, 20},
          {0.5, 2, 10, 20, 0, 20},
          {0.5, 2, 10, 20, 0.25f, 15},
          {1, 2, 10, 20, 0, 15},
          {1, 4, 0, -8, 0, -8},
          {1.5, 2, 10, 20, 0, 10},
          {1.75, 2, 10, 20, 0, 10 + 5 * (1 - std::sqrt(0.5))},
          {2, 2, 10, 20, 0, 15},
          {2.5, 2, 10, 20, 0, 20},
      },
      [](float d, float f, float t, float o) { return Ease::Wave(d, f, t, o); });
}

// The expected values take the fractional part of time / duration + offset. An offset of -0.25 at
// time 0 wraps to 0.75 and gives 17.5, while 0.5 / 2 + 0.75 = 1 wraps to 0 and gives 10.
TEST(EaseTest, LoopRisesFromFromToToAndStartsAgain) {
  ExpectOverGameTime(
      {
          {0, 2, 10, 20, 0, 10},
          {0, 2, 10, 20, 0.25f, 12.5},
          {0, 2, 10, 20, -0.25f, 17.5},
          {0.5, 2, 10, 20, 0, 12.5},
          {0.5, 2, 10, 20, 0.75f, 10},
          {1, 2, 10, 20, 0, 15},
          {1, 4, 0, 1, 0, 0.25},
          {1.5, 2, 10, 20, 0, 17.5},
          {2, 2, 10, 20, 0, 10},
          {2.5, 2, 10, 20, 0, 12.5},
          {2.5, 2, 20, 10, 0, 17.5},
      },
      [](float d, float f, float t, float o) { return Ease::Loop(d, f, t, o); });
}

// Steps of 0.037 s do not line up with the 0.7 s cycle, so over 7.4 s the samples fall at varied
// phases of about ten cycles. The offset -1.7 keeps the phase negative at first.
TEST(EaseTest, LoopStaysBetweenFromAndTo) {
  engine::Player player;
  for (int frame = 0; frame < 200; ++frame) {
    player.Step(0.037);
    for (float offset : {0.0f, 0.3f, -1.7f}) {
      float value = Ease::Loop(0.7f, -3, 5, offset);
      ASSERT_GE(value, -3) << "frame " << frame;
      ASSERT_LE(value, 5) << "frame " << frame;
    }
  }
}

// Four steps of 0.25 s at half speed make 0.5 s of game time, a quarter of the cycle. Had the
// oscillators used the full second, both would return 15.
TEST(EaseTest, OscillatorsFollowGameTimeNotRealTime) {
  engine::Player player;
  engine::Time::SetTimeScale(0.5);
  player.Step(0.25);
  player.Step(0.25);
  player.Step(0.25);
  player.Step(0.25);
  ASSERT_DOUBLE_EQ(engine::Time::GameTime(), 0.5);
  EXPECT_NEAR(Ease::Wave(2, 10, 20), 20, 1e-5);
  EXPECT_NEAR(Ease::Loop(2, 10, 20), 12.5, 1e-5);
}

// The clock is moved off 0 first, so the phase would be a division of 0.75 by zero. Wave rests at
// the middle and Loop at `from`, and the offset has no effect.
TEST(EaseTest, OscillatorsWithoutADurationRest) {
  engine::Player player;
  player.Step(0.25);
  player.Step(0.25);
  player.Step(0.25);
  EXPECT_EQ(Ease::Wave(0, 10, 20), 15);
  EXPECT_EQ(Ease::Wave(0, 10, 20, 0.5f), 15);
  EXPECT_EQ(Ease::Loop(0, 10, 20), 10);
  EXPECT_EQ(Ease::Loop(0, 10, 20, 0.5f), 10);
}

}  // namespace
}  // namespace vesk
