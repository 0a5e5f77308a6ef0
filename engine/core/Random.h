#pragma once
// The one shared random generator (xoshiro128**, seeded through SplitMix64), so that the same seed,
// the same input and the same frame times give the same game on every machine and compiler.

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t CurrentSeed();

  // Integer in [min, max): max is never drawn. Returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max]: both ends can be drawn. The ends may come in either order.
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  // A point inside (or on) the sphere of radius 1.
  static glm::vec3 InsideUnitSphere();

  static std::uint32_t NextBits();
  // The [0, 1] float that 32 random bits stand for: 0 gives 0, all ones give 1.
  static float UnitFromBits(std::uint32_t bits);
};

}  // namespace engine
