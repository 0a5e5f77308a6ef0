/*
 * Groups sit in one vector and name their parent by index, and an exposed parameter holds a group
 * index too; groups are only ever appended, so those indexes stay valid. SetFloat stores decibels
 * on the group, and GroupGain converts them afresh on each call, so no cached gain needs
 * refreshing.
 */
#include "engine/audio/AudioMixer.h"

#include <cassert>

#include "engine/audio/Gain.h"
#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  // Master must stay at index 0, since GroupGain falls back to that index, and its parent of -1 is
  // what ends the walk upward.
  groups_.push_back({std::string(kMaster), -1, 0.0f});
}

void AudioMixer::AddGroup(std::string name, std::string_view parent) {
  // The parent has to exist already, so its index is lower than the new group's and the parent
  // chain cannot form a cycle.
  int parentIndex = FindGroup(parent);
  assert(parentIndex >= 0 && "AudioMixer::AddGroup: add the parent group first");
  assert(FindGroup(name) < 0 && "AudioMixer::AddGroup: group names must be unique");
  groups_.push_back({std::move(name), parentIndex, 0.0f});
}

bool AudioMixer::HasGroup(std::string_view group) const {
  return FindGroup(group) >= 0;
}

void AudioMixer::ExposeLevel(std::string parameter, std::string_view group) {
  int index = FindGroup(group);
  assert(index >= 0 && "AudioMixer::ExposeLevel: add the group before exposing its level");
  assert(!FindParameter(parameter) && "AudioMixer::ExposeLevel: parameter names must be unique");
  parameters_.push_back({std::move(parameter), index});
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  const Parameter* found = FindParameter(parameter);
  if (!found) {
    Log::Warning("AudioMixer '" + name_ + "': no exposed parameter named '" + std::string(parameter) + "'");
    return false;
  }
  groups_[static_cast<std::size_t>(found->group)].decibels = decibels;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  const Parameter* found = FindParameter(parameter);
  if (!found) return false;
  decibels = groups_[static_cast<std::size_t>(found->group)].decibels;
  return true;
}

float AudioMixer::GroupGain(std::string_view group) const {
  int index = FindGroup(group);
  if (index < 0) index = 0;
  float gain = 1.0f;
  // Multiplies linear gains up the chain: a group at gain 0.5 under a Master at 0.5 gives 0.25.
  for (; index >= 0; index = groups_[static_cast<std::size_t>(index)].parent) {
    gain *= DecibelsToGain(groups_[static_cast<std::size_t>(index)].decibels);
  }
  return gain;
}

int AudioMixer::FindGroup(std::string_view name) const {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (const Parameter& parameter : parameters_) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

}  // namespace engine
