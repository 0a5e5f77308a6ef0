// Prop lines and the prop pool: the ring's layout, the key slot, the cut's throw and its random
// draws, flower props, and the pool's first-in-first-out reuse.

#include <cmath>

#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::KeyState;
using harness::PropLine;
using harness::TrackWorld;

// Lays, cuts and recycles prop lines in a started track world that has no opening segments. A line
// is instantiated from a template, GenerateProps borrows bodies from the pool and places them, Cut
// throws them, and destroying the line hands them back for the next one. The tests of randomness
// seed the shared generator, run the code, seed it again with the same number and repeat the draws
// by hand. An extra, missing or reordered draw in the game code therefore fails them even when the
// ranges are unchanged.
constexpr float kPi = 3.1415927f;

// A started world whose first frame laid no props, and a fresh line at height y.
struct LineWorld {
  TrackWorld world;
  // Begin runs here, so whatever a test changes through Config() comes after the first frame. That
  // still works because GenerateProps reads the configuration when it is called.
  explicit LineWorld(TrackWorld::Options options = {}) : world(WithoutSegments(std::move(options))) {
    world.Begin();
  }
  static TrackWorld::Options WithoutSegments(TrackWorld::Options options) {
    options.startLength = 0;
    return options;
  }
  // The size picks the line template and, with it, the entry of propParams: the ring's radius is
  // 1.1 for size 0 and 1.9 for size 1. The scene object owns the component, so the reference ends
  // with engine::Destroy.
  PropLine& Line(float y, int size = 0) {
    engine::SceneObject& object = engine::Instantiate(*world.templates.lines[size], nullptr);
    object.transform.SetPosition(engine::vec3(3, y, -2));  // only the height counts
    return *object.Get<PropLine>();
  }
  harness::PipeGenerator::PropConfig& Config() { return world.generator->propConfig; }
};

TEST(PropLine, WithoutRandomnessTheRingSitsEvenlyRoundTheAxis) {
  LineWorld w;
  PropLine& line = w.Line(12.0f, 1);
  line.GenerateProps(false);
  const int n = harness::kPropsPerRing;
  ASSERT_EQ(line.propsList.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto& body = line.propsList[static_cast<std::size_t>(i)];
    // With n = 4, prop 1 would have theta = 2 * 1 * pi / 4 = pi / 2 and sit at (0, 12, 1.9), with
    // a heading of 180 - 90 = 90 degrees.
    const float theta = 2.0f * i * kPi / n;
    const engine::vec3 at = body->Owner().transform.Position();
    EXPECT_NEAR(at.x, 1.9f * std::cos(theta), 1e-5f);
    EXPECT_FLOAT_EQ(at.y, 12.0f);
    EXPECT_NEAR(at.z, 1.9f * std::sin(theta), 1e-5f);
    const engine::quat expected = engine::EulerToQuat(engine::vec3(0, 180.0f - i * 360.0f / n, 90));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(body->Owner().transform.Rotation(), expected)), 1.0f, 1e-5f);
    EXPECT_EQ(body->CenterOfMass(), engine::vec3(0, 1, 0));
    EXPECT_TRUE(body->Owner().ActiveSelf());
    EXPECT_EQ(body->Owner().Parent(), &w.world.pool->Owner()) << "props stay children of the pool";
  }
}

TEST(PropLine, TheTurnIsDrawnFirstAndEachPropsJitterInTheOrderXYZ) {
  LineWorld w;
  w.Config().randomRotate = true;
  w.Config().randomOffset = true;
  w.Config().propParams[0].num = 2;
  // Two idle props so that the pool draws nothing.
  w.world.pool->ReturnProp(engine::Instantiate(*w.world.templates.prop, nullptr));
  w.world.pool->ReturnProp(engine::Instantiate(*w.world.templates.prop, nullptr));
  PropLine& line = w.Line(4.0f);
  // Seeded only once the line and its idle props exist, so the first number drawn afterwards
  // belongs to GenerateProps.
  engine::Random::Seed(21);
  line.GenerateProps(false);
  engine::Random::Seed(21);
  const float turn = engine::Random::Range(-20.0f, 20.0f);
  for (int i = 0; i < 2; ++i) {
    // The turn is drawn in degrees and shifts the whole ring. A turn of 18 puts prop 0 at 0.314
    // radians and prop 1 half a circle further on, at 3.456.
    const float theta = turn * kPi / 180.0f + 2.0f * i * kPi / 2;
    // Three statements keep the draws in the order x, y, z. As arguments of one call they could be
    // evaluated in any order.
    const float dx = engine::Random::Range(-0.1f, 0.1f);
    const float dy = engine::Random::Range(-0.1f, 0.1f);
    const float dz = engine::Random::Range(-0.1f, 0.1f);
    const engine::vec3 at = line.propsList[static_cast<std::size_t>(i)]->Owner().transform.Position();
    EXPECT_NEAR(at.x, 1.1f * std::cos(theta) + dx, 1e-5f);
    EXPECT_NEAR(at.y, 4.0f + dy, 1e-5f);
    EXPECT_NEAR(at.z, 1.1f * std::sin(theta) + dz, 1e-5f);
  }
}

TEST(PropLine, AnEmptyRingStillTakesTheKeyAndCountsWhenCut) {
  LineWorld w;
  w.Config().propParams[0].num = 0;
  w.world.gm->keyState = KeyState::EMPTY;
  PropLine& line = w.Line(3.0f);
  harness::Pipe pipe;
  // With a single line in the pipe, one cut completes it, and that is when its pipeId is recorded.
  pipe.linesCount = 1;
  pipe.pipeId = 4;
  line.pipeInstance = &pipe;
  line.GenerateProps(true);
  EXPECT_TRUE(line.propsList.empty());
  EXPECT_EQ(w.world.gm->keyState, KeyState::BUSY);
  ASSERT_TRUE(line.keyInstace);
  EXPECT_EQ(line.keyInstace->Parent(), &line.Owner());
  line.Cut();
  EXPECT_EQ(w.world.gm->keyState, KeyState::GOT);
  EXPECT_EQ(w.world.gm->bonusIdRecord, 4) << "the one line of its pipe was cut";
  EXPECT_FALSE(line.keyInstace);
  EXPECT_TRUE(line.withKey) << "stays set after the key was collected";
  // A second cut (a line is passed once in play) counts the line again but not the key.
  line.Cut();
  // withKey was still set at the second cut, so that flag alone cannot be what awards a key;
  // otherwise the amount would be 2.
  EXPECT_EQ(platform::SettingsStore::Instance().GetInt("key_amount", 0), 1);
}

// The slot goes from EMPTY to BUSY when the key is laid and to GOT when it is cut. Destroying the
// line may only undo BUSY: a GOT turned back to EMPTY would forget a key the player has already
// collected.
TEST(PropLine, AKeyLineGoneUncutFreesTheKeySlotAndACollectedOneDoesNot) {
  for (bool cut : {false, true}) {
    LineWorld w;
    w.world.gm->keyState = KeyState::EMPTY;
    PropLine& line = w.Line(3.0f);
    line.GenerateProps(true);
    if (cut) line.Cut();
    engine::Destroy(line.Owner());
    // The line's teardown has to run before the state is read, hence a frame after Destroy.
    w.world.Frame();
    EXPECT_EQ(w.world.gm->keyState, cut ? KeyState::GOT : KeyState::EMPTY);
  }
}

// Each body takes five draws, three for the tilt, one for the speed and one for the spin, and the
// bodies are served in the order of propsList. One draw more or less for the first body would
// shift the numbers of those after it.
TEST(PropLine, ACutThrowsEachBodyWithDrawsInTheOrderTiltSpeedSpin) {
  LineWorld w;
  w.Config().propParams[0].num = 3;
  PropLine& line = w.Line(5.0f);
  line.explosionForce = 40.0f;
  line.GenerateProps(false);
  engine::Random::Seed(99);
  line.Cut();
  engine::Random::Seed(99);
  for (const auto& body : line.propsList) {
    EXPECT_FALSE(body->IsKinematic());
    // The throw points away from the line's own position, here (3, 5, -2), and not from the axis
    // the ring is laid round. No frame has run since the cut, so the bodies are still where they
    // started.
    const engine::vec3 d0 = glm::normalize(body->Position() - line.GetTransform().Position());
    const float a = engine::Random::Range(-8.0f, 8.0f);
    const float b = engine::Random::Range(-8.0f, 8.0f);
    const float c = engine::Random::Range(-8.0f, 8.0f);
    const engine::vec3 d = engine::EulerToQuat(engine::vec3(a, b, c)) * d0;
    // The tilted direction keeps length 1, so with a force of 40 the speed lies between 36 and 44
    // and the spin between -60 and 60 along the same direction.
    const float f = engine::Random::Range(0.9f, 1.1f);
    const float g = engine::Random::Range(-1.5f, 1.5f);
    const engine::vec3 velocity = body->Velocity(), spin = body->AngularVelocity();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(velocity[k], d[k] * 40.0f * f, 1e-3f);
      EXPECT_NEAR(spin[k], d[k] * 40.0f * g, 1e-3f);
    }
  }
}

TEST(PropLine, APropOnTheLinesOwnPositionIsNotThrown) {
  LineWorld w;
  w.Config().propParams[0] = {0.0f, 1};
  PropLine& line = w.Line(5.0f);
  // Moves the line onto the axis, where a ring of radius 0 puts its only prop. The direction
  // between them is then the zero vector, and normalizing it would give NaN, which compares
  // unequal to 0 in the checks below.
  line.Owner().transform.SetPosition(engine::vec3(0, 5, 0));
  line.GenerateProps(false);
  line.Cut();
  EXPECT_EQ(line.propsList[0]->Velocity(), engine::vec3(0));
  EXPECT_EQ(line.propsList[0]->AngularVelocity(), engine::vec3(0));
}

TEST(PropLine, FlowerPropsBurstInsteadOfFlyingAndAreWholeAgainWhenReused) {
  TrackWorld::Options options;
  options.startLength = 0;
  TrackWorld world(options);
  // The skin has to be stored before Begin. LineWorld calls Begin in its constructor and leaves no
  // room for this, so the world is built by hand.
  platform::SettingsStore::Instance().SetString("skin_selected", "pipe_2");  // the flower skin
  world.Begin();
  engine::SceneObject& object = engine::Instantiate(*world.templates.lines[0], nullptr);
  PropLine& line = *object.Get<PropLine>();
  line.GenerateProps(false);
  ASSERT_FALSE(line.propsList.empty());
  line.Cut();
  world.Frame(10);
  for (const auto& body : line.propsList) {
    EXPECT_TRUE(body->IsKinematic()) << "a flower prop is not thrown";
    auto* flower = body->Owner().Get<spinward::FlowerEffect>();
    ASSERT_NE(flower, nullptr);
    for (std::size_t i = 0; i < flower->cutterPieces.size(); ++i) {
      const auto& piece = flower->cutterPieces[i];
      EXPECT_TRUE(piece->UseGravity());
      // transforms runs parallel to cutterPieces: entry i holds the placement piece i started from
      // and must return to.
      EXPECT_GT(glm::length(piece->Owner().transform.LocalPosition() - flower->transforms[i].position), 0.2f)
          << "the pieces scattered";
    }
  }
  // A second after the cut the petals, fallen out of sight, leave the simulation and the drawing;
  // the buds stand where they grew.
  const std::size_t bodies = world.physics.BodyCount();
  std::size_t petals = 0;
  // The cast drops a fraction of a frame, which the ten frames already run since the cut more than
  // make up for.
  world.Frame(static_cast<int>(PropLine::kThrownSeconds / harness::kStep));
  for (const auto& body : line.propsList) {
    EXPECT_TRUE(body->Owner().ActiveSelf()) << "the bud stays";
    for (const auto& piece : body->Owner().Get<spinward::FlowerEffect>()->cutterPieces) {
      EXPECT_FALSE(piece->Owner().ActiveSelf());
      ++petals;
    }
  }
  EXPECT_EQ(world.physics.BodyCount(), bodies - petals);
  std::vector<engine::SceneObject*> props;
  // The objects are noted down before the line is destroyed, because propsList goes with it while
  // the props live on in the pool.
  for (const auto& body : line.propsList) props.push_back(&body->Owner());
  engine::Destroy(object);
  world.Frame();
  // Reused: every piece back at its recorded placement, at rest, without gravity.
  engine::SceneObject& again = engine::Instantiate(*world.templates.lines[0], nullptr);
  again.Get<PropLine>()->GenerateProps(false);
  // Getting the very same object back shows that the line returned its props in list order and
  // that no older idle prop was ahead of them.
  EXPECT_EQ(&again.Get<PropLine>()->propsList[0]->Owner(), props[0]);
  auto* flower = props[0]->Get<spinward::FlowerEffect>();
  for (std::size_t i = 0; i < flower->cutterPieces.size(); ++i) {
    const auto& piece = flower->cutterPieces[i];
    EXPECT_EQ(piece->Owner().transform.LocalPosition(), flower->transforms[i].position);
    EXPECT_EQ(piece->Owner().transform.LocalScale(), flower->transforms[i].scale);
    EXPECT_FALSE(piece->UseGravity());
    EXPECT_EQ(piece->Velocity(), engine::vec3(0));
    EXPECT_TRUE(piece->Owner().ActiveSelf());
    EXPECT_TRUE(piece->InWorld()) << "back in the simulation";
  }
}

TEST(PropPool, LendsTheOldestIdlePropAndMakesOneOnlyWhenNoneIsIdle) {
  LineWorld w;
  spinward::PropPool& pool = *w.world.pool;
  // propAmount counts the props ever made, not the idle ones: it stays at 3 through the returns
  // and loans below and rises to 4 only when the queue has run dry.
  EXPECT_EQ(pool.propAmount, 0);
  engine::SceneObject* a = pool.GetProp();
  engine::SceneObject* b = pool.GetProp();
  engine::SceneObject* c = pool.GetProp();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(pool.propAmount, 3);
  EXPECT_EQ(a->Parent(), &pool.Owner());
  // Parent, position and kinematic flag are all disturbed first, to show which of them ReturnProp
  // resets and which it leaves.
  a->SetParent(nullptr);
  a->transform.SetPosition(engine::vec3(4, 5, 6));
  a->Get<engine::Rigidbody>()->SetKinematic(false);
  for (engine::SceneObject* prop : {a, b, c}) pool.ReturnProp(*prop);
  EXPECT_EQ(a->Parent(), &pool.Owner());
  EXPECT_EQ(a->transform.Position(), engine::vec3(4, 5, 6)) << "keeps its world position";
  EXPECT_TRUE(a->Get<engine::Rigidbody>()->IsKinematic());
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool.GetProp(), a);
  EXPECT_EQ(pool.GetProp(), b);
  EXPECT_EQ(pool.GetProp(), c);
  EXPECT_EQ(pool.propAmount, 3);
  EXPECT_NE(pool.GetProp(), nullptr);
  EXPECT_EQ(pool.propAmount, 4);
}

TEST(PropPool, TheIdleQueueKeepsItsOrderAcrossGrowthAndWrapping) {
  LineWorld w;
  spinward::PropPool& pool = *w.world.pool;
  std::vector<engine::SceneObject*> made;
  for (int i = 0; i < 40; ++i) made.push_back(pool.GetProp());
  // A round puts 60 props in and takes 60 out, so it ends with none idle and the next one starts
  // from the same order of returns.
  for (int round = 0; round < 3; ++round) {
    for (engine::SceneObject* prop : made) pool.ReturnProp(*prop);
    // Taken with all 40 idle, the most there ever are. The 20 returned later must fit into the
    // room the loans left free.
    const std::size_t capacity = pool.listOfProps.Capacity();
    // Lend half, return it: the returned ones queue behind the rest.
    std::vector<engine::SceneObject*> lent;
    for (int i = 0; i < 20; ++i) lent.push_back(pool.GetProp());
    EXPECT_EQ(lent, std::vector<engine::SceneObject*>(made.begin(), made.begin() + 20));
    for (engine::SceneObject* prop : lent) pool.ReturnProp(*prop);
    EXPECT_EQ(pool.listOfProps.Capacity(), capacity) << "no growth once big enough";
    std::vector<engine::SceneObject*> order;
    for (int i = 0; i < 40; ++i) order.push_back(pool.GetProp());
    // Props 20 to 39 were never lent and come out first; 0 to 19 went to the back when they were
    // returned.
    std::vector<engine::SceneObject*> expected(made.begin() + 20, made.end());
    expected.insert(expected.end(), made.begin(), made.begin() + 20);
    EXPECT_EQ(order, expected);
  }
  EXPECT_EQ(pool.propAmount, 40);
}

}  // namespace
