#include "game/screens/TextKey.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/core/Strings.h"

namespace spinward {

void TextKey::Apply() {
  auto* label = Owner().Get<engine::Label>();
  if (!label || key.empty()) return;
  const std::string& text = strings::Get(key);
  if (label->text != text) label->text = text;
}

void TextKey::OnEnable() {
  engine::Ref<TextKey> self(this);
  subscription_ = strings::Changed().Subscribe([self] {
    if (self) self->Apply();
  });
  Apply();
}

void TextKey::OnDisable() {
  strings::Changed().Unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace spinward
