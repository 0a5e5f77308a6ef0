// The one-instance slot: filled by creation, emptied only by the destruction of its own object.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/Singleton.h"

namespace {

// Solo adds no behaviour of its own, so the tests see only what the base class does with the slot.
// The slot is reached through static calls and shared by the tests here, so each must leave it
// empty for the next; the teardown of its local runtime does that.
class Solo : public spinward::Singleton<Solo> {
  ENGINE_COMPONENT(Solo)
};

// Searched for in the captured log. If the message changes and this text doesn't, the count of 1
// fails, but the counts of 0 pass without proving anything.
constexpr const char* kSecondInstance =
    "[Singleton] Trying to instantiate a second instance of a singleton class";

TEST(Singleton, SecondInstanceLogsAndStaysUnregisteredUntilTheFirstIsGone) {
  engine::LogCapture log;
  engine::Runtime runtime;
  Solo* first = nullptr;
  Solo* second = nullptr;
  runtime.StartScene([&](engine::Scene& s) {
    first = &s.Create("First").Add<Solo>();
    second = &s.Create("Second").Add<Solo>();
  });
  EXPECT_EQ(Solo::Instance().Get(), first);
  EXPECT_TRUE(Solo::IsInitialized());
  EXPECT_EQ(log.Count(kSecondInstance), 1);
  EXPECT_TRUE(log.Contains(kSecondInstance, engine::LogLevel::Error));
  EXPECT_FALSE(second->Owner().IsBeingDestroyed()) << "the newcomer is ignored, not destroyed";

  // Destroying the unregistered one leaves the slot alone.
  engine::Destroy(second->Owner());
  // Gives a deferred destruction a frame to finish; without it the check below could pass merely
  // because the second object still exists.
  runtime.Step(1.0f / 60);
  EXPECT_EQ(Solo::Instance().Get(), first);

  engine::Destroy(first->Owner());
  runtime.Step(1.0f / 60);
  EXPECT_FALSE(Solo::IsInitialized());
  EXPECT_EQ(Solo::Instance().Get(), nullptr);

  // The slot is free again: a new object registers without a message.
  log.Clear();
  engine::SceneObject& third = runtime.ActiveScene().Create("Third");
  Solo& late = third.Add<Solo>();
  // No frame runs between Add and this check, so registration has to happen during the Add call
  // itself.
  EXPECT_EQ(Solo::Instance().Get(), &late);
  EXPECT_EQ(log.Count(kSecondInstance), 0);
}

TEST(Singleton, SceneReloadHandsTheSlotToTheNewSceneWithoutAMessage) {
  engine::LogCapture log;
  engine::Runtime runtime;
  Solo* current = nullptr;
  runtime.RegisterScene(1, "GamePlay", [&](engine::Scene& s) { current = &s.Create("Solo").Add<Solo>(); });
  runtime.LoadScene(1);
  runtime.Step(1.0f / 60);
  // Saved because the second load runs the callback again and overwrites current. After that load
  // it may only be held, not dereferenced.
  Solo* before = current;
  ASSERT_EQ(Solo::Instance().Get(), before);
  runtime.LoadScene(1);
  runtime.Step(1.0f / 60);
  EXPECT_NE(current, nullptr);
  EXPECT_EQ(Solo::Instance().Get(), current);
  EXPECT_EQ(log.Count(kSecondInstance), 0) << "the old object is gone before the new one registers";
}

TEST(Singleton, SlotNeverOutlivesItsObject) {
  {
    engine::Runtime runtime;
    runtime.StartScene([](engine::Scene& s) { s.Create("Solo").Add<Solo>(); });
    EXPECT_TRUE(Solo::IsInitialized());
  }
  EXPECT_FALSE(Solo::IsInitialized()) << "the runtime's teardown destroyed the object";
}

}  // namespace
