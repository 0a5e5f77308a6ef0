#include "game/core/SoundManager.h"

namespace spinward {

void SoundManager::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) const {
  if (audioSource && clip) audioSource->PlayOneShot(clip);
}

engine::Method SoundManager::FindMethod(std::string_view name) const {
  // Controls bind the click by name.
  return FindIn(name, {engine::Bind("ClickSound", &SoundManager::ClickSound)},
                Singleton<SoundManager>::FindMethod(name));
}

}  // namespace spinward
