#pragma once
// The string-table key of the label on this object: the label shows the key's text in the
// current language, read when the component is enabled and again whenever the language changes
// while it is (a hidden label reads it when it shows again). For labels whose whole text is one
// entry of the table; a text built with numbers is written by its screen, which listens itself.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace spinward {

class TextKey : public engine::Component {
  ENGINE_COMPONENT(TextKey)

 public:
  std::string key;  // configured with the scene, e.g. "menu.tap_to_start"

  // Writes the key's text into the label now.
  void Apply();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Event::Id subscription_ = 0;
};

}  // namespace spinward
