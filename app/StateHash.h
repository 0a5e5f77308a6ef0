#pragma once
// A hash of the game's state at the end of a run: the same seed, the same input and fixed frame
// times give the same hash, so a replay, a second headless run and an offscreen run can be checked
// against each other with one line.
//
// It covers every live object's world placement in creation order (the active scene, then the
// persistent one), the game manager's score, coins, level and game state, the key of the attempt,
// and every stored setting (key, type and value).

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
}

namespace spinward {

std::uint64_t StateHash(const engine::Runtime& runtime);
// 16 lower-case hex digits.
std::string FormatHash(std::uint64_t hash);

}  // namespace spinward
