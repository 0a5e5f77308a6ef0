// The shatter of a broken cutter and the burst of a flower prop.

#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::TrackWorld;
using spinward::BreakEffect;
using spinward::FlowerEffect;

// A zero vector has no direction: glm::normalize divides by its length and gives NaN. Callers with
// an offset that may be zero must deal with it first, as the shatter test does.
engine::vec3 Unit(const engine::vec3& v) {
  return glm::normalize(v);
}

TEST(BreakEffect, PiecesFlyUpAndOutWithDrawsInTheOrderSpeedSpin) {
  TrackWorld world;
  world.Begin();
  auto prefab = std::make_shared<engine::Template>("Shatter");
  auto& effect = prefab->Root().Add<BreakEffect>();
  effect.explosionForce = 10.0f;
  // One sideways piece, one below the centre and one exactly at it. With y replaced by 0.8, (0,
  // -2, 1) goes from (0, -0.894, 0.447) to about (0, 0.873, 0.488), so a low piece still flies up,
  // and (0, 0, 0) becomes straight up.
  const engine::vec3 offsets[] = {{1, 0, 0}, {0, -2, 1}, {0, 0, 0}};
  for (const engine::vec3& offset : offsets) {
    engine::SceneObject& piece = prefab->Root().AddChild("Piece");
    piece.transform.SetLocalPosition(offset);
    piece.Add<engine::Rigidbody>().SetUseGravity(false);
    effect.cutterPieces.emplace_back(*piece.Get<engine::Rigidbody>());
  }
  engine::Random::Seed(8);
  engine::SceneObject& made =
      engine::Instantiate(*prefab, nullptr, engine::vec3(0, 20, 0), engine::quat(1, 0, 0, 0));
  // The pieces were launched during Instantiate. Seeding again with the same number replays those
  // draws here, so one more or one fewer draw while the effect starts would shift every expected
  // value.
  engine::Random::Seed(8);
  const BreakEffect& copy = *made.Get<BreakEffect>();
  for (std::size_t i = 0; i < 3; ++i) {
    engine::vec3 d = offsets[i] == engine::vec3(0) ? engine::vec3(0) : Unit(offsets[i]);
    d.y = 0.8f;
    d = Unit(d);
    // Speed must be drawn before spin, for one piece after the other. Spin can be negative, so a
    // piece may turn either way, while speed stays positive.
    const float speed = engine::Random::Range(0.5f, 1.5f);
    const float spin = engine::Random::Range(-1.5f, 1.5f);
    const engine::vec3 velocity = copy.cutterPieces[i]->Velocity();
    const engine::vec3 angular = copy.cutterPieces[i]->AngularVelocity();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(velocity[k], d[k] * 10.0f * speed, 1e-4f) << "piece " << i;
      EXPECT_NEAR(angular[k], d[k] * 10.0f * spin, 1e-4f) << "piece " << i;
    }
  }
}

TEST(BreakEffect, WithoutPiecesItStillShakesTheCameraAndGoesAfterFiveSeconds) {
  TrackWorld world;
  world.Begin();
  auto prefab = std::make_shared<engine::Template>("Empty Shatter");
  prefab->Root().Add<BreakEffect>();
  // Held as a Ref because the object goes away during the test, and the Ref then tests false.
  engine::Ref<engine::SceneObject> made = engine::Instantiate(*prefab, nullptr);
  EXPECT_FLOAT_EQ(world.shake->shakeDuration, 2.0f);
  world.Frame(249);  // 4.98 s
  EXPECT_TRUE(made);
  // 251 frames of 0.02 s make 5.02 s, just past the limit.
  world.Frame(2);
  EXPECT_FALSE(made);
}

TEST(FlowerEffect, RecordsItsPiecesOnceAndRestoresThemAtEveryActivation) {
  TrackWorld world;
  world.Begin();
  engine::SceneObject& flower = engine::Instantiate(*world.templates.flower, nullptr);
  auto& effect = *flower.Get<FlowerEffect>();
  ASSERT_EQ(effect.transforms.size(), 2u);
  EXPECT_EQ(effect.transforms[0].position, engine::vec3(0.3f, 0.1f, 0));
  EXPECT_EQ(effect.transforms[1].velocity, engine::vec3(0));
  // Scaled away from 1 so that the check after reactivation can tell a restored scale from an
  // untouched one.
  effect.cutterPieces[0]->Owner().transform.SetLocalScale(engine::vec3(2));
  effect.Play();
  world.Frame(5);
  for (const auto& piece : effect.cutterPieces) EXPECT_TRUE(piece->UseGravity());
  flower.SetActive(false);
  flower.SetActive(true);
  EXPECT_EQ(effect.transforms.size(), 2u) << "recorded once, at creation";
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& piece = effect.cutterPieces[i];
    EXPECT_EQ(piece->Owner().transform.LocalPosition(), effect.transforms[i].position);
    EXPECT_EQ(piece->Owner().transform.LocalScale(), engine::vec3(1));
    EXPECT_FALSE(piece->UseGravity());
    EXPECT_EQ(piece->Velocity(), engine::vec3(0));
    EXPECT_EQ(piece->AngularVelocity(), engine::vec3(0));
  }
  // Play scatters along the plain outward direction, not lifted.
  engine::Random::Seed(4);
  effect.Play();
  engine::Random::Seed(4);
  // No frame has run since Play, so the piece is still at its rest position and gives the
  // direction it was launched along. Only the first piece is compared, because its speed is the
  // first draw after the seed.
  const engine::vec3 d = Unit(effect.cutterPieces[0]->Position() - flower.transform.Position());
  const float speed = engine::Random::Range(0.5f, 1.5f);
  const engine::vec3 velocity = effect.cutterPieces[0]->Velocity();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(velocity[k], d[k] * effect.ExplosionForce() * speed, 1e-4f);
}

}  // namespace
