#pragma once
// The bot's hands during a run: whether to hold (cut) or let go, frame by frame.
//
// It holds to cut, and lets go before a pipe of a wider size class (a cutting cutter breaks on
// entering one) and before a solid obstacle (it breaks a cutting cutter); it holds through an
// inverse obstacle (that one breaks a rolling cutter). Only the moment of entry into a pipe or an
// obstacle counts, so each rule is a short zone of the cutter's height around that moment.
//
// Like a player it reacts late: it decides on what it saw `reactionFrames` ago and, knowing its
// own speed from what it saw, judges where the cutter is now and where it will be when its hand
// has moved. Each change of hand lands a little early or late (a uniform draw of up to
// `noiseSeconds` either way, from the bot's own generator, never the game's).
//
// Allocation-free once made: its memory of what it saw is a fixed ring.

#include <array>
#include <cstdint>
#include <random>

#include "app/bot/TrackView.h"

namespace spinward::bot {

struct PilotSettings {
  int reactionFrames = 15;  // 250 ms at 60 frames a second
  float noiseSeconds = 0.02f;
  float frameSeconds = 1.0f / 60.0f;
};

class RunPilot {
 public:
  static constexpr int kMaxReactionFrames = 120;

  RunPilot(const PilotSettings& settings, std::uint64_t seed);

  // Called once a frame with what is on screen now.
  void See(const TrackSight& sight);
  // Whether the hand should be down this frame, given where it is. A hand that just moved stays
  // put for a few frames, as a player's does: the noise of the next move never undoes the last.
  bool WantHold(bool handDown);
  // The hand moved (press or release).
  void Moved();
  // A new life of the gameplay scene: what was seen of the last one is forgotten, but for the speed
  // of its run.
  void Forget();

  // The zones of the rules, exposed for tests: the wanted hand at a cutter height, given a sight.
  static bool HoldAt(const TrackSight& sight, float cutterY);

 private:
  const TrackSight* SeenAgo(int frames) const;
  float Speed(int ago);

  static constexpr std::size_t kHistory = kMaxReactionFrames + 40;
  PilotSettings settings_;
  std::mt19937_64 random_;
  std::array<TrackSight, kHistory> seen_{};
  static constexpr int kSteadyFrames = 4;
  long long frames_ = 0;  // sights taken
  long long movedAt_ = -kSteadyFrames;
  float jitterSeconds_ = 0.0f;
  float knownSpeed_ = 0.0f;  // of the run, while too little of this attempt is seen to judge it
};

}  // namespace spinward::bot
