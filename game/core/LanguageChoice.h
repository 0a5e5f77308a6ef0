#pragma once
// The settings screen's LANGUAGE control: a press switches to the next language of the game at
// once (every label shown reads its text again) and stores the choice, which from then on wins
// over the system's locale.

#include "engine/core/Component.h"

namespace spinward {

class LanguageChoice : public engine::Component {
  ENGINE_COMPONENT(LanguageChoice)

 public:
  void Next();

  engine::Method FindMethod(std::string_view name) const override;
};

}  // namespace spinward
