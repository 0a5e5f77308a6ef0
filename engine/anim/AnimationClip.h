#pragma once
// An animation clip: values keyed over time on the animated object or on descendants addressed by
// a path of child names ("Panel/Title"), and events that call a named method at given times.
// Clips are shared definitions built in code:
//   auto pop = std::make_shared<AnimationClip>("Pop");
//   pop->KeyScale("", 0.0f, vec3(1)).KeyScale("", 0.1f, vec3(1.3f)).KeyScale("", 0.25f, vec3(1))
//      .AddEvent(0.25f, "OnComplete");

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class AnimatedProperty {
  Position,  // local position
  Scale,     // local scale
  Rotation,  // local Euler angles in degrees, interpolated per angle
  Color,     // rgba through the target's Colorable
  Alpha,     // the alpha of that colour only
  Active,    // the target's own active flag; holds each key's value until the next key
};

struct Keyframe {
  float time;
  vec4 value;  // xyz for vectors, x for alpha and active flags
};

struct AnimationTrack {
  std::string path;  // empty: the animated object itself
  AnimatedProperty property;
  std::vector<Keyframe> keys;  // in time order

  // Linear between keys (a step for active flags); the first or last value outside them.
  vec4 Sample(float time) const;
};

struct AnimationEvent {
  float time;
  std::string method;  // called on the components of the animated object
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, bool loop = false) : name_(std::move(name)), loop_(loop) {}

  const std::string& Name() const { return name_; }
  bool Loops() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // The clip's end: as set, else its last key or event.
  float Length() const;
  AnimationClip& SetLength(float seconds);

  AnimationClip& KeyPosition(std::string_view path, float time, const vec3& position);
  AnimationClip& KeyScale(std::string_view path, float time, const vec3& scale);
  AnimationClip& KeyRotation(std::string_view path, float time, const vec3& eulerDegrees);
  AnimationClip& KeyColor(std::string_view path, float time, const vec4& color);
  AnimationClip& KeyAlpha(std::string_view path, float time, float alpha);
  AnimationClip& KeyActive(std::string_view path, float time, bool active);
  // An event at `time`; at the clip's end (time = Length()) it fires once per play.
  AnimationClip& AddEvent(float time, std::string method);

  const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
  const std::vector<AnimationEvent>& Events() const { return events_; }  // in time order

 private:
  AnimationClip& Key(std::string_view path, AnimatedProperty property, float time, const vec4& value);

  std::string name_;
  bool loop_;
  float length_ = -1.0f;  // < 0: from the keys and events
  std::vector<AnimationTrack> tracks_;
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
