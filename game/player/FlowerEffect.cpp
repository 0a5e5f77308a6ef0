/*
 * Scatters a prop's pieces and puts them back: OnCreate records their placement, Play flings them,
 * Rest switches them off and OnEnable restores them from the records. OnCreate must have run
 * before OnEnable can restore the right placement. Copies and destroyed effects also pass list
 * storage to each other through one shared, unlocked pool.
 */
#include "game/player/FlowerEffect.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace spinward {
namespace {

// The lists of flowers freed, with their room. Never freed itself: templates holding flowers may
// outlive any static.
struct SpareLists {
  std::vector<std::vector<engine::Ref<engine::Rigidbody>>> pieces;
  std::vector<std::vector<FlowerEffect::TransformRecord>> transforms;
};
SpareLists& Spares() {
  static auto* lists = new SpareLists;
  return *lists;
}

// With no spare at hand `into` stays as it is, and the assignment after it allocates as usual.
template <class T>
void TakeSpare(std::vector<std::vector<T>>& spares, std::vector<T>& into) {
  if (spares.empty()) return;
  into = std::move(spares.back());
  spares.pop_back();
}

}  // namespace

FlowerEffect::FlowerEffect(const FlowerEffect& other) : engine::Component(other), explosionForce(other.explosionForce) {
  // Storage first, contents second: taking a spare replaces the whole list, so the other order
  // would lose what was copied.
  TakeSpare(Spares().pieces, cutterPieces);
  TakeSpare(Spares().transforms, transforms);
  cutterPieces.assign(other.cutterPieces.begin(), other.cutterPieces.end());  // remapped by a clone
  transforms.assign(other.transforms.begin(), other.transforms.end());
}

FlowerEffect::~FlowerEffect() {
  // Clearing drops the elements but keeps the capacity, so a spare holds no references to pieces.
  // Lists that never had room are not worth keeping.
  cutterPieces.clear();
  transforms.clear();
  if (cutterPieces.capacity() > 0) Spares().pieces.push_back(std::move(cutterPieces));
  if (transforms.capacity() > 0) Spares().transforms.push_back(std::move(transforms));
}

void FlowerEffect::OnCreate() {
  // A copy arrives with the records of its source; they are taken afresh from its own pieces.
  transforms.clear();
  for (const engine::Ref<engine::Rigidbody>& piece : cutterPieces) {
    // A piece that is gone still gets a default record, or the later ones would shift to the wrong
    // piece.
    TransformRecord record;
    if (piece) {
      const engine::Transform& t = piece->Owner().transform;
      record.position = t.LocalPosition();
      record.rotation = t.LocalEulerAngles();
      record.scale = t.LocalScale();
    }
    transforms.push_back(record);
  }
}

void FlowerEffect::OnEnable() {
  for (std::size_t i = 0; i < cutterPieces.size() && i < transforms.size(); ++i) {
    engine::Rigidbody* piece = cutterPieces[i].Get();
    if (!piece) continue;
    const TransformRecord& record = transforms[i];
    // Rested after the last burst: back in the simulation first, so it joins where it is put.
    piece->Owner().SetActive(true);
    piece->SetUseGravity(false);
    // OnCreate leaves both velocities in the record at zero, which is what stops the piece.
    piece->SetVelocity(record.velocity);
    piece->SetAngularVelocity(record.angularVelocity);
    engine::Transform& t = piece->Owner().transform;
    t.SetLocalPosition(record.position);
    t.SetLocalScale(record.scale);
    t.SetLocalEulerAngles(record.rotation);
  }
}

void FlowerEffect::Play() {
  const engine::vec3 origin = GetTransform().Position();
  for (const engine::Ref<engine::Rigidbody>& ref : cutterPieces) {
    engine::Rigidbody* piece = ref.Get();
    if (!piece) continue;
    // Zero for a piece exactly at the origin: it gets no push and just falls. The others leave at
    // 2 to 6 with the default force of 4.
    const engine::vec3 d = engine::NormalizeOrZero(piece->Position() - origin);
    piece->SetUseGravity(true);
    piece->SetVelocity(d * explosionForce * engine::Random::Range(0.5f, 1.5f));
    piece->SetAngularVelocity(d * explosionForce * engine::Random::Range(-1.5f, 1.5f));
  }
}

void FlowerEffect::Rest() {
  for (const engine::Ref<engine::Rigidbody>& piece : cutterPieces) {
    if (piece) piece->Owner().SetActive(false);
  }
}

}  // namespace spinward
