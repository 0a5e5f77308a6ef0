#pragma once
// A button: its click listeners run in the order they were added, once per press released over it.

#include <memory>  // Event.h uses std::shared_ptr without including it

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  ENGINE_COMPONENT(Button)
 public:
  Event onClick;

  // As if clicked (keyboard shortcuts, tests); does nothing when not interactable.
  void Click() {
    if (IsInteractable()) OnClick();
  }

 protected:
  void OnClick() override { onClick.Invoke(); }
};

}  // namespace engine
