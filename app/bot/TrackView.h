#pragma once
// What the bot sees of a run, as a player sees it on screen: where the cutter is and whether it is
// whole, and what lies on the track ahead (each pipe's size class, each obstacle and its kind, the
// finish). Nothing here reads the random generator or what the game has not built yet.
//
// A sight has a fixed capacity so that looking every frame allocates nothing.

#include <array>
#include <cstddef>

namespace engine {
class Runtime;
}

namespace spinward::bot {

enum class FeatureKind { Pipe, Obstacle, InverseObstacle, Finish };

struct TrackFeature {
  FeatureKind kind = FeatureKind::Pipe;
  float y = 0.0f;  // world height: a pipe's base, an obstacle's or the finish's middle
  int size = 0;    // a pipe's size class: 0 small, 1 medium, 2 big
};

struct TrackSight {
  static constexpr std::size_t kCapacity = 32;  // the track shows four or five segments at a time

  bool cutterSeen = false;
  bool cutterBroken = false;
  float cutterY = 0.0f;
  std::array<TrackFeature, kCapacity> features{};  // in ascending y
  std::size_t count = 0;

  void Add(const TrackFeature& feature);
};

// The track of the active scene as it stands at the start of a frame.
TrackSight Look(const engine::Runtime& runtime);

}  // namespace spinward::bot
