#include "game/screens/AnimationEvents.h"

#include "engine/core/SceneObject.h"

namespace spinward {

void AnimationEvents::OnComplete() {
  // Hidden first: a handler may show the object again (the next key pick-up).
  Owner().SetActive(false);
  complete.Invoke();
}

engine::Method AnimationEvents::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("OnComplete", &AnimationEvents::OnComplete)},
                Component::FindMethod(name));
}

}  // namespace spinward
