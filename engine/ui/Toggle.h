#pragma once
// A toggle: an on flag that a click flips. Every change of the flag, by a click or by SetIsOn,
// calls the change listeners with the new value; setting the value it already has calls nobody.
// The optional `graphic` (a check mark) is shown while the toggle is on.

#include <memory>  // Event.h uses std::shared_ptr without including it

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
  ENGINE_COMPONENT(Toggle)
 public:
  EventOf<bool> onValueChanged;
  Ref<Graphic> graphic;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  // For restoring a stored state without running the listeners.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

 protected:
  void OnClick() override { SetIsOn(!isOn_); }

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

}  // namespace engine
