#include "app/bot/RunPilot.h"

#include <algorithm>

namespace spinward::bot {
namespace {

// The cutter's trigger is a sphere of radius 0.3; an obstacle's volume is 0.4 high; a pipe's
// volume starts at its base. A contact begins when the cutter's middle comes this close.
constexpr float kObstacleReach = 0.3f + 0.2f;
constexpr float kPipeReach = 0.3f;
// How early the hand moves before an entry, and how long after an entry into a pipe it stays up:
// enough for the timing noise (0.2 at full speed), a frame's motion and a physics step's, with room
// to spare. A line's props are never that close to an entry.
constexpr float kLead = 0.8f;
constexpr float kAfterPipe = 0.6f;
constexpr float kAfterEntry = 0.4f;  // a physics step and the noise
// Two zones of letting go closer than this become one: a hand down for a moment between them
// would still be down at the second entry.
constexpr float kShortestHold = 1.0f;

struct Zone {
  float from;
  float to;
};

}  // namespace

RunPilot::RunPilot(const PilotSettings& settings, std::uint64_t seed) : settings_(settings), random_(seed) {
  settings_.reactionFrames = std::clamp(settings_.reactionFrames, 0, kMaxReactionFrames);
}

void RunPilot::Forget() {
  frames_ = 0;
  movedAt_ = -kSteadyFrames;
}

void RunPilot::See(const TrackSight& sight) {
  seen_[static_cast<std::size_t>(frames_ % static_cast<long long>(kHistory))] = sight;
  ++frames_;
}

const TrackSight* RunPilot::SeenAgo(int frames) const {
  // Nothing of this scene was seen that long ago: it has not reached the bot yet.
  if (frames_ - 1 < frames || frames >= static_cast<int>(kHistory)) return nullptr;
  const long long index = frames_ - 1 - frames;
  return &seen_[static_cast<std::size_t>(index % static_cast<long long>(kHistory))];
}

float RunPilot::Speed(int ago) {
  // Judged over up to half a second of what was seen, and at least a tenth of one.
  constexpr long long kSpan = 30;
  constexpr long long kShortestSpan = 6;
  const TrackSight* late = SeenAgo(ago);
  const long long span = std::min(kSpan, frames_ - 1 - ago);
  if (!late || span < kShortestSpan) return knownSpeed_;
  const TrackSight* early = SeenAgo(ago + static_cast<int>(span));
  if (!early || !late->cutterSeen || !early->cutterSeen) return knownSpeed_;
  const float speed =
      std::max(0.0f, (late->cutterY - early->cutterY) / (static_cast<float>(span) * settings_.frameSeconds));
  // The speed of a run is the same from one attempt to the next, but not past the finish, where
  // the cutter speeds away: what is learnt there is not kept.
  bool pastFinish = false;
  for (std::size_t i = 0; i < early->count; ++i) {
    const TrackFeature& f = early->features[i];
    pastFinish = pastFinish || (f.kind == FeatureKind::Finish && f.y <= late->cutterY);
  }
  if (!pastFinish && !late->cutterBroken) knownSpeed_ = speed;
  return speed;
}

bool RunPilot::HoldAt(const TrackSight& sight, float cutterY) {
  if (!sight.cutterSeen || sight.cutterBroken) return false;
  std::array<Zone, TrackSight::kCapacity> release{};
  std::size_t releases = 0;
  int previousSize = -1;
  for (std::size_t i = 0; i < sight.count; ++i) {
    const TrackFeature& f = sight.features[i];
    if (f.kind == FeatureKind::InverseObstacle) {
      // Held over the entry, whatever else is near: this one breaks a cutter that is let go.
      const float entry = f.y - kObstacleReach;
      if (cutterY >= entry - kLead && cutterY <= entry + kAfterEntry) return true;
    } else if (f.kind == FeatureKind::Obstacle) {
      const float entry = f.y - kObstacleReach;
      release[releases++] = {entry - kLead, f.y + kObstacleReach};
    } else if (f.kind == FeatureKind::Pipe) {
      if (previousSize >= 0 && f.size > previousSize) {
        const float entry = f.y - kPipeReach;
        release[releases++] = {entry - kLead, entry + kAfterPipe};
      }
      previousSize = f.size;
    }
  }
  // The zones come in ascending order of height, as the features do.
  for (std::size_t i = 0; i < releases; ++i) {
    Zone zone = release[i];
    while (i + 1 < releases && release[i + 1].from - zone.to < kShortestHold) {
      zone.to = std::max(zone.to, release[++i].to);
    }
    if (cutterY >= zone.from && cutterY <= zone.to) return false;
  }
  return true;
}

bool RunPilot::WantHold(bool handDown) {
  if (frames_ - movedAt_ < kSteadyFrames) return handDown;
  const int ago = settings_.reactionFrames;
  const TrackSight* seen = SeenAgo(ago);
  if (!seen) return handDown;
  // Where the cutter is by now, and where it will be once the hand has moved: a press is read in
  // the frame's update, after that frame's physics steps, so it first counts a frame later.
  const float speed = Speed(ago);
  const float ahead = static_cast<float>(ago + 2) * settings_.frameSeconds + jitterSeconds_;
  return HoldAt(*seen, seen->cutterY + speed * ahead);
}

void RunPilot::Moved() {
  std::uniform_real_distribution<float> noise(-settings_.noiseSeconds, settings_.noiseSeconds);
  jitterSeconds_ = noise(random_);
  movedAt_ = frames_;
}

}  // namespace spinward::bot
