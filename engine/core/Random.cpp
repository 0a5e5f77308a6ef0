/*
 * Keeps one generator for the whole process, seeded with 0 until Seed is called. Integers, floats
 * and points all take their bits from Next, so an extra draw anywhere shifts what later callers
 * get.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace engine {
namespace {

struct Generator {
  std::uint32_t s[4]{};
  std::uint64_t seed = 0;

  void Seed(std::uint64_t value) {
    seed = value;
    std::uint64_t x = value;
    // Successive calls mix different values one-to-one, so a and b can't both be zero; an all-zero
    // state would yield zeros forever.
    auto splitmix = [&x] {
      std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    std::uint64_t a = splitmix(), b = splitmix();
    s[0] = static_cast<std::uint32_t>(a);
    s[1] = static_cast<std::uint32_t>(a >> 32);
    s[2] = static_cast<std::uint32_t>(b);
    s[3] = static_cast<std::uint32_t>(b >> 32);
  }

  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  std::uint32_t Next() {
    std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }

  Generator() { Seed(0); }
};

Generator& Gen() {
  static Generator generator;
  return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Gen().Seed(seed); }
std::uint64_t Random::CurrentSeed() { return Gen().seed; }
std::uint32_t Random::NextBits() { return Gen().Next(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-and-reject: unbiased for every span.
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // The high half is the result: with span 6, bits 0xC0000000 give 4.5 * 2^32, so 4.
  std::uint64_t product = std::uint64_t{NextBits()} * span;
  std::uint32_t low = static_cast<std::uint32_t>(product);
  if (low < span) {
    // This is 2^32 mod span, 4 for span 6. Redrawing below it leaves each result equally many
    // inputs; it is less than span, so the outer test often saves the division.
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = std::uint64_t{NextBits()} * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

float Random::UnitFromBits(std::uint32_t bits) {
  // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable, and every step is exact in a float.
  return static_cast<float>(bits >> 8) * (1.0f / 16777215.0f);
}

float Random::Value() { return UnitFromBits(NextBits()); }

float Random::Range(float min, float max) {
  float value = min + (max - min) * Value();
  // Rounding can carry the value just past an end, and clamp needs its bounds in order even when
  // the caller's are reversed.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

glm::vec3 Random::InsideUnitSphere() {
  // Points in the cube's corners are thrown away to keep the density even, so the number of draws
  // varies.
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace engine
