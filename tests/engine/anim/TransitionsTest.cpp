// Which state an animator is in: transitions on each kind of parameter, any-state transitions,
// exit times, Play by name, and a controller shared by several animators.

#include <gtest/gtest.h>

#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using testing_support::AnimScene;

// The clip has no keys: what counts here is its length, because exit times and NormalisedTime()
// are measured against it. With frames of 0.1 s, a clip of 1 s gains 0.1 of normalised time per
// frame and one of 0.5 s gains 0.2.
std::shared_ptr<AnimationClip> Clip(const char* name, float seconds, bool loop = false) {
  auto clip = std::make_shared<AnimationClip>(name, loop);
  clip->SetLength(seconds);
  return clip;
}

TEST(AnimatorTransitions, BoolFollowsTheParameterBothWays) {
  auto c = std::make_shared<AnimatorController>("Cutter");
  c->AddBool("Cut");
  c->AddState("Roll", Clip("roll", 1, true));
  c->AddState("Cutting", Clip("cut", 1, true));
  // The two conditions are opposites on one bool, so for either value just one of the transitions
  // can fire and the pair cannot swing back and forth.
  c->AddTransition("Roll", "Cutting").When("Cut", true);
  c->AddTransition("Cutting", "Roll").When("Cut", false);
  AnimScene s(c);
  EXPECT_TRUE(s.animator->IsInState("Roll"));  // the first state, entered on enabling
  s.Frames(2);
  EXPECT_TRUE(s.animator->IsInState("Roll"));
  // The new value can be read back at once, but the test gives the transition a frame to act on
  // it.
  s.animator->SetBool("Cut", true);
  EXPECT_TRUE(s.animator->GetBool("Cut"));
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Cutting"));
  s.Frames(3);
  EXPECT_TRUE(s.animator->IsInState("Cutting"));  // a bool is not consumed: the state holds
  s.animator->SetBool("Cut", false);
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Roll"));
}

TEST(AnimatorTransitions, IntegerComparisons) {
  auto c = std::make_shared<AnimatorController>("Sizes");
  c->AddInteger("SizeID", 2);
  for (const char* name : {"Small", "Medium", "Big", "Other"}) c->AddState(name, Clip(name, 1, true));
  c->SetDefaultState("Medium");
  // Less and greater are both strict, so a SizeID of 2 meets neither and Medium stays where it is.
  c->AddTransition("Medium", "Small").WhenLess("SizeID", 2);
  c->AddTransition("Medium", "Big").WhenGreater("SizeID", 2);
  c->AddTransition("Small", "Other").WhenEquals("SizeID", 7);
  c->AddTransition("Big", "Other").WhenNotEquals("SizeID", 3);
  // Each row is a starting state, a value and the state expected after a single update. Medium
  // with 3 ends in Big and would rest there, since Big leaves only for a value other than 3; Big
  // with 4 goes on to Other.
  struct Case {
    const char* from;
    int size;
    const char* expected;
  } cases[] = {
      {"Medium", 1, "Small"}, {"Medium", 2, "Medium"}, {"Medium", 3, "Big"}, {"Small", 1, "Small"},
      {"Small", 7, "Other"},  {"Big", 3, "Big"},       {"Big", 4, "Other"},
  };
  AnimScene s(c);
  EXPECT_EQ(s.animator->GetInteger("SizeID"), 2);  // the default value
  for (const Case& k : cases) {
    // One scene serves all rows, so SizeID still holds the previous row's value here. Play and
    // SetInteger both come before the frame, so no update sees the new state with the old value.
    s.animator->Play(k.from);
    s.animator->SetInteger("SizeID", k.size);
    s.Frames(1);
    EXPECT_EQ(s.animator->CurrentState(), k.expected) << k.from << " with SizeID " << k.size;
  }
}

