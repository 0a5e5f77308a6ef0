#include "game/track/PropLine.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/player/FlowerEffect.h"
#include "game/track/Pipe.h"
#include "game/track/PropPool.h"

namespace spinward {
namespace {

constexpr float kPi = 3.1415927f;

// The prop lists of lines gone, kept with their room for the lines laid after them (a line's list
// is new with each line, and lines come and go all through a run).
std::vector<std::vector<engine::Ref<engine::Rigidbody>>>& SpareLists() {
  static std::vector<std::vector<engine::Ref<engine::Rigidbody>>> lists;
  return lists;
}

}  // namespace

void PropLine::GenerateProps(bool key) {
  withKey = key;
  if (key) {
    if (auto manager = GameManager::Instance()) manager->SetKeyState(GameManager::KeyState::BUSY);
    if (keyRenderer) {
      keyInstace = engine::Instantiate(*keyRenderer, &Owner());
    } else {
      engine::Log::Error("PropLine: 'keyRenderer' is not set; the key line shows no key");
    }
  }
  auto generator = PipeGenerator::Instance();
  if (!generator) return;
  const PipeGenerator::PropConfig& config = generator->propConfig;
  const auto typeIndex = static_cast<std::size_t>(ptype);
  if (typeIndex >= config.propParams.size()) {
    engine::Log::Error("PropLine: the prop configuration '" + config.name + "' has no 'propParams[" +
                       std::to_string(typeIndex) + "]'; the line lays no props");
    return;
  }
  const float r = config.propParams[typeIndex].radius;
  const int n = config.propParams[typeIndex].num;
  const bool jitter = config.randomOffset;
  const float turn = config.randomRotate ? engine::Random::Range(-20.0f, 20.0f) : 0.0f;
  if (n <= 0) return;
  auto pool = PropPool::Instance();
  if (!pool) {
    engine::Log::Error("PropLine: no prop pool in the scene; the line lays no props");
    return;
  }
  const float lineY = GetTransform().Position().y;
  if (propsList.capacity() == 0 && !SpareLists().empty()) {
    propsList = std::move(SpareLists().back());
    SpareLists().pop_back();
  }
  for (int i = 0; i < n; ++i) {
    engine::SceneObject* prop = pool->GetProp();
    if (!prop) return;
    auto* body = prop->Get<engine::Rigidbody>();
    if (!body) {
      engine::Log::Error("PropLine: the prop '" + prop->Name() +
                         "' has no rigid body; it goes back to the pool");
      pool->ReturnProp(*prop);
      continue;
    }
    body->SetCenterOfMass(engine::vec3(0.0f, 1.0f, 0.0f));
    const float theta = turn * kPi / 180.0f + 2.0f * static_cast<float>(i) * kPi / static_cast<float>(n);
    engine::vec3 position(r * std::cos(theta), lineY, r * std::sin(theta));
    if (jitter) {
      position.x += engine::Random::Range(-0.1f, 0.1f);
      position.y += engine::Random::Range(-0.1f, 0.1f);
      position.z += engine::Random::Range(-0.1f, 0.1f);
    }
    prop->transform.SetPosition(position);
    const float yaw = 180.0f - (turn + static_cast<float>(i) * 360.0f / static_cast<float>(n));
    prop->transform.SetRotation(engine::EulerToQuat(engine::vec3(0.0f, yaw, 90.0f)));
    prop->SetActive(true);
    propsList.emplace_back(*body);
  }
}

void PropLine::Cut() {
  if (withKey && !keyCollected_) {
    keyCollected_ = true;
    if (auto manager = GameManager::Instance()) manager->GotOneKey();
    RemoveKey();
  }
  if (pipeInstance) pipeInstance->CutOneLine();
  const engine::vec3 linePosition = GetTransform().Position();
  for (const engine::Ref<engine::Rigidbody>& ref : propsList) {
    engine::Rigidbody* body = ref.Get();
    if (!body) continue;
    if (auto* flower = body->Owner().Get<FlowerEffect>()) {
      flower->Play();
      continue;
    }
    body->SetKinematic(false);
    engine::vec3 d = engine::NormalizeOrZero(body->Position() - linePosition);
    const float a = engine::Random::Range(-8.0f, 8.0f);
    const float b = engine::Random::Range(-8.0f, 8.0f);
    const float c = engine::Random::Range(-8.0f, 8.0f);
    d = engine::EulerToQuat(engine::vec3(a, b, c)) * d;
    const float f = engine::Random::Range(0.9f, 1.1f);
    body->SetVelocity(d * explosionForce * f);
    const float g = engine::Random::Range(-1.5f, 1.5f);
    body->SetAngularVelocity(d * explosionForce * g);
  }
  Invoke("RestThrown", kThrownSeconds);
}

void PropLine::RestThrown() {
  // Out of sight by now: out of the simulation and the drawing too. The props stay this line's
  // until it goes, as before; lending them sooner would let the pool make fewer props, and so move
  // the shared random draws that lay the track.
  for (const engine::Ref<engine::Rigidbody>& ref : propsList) {
    engine::Rigidbody* body = ref.Get();
    if (!body) continue;
    // A flower's bud stands where it grew (it is not thrown); its petals fell away like thrown props.
    if (auto* flower = body->Owner().Get<FlowerEffect>()) {
      flower->Rest();
    } else if (!body->IsKinematic()) {
      body->Owner().SetActive(false);
    }
  }
}

engine::Method PropLine::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("RestThrown", &PropLine::RestThrown)},
                engine::Component::FindMethod(name));
}

void PropLine::RemoveKey() {
  if (keyInstace) {
    engine::Destroy(*keyInstace);
    keyInstace.Reset();
  }
}

void PropLine::OnDestroy() {
  // While the whole scene is torn down the pool may already be going: its props go with it.
  auto pool = PropPool::Instance();
  if (pool && !pool->Owner().IsBeingDestroyed()) {
    for (const engine::Ref<engine::Rigidbody>& body : propsList) {
      if (body) pool->ReturnProp(body->Owner());
    }
  }
  propsList.clear();
  if (propsList.capacity() > 0) SpareLists().push_back(std::move(propsList));
  auto manager = GameManager::Instance();
  if (withKey && manager && manager->keyState == GameManager::KeyState::BUSY) {
    manager->SetKeyState(GameManager::KeyState::EMPTY);
  }
}

}  // namespace spinward
