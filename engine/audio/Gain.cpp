#include "engine/audio/Gain.h"

#include <cmath>

namespace engine {

float DecibelsToGain(float decibels) {
  // NaN compares false everywhere; treat it as silence rather than let it reach the mixer.
  if (!(decibels > kSilentDecibels)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine
