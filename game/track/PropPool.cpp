/*
 * Props travel in a circle here: a returned prop is parented to the pool, made kinematic,
 * deactivated and queued at the back, and a request takes the front or, with nothing left,
 * instantiates a template from the generator.
 */
#include "game/track/PropPool.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/track/PipeGenerator.h"

namespace spinward {

void PropQueue::PushBack(engine::SceneObject& prop) {
  // An unused queue has count and size both 0, so it grows to 16 slots here before any modulo by
  // the size.
  if (count_ == slots_.size()) {
    // Full: unroll into a buffer twice the size, the front first.
    std::vector<engine::Ref<engine::SceneObject>> grown(slots_.empty() ? 16 : slots_.size() * 2);
    // With 16 full slots and the head at 3, slot 3 goes to 0 and slot 0 to 13.
    for (std::size_t i = 0; i < count_; ++i) grown[i] = slots_[(head_ + i) % slots_.size()];
    slots_ = std::move(grown);
    head_ = 0;
  }
  slots_[(head_ + count_) % slots_.size()] = engine::Ref<engine::SceneObject>(prop);
  ++count_;
}

engine::SceneObject* PropQueue::PopFront() {
  while (count_ > 0) {
    engine::Ref<engine::SceneObject>& slot = slots_[head_];
    engine::SceneObject* prop = slot.Get();
    slot.Reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    if (prop) return prop;  // a prop destroyed from outside is skipped
  }
  return nullptr;
}

engine::SceneObject* PropPool::GetProp() {
  if (engine::SceneObject* idle = listOfProps.PopFront()) return idle;
  auto generator = PipeGenerator::Instance();
  TemplatePtr prefab = generator ? generator->Prop() : nullptr;
  if (!prefab) return nullptr;
  ++propAmount;
  return &engine::Instantiate(*prefab, &Owner());
}

void PropPool::ReturnProp(engine::SceneObject& prop) {
  prop.SetParent(&Owner(), true);
  if (auto* body = prop.Get<engine::Rigidbody>()) body->SetKinematic(true);
  prop.SetActive(false);
  listOfProps.PushBack(prop);
}

}  // namespace spinward