TEST(AnimatorTransitions, TriggerIsConsumedByTheTransitionItFires) {
  auto c = std::make_shared<AnimatorController>("Bonus");
  c->AddTrigger("Up");
  c->AddState("Rest", Clip("rest", 1, true));
  c->AddState("Pop", Clip("pop", 1));
  c->AddAnyStateTransition("Pop").WhenTriggered("Up");  // may restart Pop: every call pops
  AnimScene s(c);
  s.animator->SetTrigger("Up");
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Pop"));
  // The frame that fires the transition already advances Pop by 0.1, so these three bring it to
  // 0.4. A trigger that stayed set would restart Pop in each of them and leave it at 0.1.
  s.Frames(3);
  // Consumed once: Pop was not restarted in the frames after it fired.
  EXPECT_NEAR(s.animator->NormalisedTime(), 0.4f, 1e-4f);
  s.animator->SetTrigger("Up");
  s.Frames(1);
  EXPECT_NEAR(s.animator->NormalisedTime(), 0.1f, 1e-4f);  // a new trigger restarts the pop
  s.animator->SetTrigger("Up");
  // Set and reset with no update between them, the trigger must leave no trace: the time runs on
  // from 0.1 to 0.2, where a restart would show 0.1 again.
  s.animator->ResetTrigger("Up");
  s.Frames(1);
  EXPECT_NEAR(s.animator->NormalisedTime(), 0.2f, 1e-4f);
}

TEST(AnimatorTransitions, TriggerWaitsForAStateThatTestsIt) {
  auto c = std::make_shared<AnimatorController>("Box");
  c->AddTrigger("Open");
  // "Open" names both a trigger and a state in this controller; the two are looked up separately
  // and do not clash.
  c->AddState("Closed", Clip("closed", 1, true));
  c->AddState("Shake", Clip("shake", 0.3f));
  c->AddState("Open", Clip("open", 1));
  // Without an argument the exit time is one full length of the clip, here 0.3 s or three frames.
  c->AddTransition("Shake", "Closed").AfterExitTime();
  c->AddTransition("Closed", "Open").WhenTriggered("Open");
  AnimScene s(c);
  s.animator->Play("Shake");
  s.animator->SetTrigger("Open");
  s.Frames(3);
  EXPECT_TRUE(s.animator->IsInState("Shake"));  // 0.3 s reached; leaves at the next update
  // An update takes one transition at most. The trigger is already set when Shake gives way to
  // Closed, yet Open is reached only in the frame after, which is why the two steps are checked
  // apart.
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Closed"));
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Open"));  // the trigger set long before was still waiting
}

TEST(AnimatorTransitions, AnyStateTransitionReachesEveryStateAndCanStayOut) {
  auto c = std::make_shared<AnimatorController>("Arrow");
  c->AddBool("Hidden");
  c->AddState("A", Clip("a", 1, true));
  c->AddState("B", Clip("b", 1, true));
  c->AddState("Gone", Clip("gone", 1, true));
  // The exit time is a fraction of the clip: 0.2 of 1 s. Transitions are tested against the time
  // reached by earlier frames, so two frames bring A to 0.2 and the third moves to B.
  c->AddTransition("A", "B").AfterExitTime(0.2f);
  // NotToSelf matters because a bool stays set: without it Gone would be entered afresh in every
  // update and its time would never get past the first frame.
  c->AddAnyStateTransition("Gone").When("Hidden", true).NotToSelf();
  AnimScene s(c);
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("A"));
  s.Frames(2);
  EXPECT_TRUE(s.animator->IsInState("B"));
  s.animator->SetBool("Hidden", true);
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Gone"));
  // One frame on entering and four more make 0.5.
  s.Frames(4);
  // Not re-entered every frame while the bool holds: time ran on.
  EXPECT_NEAR(s.animator->NormalisedTime(), 0.5f, 1e-4f);
  s.animator->Play("A");
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Gone"));  // any state: checked first, from A too
}

