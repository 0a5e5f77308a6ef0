/*
 * Asks for the sound clips to be made at the start, then plays them on one shared source through
 * PlayOnce. The cut is the one effect whose clip is chosen at play time, from the game manager's
 * bonus.
 */
#include "game/core/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"

namespace spinward {

void SoundManager::OnStart() {
  engine::AudioSystem* audio =
      engine::Runtime::Exists() ? engine::Runtime::Current().GetSystem<engine::AudioSystem>() : nullptr;
  if (!audio) return;
  // The cuts first: they sound within a second of a run's start.
  for (const auto& clip : collectByBonus) audio->Warm(clip);
  // Pointers let the loop visit the members without copying each shared_ptr.
  for (const auto* clip : {&collect, &click, &win, &lost, &coin, &chest, &key, &purchase, &denied}) {
    audio->Warm(*clip);
  }
}

void SoundManager::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) const {
  if (audioSource && clip) audioSource->PlayOneShot(clip);
}

const std::shared_ptr<engine::AudioClip>& SoundManager::CollectClip(int bonus) const {
  // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
  // one. With eight clips, bonus 8 gives index 7 and bonus 12 stays at 7.
  if (collectByBonus.empty()) return collect;
  // A bonus of 0 scores as 1, and sounds as 1.
  const int index = std::clamp(bonus - 1, 0, static_cast<int>(collectByBonus.size()) - 1);
  return collectByBonus[static_cast<std::size_t>(index)];
}

void SoundManager::CollectSound() {
  auto manager = GameManager::Instance();
  // Without a game manager the bonus counts as 0, which plays the first cut.
  PlayOnce(CollectClip(manager ? manager->Bonus() : 0));
}

engine::Method SoundManager::FindMethod(std::string_view name) const {
  // Controls bind the click by name.
  return FindIn(name, {engine::Bind("ClickSound", &SoundManager::ClickSound)},
                Singleton<SoundManager>::FindMethod(name));
}

// Takes a member function, as in PlaySound(&SoundManager::CoinSound).
void PlaySound(void (SoundManager::*effect)()) {
  if (auto sounds = SoundManager::Instance()) (sounds.Get()->*effect)();
}

}  // namespace spinward
