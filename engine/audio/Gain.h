#pragma once
// Levels are given in decibels (0 dB full, -80 dB silent) and applied as linear gains.

namespace engine {

// The quietest level that still sounds; at and below it the gain is exactly 0.
inline constexpr float kSilentDecibels = -80.0f;

// 10^(dB/20); 0 at or below -80 dB. Above 0 dB the gain exceeds 1 (the caller clamps if it must).
float DecibelsToGain(float decibels);

}  // namespace engine