TEST(AnimatorTransitions, ExitTimeAloneOrWithAConditionWaitsForTheClip) {
  auto c = std::make_shared<AnimatorController>("Box");
  c->AddBool("Ready");
  c->AddState("Open", Clip("open", 0.5f));
  c->AddState("Idle", Clip("idle", 1, true));
  c->AddState("Done", Clip("done", 1));
  c->AddTransition("Open", "Idle").AfterExitTime();
  // The condition and the exit time must both hold. An exit time above 1 counts whole loops, so
  // the time of a looping clip has to run on past 1 instead of wrapping to 0.
  c->AddTransition("Idle", "Done").When("Ready", true).AfterExitTime(1.5f);
  AnimScene s(c);
  s.Frames(5);  // 0.5 s: the clip just reached its end
  EXPECT_TRUE(s.animator->IsInState("Open"));
  EXPECT_FLOAT_EQ(s.animator->NormalisedTime(), 1.0f);
  s.Frames(1);
  EXPECT_TRUE(s.animator->IsInState("Idle"));
  s.animator->SetBool("Ready", true);
  s.Frames(14);  // 1.4 s into the looping idle: still short of 1.5 loops
  EXPECT_TRUE(s.animator->IsInState("Idle"));
  // Two frames instead of one, so that the summed float time is past 1.5 at the check even if
  // rounding leaves it slightly short at the first.
  s.Frames(2);
  EXPECT_TRUE(s.animator->IsInState("Done"));
}

TEST(AnimatorPlay, JumpsByNameAndWaitsForActivationWhileHidden) {
  auto c = std::make_shared<AnimatorController>("Box");
  c->AddState("Idle", Clip("idle", 1, true));
  c->AddState("Open", Clip("open", 1));
  AnimScene s(c);
  s.Frames(2);
  // The second argument is a normalised start time. The jump happens inside the call, without
  // waiting for a frame.
  s.animator->Play("Open", 0.5f);
  EXPECT_TRUE(s.animator->IsInState("Open"));
  EXPECT_FLOAT_EQ(s.animator->NormalisedTime(), 0.5f);

  // An unknown name is only a warning, and the state being played is left alone.
  s.animator->Play("Lid");
  EXPECT_TRUE(s.log.Contains("no state 'Lid'", engine::LogLevel::Warning));
  EXPECT_TRUE(s.animator->IsInState("Open"));

  // Re-enabling starts the default state; a Play while hidden is kept for the activation.
  s.box->SetActive(false);
  s.box->SetActive(true);
  EXPECT_TRUE(s.animator->IsInState("Idle"));
  s.box->SetActive(false);
  s.animator->Play("Open");
  s.box->SetActive(true);
  EXPECT_TRUE(s.animator->IsInState("Open"));
  EXPECT_FLOAT_EQ(s.animator->NormalisedTime(), 0.0f);
}

TEST(AnimatorParameters, SharedControllerKeepsValuesPerAnimatorAndWrongNamesLog) {
  auto c = std::make_shared<AnimatorController>("Cutter");
  c->AddBool("Cut");
  c->AddInteger("SizeID", 1);
  c->AddState("Roll");
  AnimScene s(c);
  // The copy is made before any value is set, so it can differ from its defaults, false and 1,
  // only if the two animators shared their storage.
  engine::Animator& other = engine::Instantiate(*s.animator);
  s.animator->SetBool("Cut", true);
  s.animator->SetInteger("SizeID", 3);
  EXPECT_FALSE(other.GetBool("Cut"));
  EXPECT_EQ(other.GetInteger("SizeID"), 1);
  EXPECT_EQ(s.animator->GetInteger("SizeID"), 3);

  s.animator->SetBool("Cutt", true);
  EXPECT_TRUE(s.log.Contains("no parameter 'Cutt'", engine::LogLevel::Warning));
  // The name exists but has another type: the call is refused with its own message and the integer
  // keeps its 3.
  s.animator->SetTrigger("SizeID");
  EXPECT_TRUE(s.log.Contains("'SizeID' is not a trigger", engine::LogLevel::Warning));
  EXPECT_EQ(s.animator->GetInteger("SizeID"), 3);
}

}  // namespace
