/*
 * Forwards draws to the engine's generator; the forms with one argument start their range at 0.
 */
#include "vesk/world/RandomX.h"

#include "engine/core/Random.h"

namespace vesk {

int RandomX::Next(int min, int max) { return engine::Random::Range(min, max); }

int RandomX::Next(int max) { return Next(0, max); }

float RandomX::Next(float min, float max) { return engine::Random::Range(min, max); }

float RandomX::Next(float max) { return Next(0.0f, max); }

}  // namespace vesk
