#include "game/player/BreakEffect.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/track/CameraShake.h"

namespace spinward {
namespace {

engine::vec3 NormalizedOrZero(const engine::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : engine::vec3(0.0f);
}

}  // namespace

void BreakEffect::OnCreate() {
  if (auto shake = CameraShake::Instance()) shake->Shake(kShakeSeconds);
  const engine::vec3 origin = GetTransform().Position();
  for (const engine::Ref<engine::Rigidbody>& ref : cutterPieces) {
    engine::Rigidbody* piece = ref.Get();
    if (!piece) continue;
    engine::vec3 d = NormalizedOrZero(piece->Position() - origin);
    // Every piece flies up the track as well as outward.
    d.y = 0.8f;
    d = NormalizedOrZero(d);
    piece->SetVelocity(d * explosionForce * engine::Random::Range(0.5f, 1.5f));
    piece->SetAngularVelocity(d * explosionForce * engine::Random::Range(-1.5f, 1.5f));
  }
  engine::Destroy(Owner(), kLifeSeconds);
}

}  // namespace spinward
