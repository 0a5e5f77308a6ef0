#pragma once
// A mixer: named groups, each with a level in decibels, nested under the group "Master". A sound
// routed to a group plays at the product of the gains from that group up to Master, effects and
// loops alike. Levels are set through exposed parameters ("sound_volume" -> "Master"), the way the
// game's settings reach them. A mixer is a shared definition built in code; sources point at it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
 public:
  static constexpr std::string_view kMaster = "Master";

  explicit AudioMixer(std::string name = "Mixer");

  const std::string& Name() const { return name_; }

  // A group under `parent` (which must exist), at 0 dB.
  void AddGroup(std::string name, std::string_view parent = kMaster);
  bool HasGroup(std::string_view group) const;

  // Makes a group's level settable under a parameter name.
  void ExposeLevel(std::string parameter, std::string_view group);
  // Sets an exposed level in decibels. An unknown parameter logs and returns false.
  bool SetFloat(std::string_view parameter, float decibels);
  // The exposed level in decibels, or false when no parameter has that name.
  bool GetFloat(std::string_view parameter, float& decibels) const;

  // The linear gain of a group: every level from it up to Master applied. An unknown group plays
  // as Master.
  float GroupGain(std::string_view group) const;

 private:
  struct Group {
    std::string name;
    int parent;  // -1 for Master
    float decibels = 0.0f;
  };
  struct Parameter {
    std::string name;
    int group;
  };
  int FindGroup(std::string_view name) const;
  const Parameter* FindParameter(std::string_view name) const;

  std::string name_;
  std::vector<Group> groups_;
  std::vector<Parameter> parameters_;
};

}  // namespace engine
