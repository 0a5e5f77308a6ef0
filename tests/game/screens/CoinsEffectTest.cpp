// The coin burst's phases and draws, and the animation relay.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiRect.h"
#include "game/screens/AnimationEvents.h"
#include "game/screens/CoinsEffect.h"

namespace {

using engine::vec2;
using spinward::CoinsEffect;
using spinward::EffectState;

// Steps the coin burst and the animation relay through time and compares positions, velocities and
// states with figures worked out beforehand. A burst starts with Play, flies out, pauses, homes in
// on a target and then hides its object; BurstWorld supplies that object with its coins, and time
// passes only when a test steps it. The relay tests check that the end of a clip hides the object
// before the subscribers are called.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCoins = 4;

// A 1000×600 effect with four coins, inactive as the scene builds it.
struct BurstWorld {
  engine::Runtime runtime;
  CoinsEffect* effect = nullptr;
  engine::SceneObject* object = nullptr;

  BurstWorld() {
    runtime.StartScene([&](engine::Scene& scene) {
      object = &scene.Create("Burst");
      // Half of this size, 500 by 300, is what the homing target is measured from.
      object->Add<engine::UiRect>().sizeDelta = vec2(1000.0f, 600.0f);
      effect = &object->Add<CoinsEffect>();
      for (int i = 0; i < kCoins; ++i) object->AddChild("Coin").Add<engine::UiRect>();
      // Play therefore has to activate the object itself before any frame can move the coins.
      object->SetActive(false);
    });
  }
  // Coins are the effect's children in creation order, and the same index picks a coin's entry in
  // velocityList.
  vec2 At(int coin) const {
    return object->Child(static_cast<std::size_t>(coin))->Get<engine::UiRect>()->anchoredPosition;
  }
  void Step(float seconds) { runtime.Step(seconds); }
};

TEST(CoinBurst, PlayPutsEveryCoinAtThePointWithAnAngleThenASpeedDrawnPerCoin) {
  BurstWorld world;
  engine::Random::Seed(7);
  std::vector<vec2> expected;
  for (int i = 0; i < kCoins; ++i) {
    // One full turn in radians. The angle must be drawn before the speed, as in Play: swapped, the
    // same seed would give other velocities.
    const float angle = engine::Random::Range(0.0f, 6.2831855f);
    const float speed = engine::Random::Range(200.0f, 300.0f);
    expected.emplace_back(speed * std::cos(angle), speed * std::sin(angle));
  }
  // The value that follows eight draws, two for each of four coins. An extra or missing draw in
  // Play would shift the generator and give another value.
  const std::uint32_t after = engine::Random::NextBits();
  engine::Random::Seed(7);
  world.effect->Play(vec2(30.0f, -20.0f));
  EXPECT_EQ(engine::Random::NextBits(), after) << "two draws per coin, no more";
  ASSERT_EQ(world.effect->velocityList.size(), static_cast<std::size_t>(kCoins));
  for (int i = 0; i < kCoins; ++i) {
    EXPECT_EQ(world.At(i), vec2(30.0f, -20.0f));
    EXPECT_FLOAT_EQ(world.effect->velocityList[static_cast<std::size_t>(i)].x,
                    expected[static_cast<std::size_t>(i)].x);
    EXPECT_FLOAT_EQ(world.effect->velocityList[static_cast<std::size_t>(i)].y,
                    expected[static_cast<std::size_t>(i)].y);
    const float speed = glm::length(world.effect->velocityList[static_cast<std::size_t>(i)]);
    // The length is computed again from rounded components, so a speed at the edge of the range
    // may fall slightly outside it.
    EXPECT_GE(speed, 200.0f - 1e-3f);
    EXPECT_LE(speed, 300.0f + 1e-3f);
  }
  EXPECT_EQ(world.effect->state, EffectState::Explode);
  EXPECT_TRUE(world.object->ActiveSelf());
}

TEST(CoinBurst, FliesOutPausesHomesInAndHidesJustAfterOneSecond) {
  BurstWorld world;
  world.effect->Play(vec2(0.0f));
  // Frames of 1/64 s add up exactly, so the boundaries are met on the dot: 1.0 s is still homing.
  constexpr float kExactFrame = 1.0f / 64.0f;
  std::string phases;
  // Frame 25 ends at 0.391 s, still in flight, and frame 26 at 0.406 s is the first of the pause.
  // Frame 38 ends at 0.594 s, and frame 39 at 0.609 s is homing. Frame 64 is exactly 1.0 s and
  // frame 65 hides the object. The limit of 70 ends the loop should hiding fail.
  for (int frame = 1; frame <= 70 && world.object->ActiveSelf(); ++frame) {
    world.Step(kExactFrame);
    // Picks a letter by the state's numeric value, so it depends on the enum's order: hidden 0,
    // Explode 1, Idle 2, Move 3.
    phases += "HEIM"[static_cast<int>(world.effect->state)];
  }
  // 25 frames of flight (to 0.39 s), 13 of pause (to 0.59 s), 26 of homing (to 1.0 s), then hidden.
  EXPECT_EQ(phases, std::string(25, 'E') + std::string(13, 'I') + std::string(26, 'M') + "H");
  EXPECT_FALSE(world.object->ActiveSelf());
}

TEST(CoinBurst, ALongFirstFrameFliesItsFullTimeAndOnlyThenPauses) {
  BurstWorld world;
  world.effect->Play(vec2(0.0f));
  const std::vector<vec2> velocities = world.effect->velocityList;
  // Without this the step below would count as 1/3 s, which is still within the flight.
  world.runtime.GetTime().maximumDeltaTime = 1.0f;  // the engine counts longer frames as 1/3 s
  world.Step(0.5f);
  EXPECT_EQ(world.effect->state, EffectState::Idle) << "straight from the flight to the pause";
  EXPECT_EQ(world.effect->velocityList, velocities) << "no homing step that frame";
  for (int i = 0; i < kCoins; ++i) {
    // The coin moves for the whole 0.5 s, not just up to the end of the normal flight time: at 200
    // units a second it travels 100.
    EXPECT_NEAR(world.At(i).x, velocities[static_cast<std::size_t>(i)].x * 0.5f, 1e-3f);
    EXPECT_NEAR(world.At(i).y, velocities[static_cast<std::size_t>(i)].y * 0.5f, 1e-3f);
  }
  // Paused, the coins stay where they are.
  const vec2 held = world.At(0);
  // 0.55 s in total, still inside the pause.
  world.Step(0.05f);
  EXPECT_EQ(world.At(0), held);
}

TEST(CoinBurst, HomingAimsAtTheUpperRightAndEasesIn) {
  BurstWorld world;
  world.effect->Play(vec2(0.0f));
  // Half the size less a margin on each axis, which gives (460, 220).
  const vec2 target(500.0f - 40.0f, 300.0f - 80.0f);
  EXPECT_EQ(world.effect->Target(), target);
  // A coin already at the target gets no velocity.
  world.object->Child(0)->Get<engine::UiRect>()->anchoredPosition = target;
  // Called directly, Move aims each coin and sets the state without waiting for the pause to end.
  world.effect->Move();
  EXPECT_EQ(world.effect->velocityList[0], vec2(0.0f));
  EXPECT_EQ(world.effect->state, EffectState::Move);
  // Each frame covers dt / 0.2 of the distance left.
  world.object->Child(1)->Get<engine::UiRect>()->anchoredPosition = vec2(0.0f);
  // Puts the clock inside the homing span, so the next two frames neither pause nor hide.
  world.effect->timeCount = 0.61f;
  world.Step(kFrame);  // moves by the velocities aimed last, then re-aims
  world.Step(kFrame);
  // A frame of 1/60 s over 0.2 s covers 1/12 of the distance left, so after two frames (11/12)
  // squared, about 0.84 of it, remains.
  const float left = glm::length(target - world.At(1)) / glm::length(target);
  EXPECT_NEAR(left, (1.0f - kFrame / 0.2f) * (1.0f - kFrame / 0.2f), 1e-3f);
}

TEST(CoinBurst, ASecondPlayRestartsTheBurst) {
  BurstWorld world;
  world.effect->Play(vec2(0.0f));
  for (int i = 0; i < 18; ++i) world.Step(kFrame);  // 0.3 s
  world.effect->Play(vec2(0.0f));
  EXPECT_EQ(world.At(0), vec2(0.0f));
  EXPECT_EQ(world.effect->timeCount, 0.0f);
  int frames = 0;
  // The limit keeps a burst that does not hide from looping forever.
  while (world.object->ActiveSelf() && frames < 200) {
    world.Step(kFrame);
    ++frames;
  }
  // Sixty frames of 1/60 s add up to one second only within float rounding, so the hiding may fall
  // on the 60th or the 61st.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61) << "hidden just after one second from the second play";
}

TEST(AnimationRelay, TheClipsEndHidesTheObjectThenTellsEveryHandlerInOrder) {
  engine::Runtime runtime;
  engine::SceneObject* object = nullptr;
  spinward::AnimationEvents* relay = nullptr;
  runtime.StartScene([&](engine::Scene& scene) {
    object = &scene.Create("Key");
    auto clip = std::make_shared<engine::AnimationClip>("Pickup");
    clip->AddEvent(0.25f, "OnComplete");
    auto controller = std::make_shared<engine::AnimatorController>("Pickup");
    controller->AddState("Pickup", clip);
    object->Add<engine::Animator>().controller = controller;
    relay = &object->Add<spinward::AnimationEvents>();
  });
  std::string calls;
  // Records whether the object is still active when the handler runs; "shown-first" would mean
  // that handlers were called before the hiding.
  relay->complete.Subscribe([&] { calls += object->ActiveSelf() ? "shown-first " : "first "; });
  relay->complete.Subscribe([&] { calls += "second"; });
  // Ten frames are 0.167 s, before the event at 0.25 s; ten more reach 0.333 s, after it.
  runtime.Run(10, kFrame);
  EXPECT_EQ(calls, "");
  runtime.Run(10, kFrame);
  EXPECT_EQ(calls, "first second");
  EXPECT_FALSE(object->ActiveSelf());
}

TEST(AnimationRelay, WithNobodyAttachedItOnlyHides) {
  engine::Runtime runtime;
  spinward::AnimationEvents* relay = nullptr;
  runtime.StartScene(
      [&](engine::Scene& scene) { relay = &scene.Create("Box").Add<spinward::AnimationEvents>(); });
  // Called directly, with no animator and no subscriber, so an empty handler list must be
  // accepted.
  relay->OnComplete();
  EXPECT_FALSE(relay->Owner().ActiveSelf());
}

}  // namespace
