#include "game/screens/TextKey.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/core/Strings.h"

namespace spinward {
namespace {

// Every text key created and not yet destroyed, whatever scene it is in.
std::vector<engine::Ref<TextKey>>& Live() {
  static std::vector<engine::Ref<TextKey>> live;
  return live;
}

// A change of language reaches the shown ones at once; a hidden one reads it when it shows.
void ApplyShown() {
  const std::vector<engine::Ref<TextKey>> keys = Live();  // a copy: nothing it calls may change the walk
  for (const engine::Ref<TextKey>& key : keys) {
    if (key && key->IsActiveAndEnabled()) key->Apply();
  }
}

}  // namespace

void TextKey::Apply() {
  auto* label = Owner().Get<engine::Label>();
  if (!label || key.empty()) return;
  applied_ = true;
  appliedLanguage_ = strings::Current();
  const std::string& text = strings::Get(key);
  if (label->text != text) label->text = text;
}

void TextKey::OnCreate() {
  static const engine::Event::Id listening = strings::Changed().Subscribe(ApplyShown);
  (void)listening;
  Live().emplace_back(this);
}

void TextKey::OnEnable() {
  if (!applied_ || appliedLanguage_ != strings::Current()) Apply();
}

void TextKey::OnDestroy() {
  std::erase_if(Live(), [this](const engine::Ref<TextKey>& key) { return !key || key.Get() == this; });
}

}  // namespace spinward
