#include "game/core/CustomToggle.h"

#include "engine/core/Log.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StoredValues.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

void CustomToggle::OnStart() {
  toggle = Owner().Get<engine::Toggle>();
  if (!toggle) {
    engine::Log::Warning("CustomToggle on '" + Owner().Name() +
                         "': no toggle on this object; the switch does nothing");
    return;
  }
  if (switchPrefs.empty()) return;
  // The sound and vibration switches are on until the player turns them off; a switch whose key
  // the table gives another default (reduced motion, off) starts from that.
  const keys::KeyInfo* info = keys::Find(switchPrefs);
  const int32_t fallback = info && info->type == keys::KeyType::Integer ? info->intDefault : keys::kSwitchOn;
  toggle->SetIsOn(stored::Switch(switchPrefs, fallback) == keys::kSwitchOn);
}

void CustomToggle::OnToggleSwitch() {
  if (!toggle) return;
  const bool on = toggle->IsOn();
  if (spriteOff) spriteOff->SetActive(!on);
  if (switchPrefs.empty()) return;
  platform::SettingsStore::Instance().SetInt(switchPrefs, on ? keys::kSwitchOn : keys::kSwitchOff);
}

engine::Method CustomToggle::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("OnToggleSwitch", &CustomToggle::OnToggleSwitch)},
                Component::FindMethod(name));
}

}  // namespace spinward
