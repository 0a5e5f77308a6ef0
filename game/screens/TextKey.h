#pragma once
// The string-table key of the label on this object: the label shows the key's text in the
// current language, read when the component is enabled and again whenever the language changes
// while it is (a hidden label reads it when it shows again). For labels whose whole text is one
// entry of the table; a text built with numbers is written by its screen, which listens itself.
//
// Every text key of the program is told of a change through one list of them (no subscription of
// its own), so that building a screen, or showing and hiding one, allocates no more than a label
// of fixed text does.

#include <string>

#include "engine/core/Component.h"
#include "game/core/Language.h"

namespace spinward {

class TextKey : public engine::Component {
  ENGINE_COMPONENT(TextKey)

 public:
  std::string key;  // configured with the scene, e.g. "menu.tap_to_start"

  // Writes the key's text into the label now.
  void Apply();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool applied_ = false;
  Language appliedLanguage_ = Language::English;
};

}  // namespace spinward
