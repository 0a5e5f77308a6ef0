/*
 * Does all its work at creation: each piece still there gets one velocity and one spin, and
 * physics carries it from then on.
 */
#include "game/player/BreakEffect.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/track/CameraShake.h"

namespace spinward {
void BreakEffect::OnCreate() {
  if (auto shake = CameraShake::Instance()) shake->Shake(kShakeSeconds);
  const engine::vec3 origin = GetTransform().Position();
  for (const engine::Ref<engine::Rigidbody>& ref : cutterPieces) {
    engine::Rigidbody* piece = ref.Get();
    if (!piece) continue;
    engine::vec3 d = engine::NormalizeOrZero(piece->Position() - origin);
    // Every piece flies up the track as well as outward.
    d.y = 0.8f;
    // Needed again since 0.8 changed the length: (1, 0, 0) became (1, 0.8, 0), now about (0.78,
    // 0.62, 0). A piece right at the origin goes straight up.
    d = engine::NormalizeOrZero(d);
    piece->SetVelocity(d * explosionForce * engine::Random::Range(0.5f, 1.5f));
    piece->SetAngularVelocity(d * explosionForce * engine::Random::Range(-1.5f, 1.5f));
  }
  engine::Destroy(Owner(), kLifeSeconds);
}

}  // namespace spinward
