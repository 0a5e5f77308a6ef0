/*
 * Holds an animation as tracks of timed keys plus a list of timed events, and works out a track's
 * value at a given time. The typed key methods pack their value into a vec4 and pass it to Key,
 * which finds or makes the track for that path and property. Insertion keeps keys and events
 * sorted by time, and Sample's binary search and Length rely on that order. A track made here gets
 * its first key at once, so it is never left empty.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cassert>

namespace engine {

vec4 AnimationTrack::Sample(float time) const {
  assert(!keys.empty() && "AnimationTrack::Sample: a track holds at least one key");
  // The first key after `time`; keys at the same time keep their order, so a later key wins.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& key) { return t < key.time; });
  // Outside the keys the value is held: the first key's before it, the last key's from its time
  // on.
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Keyframe& a = *(next - 1);
  // An on/off value is not blended; it holds until the next key's time.
  if (property == AnimatedProperty::Active) return a.value;
  const Keyframe& b = *next;
  // The divisor is above 0, since a.time <= time < b.time. Keys of 10 at 1 s and 20 at 3 s give t
  // = 0.25 and 12.5 at 1.5 s. Rotations blend per Euler angle, so 350 to 10 passes through 180.
  float t = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * t;
}

float AnimationClip::Length() const {
  // A negative length_ means none was set. A set length, even 0, wins over later keys and events.
  if (length_ >= 0.0f) return length_;
  float end = 0.0f;
  for (const AnimationTrack& track : tracks_) end = std::max(end, track.keys.back().time);
  for (const AnimationEvent& event : events_) end = std::max(end, event.time);
  return end;
}

AnimationClip& AnimationClip::SetLength(float seconds) {
  assert(seconds >= 0.0f && "AnimationClip::SetLength: a length is 0 or more seconds");
  length_ = seconds;
  return *this;
}

AnimationClip& AnimationClip::KeyPosition(std::string_view path, float time, const vec3& position) {
  return Key(path, AnimatedProperty::Position, time, vec4(position, 0.0f));
}
AnimationClip& AnimationClip::KeyScale(std::string_view path, float time, const vec3& scale) {
  return Key(path, AnimatedProperty::Scale, time, vec4(scale, 0.0f));
}
AnimationClip& AnimationClip::KeyRotation(std::string_view path, float time, const vec3& euler) {
  return Key(path, AnimatedProperty::Rotation, time, vec4(euler, 0.0f));
}
AnimationClip& AnimationClip::KeyColor(std::string_view path, float time, const vec4& color) {
  return Key(path, AnimatedProperty::Color, time, color);
}
AnimationClip& AnimationClip::KeyAlpha(std::string_view path, float time, float alpha) {
  return Key(path, AnimatedProperty::Alpha, time, vec4(alpha, 0.0f, 0.0f, 0.0f));
}
AnimationClip& AnimationClip::KeyActive(std::string_view path, float time, bool active) {
  return Key(path, AnimatedProperty::Active, time, vec4(active ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f));
}

AnimationClip& AnimationClip::AddEvent(float time, std::string method) {
  assert(time >= 0.0f && "AnimationClip::AddEvent: events happen at 0 s or later");
  // Events at the same time stay in the order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, {time, std::move(method)});
  return *this;
}

AnimationClip& AnimationClip::Key(std::string_view path, AnimatedProperty property, float time,
                                  const vec4& value) {
  assert(time >= 0.0f && "AnimationClip: keys are at 0 s or later");
  auto track = std::find_if(tracks_.begin(), tracks_.end(), [&](const AnimationTrack& t) {
    return t.path == path && t.property == property;
  });
  if (track == tracks_.end()) {
    tracks_.push_back({std::string(path), property, {}});
    // push_back may move the tracks, so the iterator is taken afresh.
    track = tracks_.end() - 1;
  }
  // A key at an existing time goes after it, which allows a jump: keys 0 at 0 s, then 5 and 9 at 1
  // s, give 4.5 at 0.9 s and 9 at 1 s.
  auto at = std::upper_bound(track->keys.begin(), track->keys.end(), time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  track->keys.insert(at, {time, value});
  return *this;
}

}  // namespace engine
