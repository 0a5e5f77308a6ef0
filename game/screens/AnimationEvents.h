#pragma once
// A relay on the object of an animation: the clip's end event calls OnComplete, which hides the
// object and then tells everyone attached to `complete`, in attachment order. The key pick-up
// animation of the game-over screen and the prop box's opening use it; their users attach and never
// detach, so the handlers live as long as the relay.

#include <functional>
#include <memory>  // Event.h uses std::shared_ptr without including it

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace spinward {

class AnimationEvents : public engine::Component {
  ENGINE_COMPONENT(AnimationEvents)

 public:
  using CompleteHandler = std::function<void()>;

  // Raised by OnComplete; a copy of the relay (Instantiate) starts with nobody attached.
  engine::Event complete;

  // The end event of the animation's clip calls this by name.
  void OnComplete();

  engine::Method FindMethod(std::string_view name) const override;
};

}  // namespace spinward
