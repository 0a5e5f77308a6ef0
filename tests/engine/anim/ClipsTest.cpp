// What a playing clip writes (position, scale, rotation, colour, alpha, active flags, on paths of
// children) and the events it calls.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::vec3;
using engine::vec4;
using testing_support::AnimScene;

std::shared_ptr<AnimatorController> OneState(std::shared_ptr<AnimationClip> clip) {
  auto c = std::make_shared<AnimatorController>("One");
  c->AddState("Show", std::move(clip));
  return c;
}

void ExpectNear(const vec4& actual, const vec4& expected, const std::string& what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << "[" << i << "]";
}

TEST(AnimationClipValues, KeysInterpolateLinearlyOnPathsOfChildren) {
  auto clip = std::make_shared<AnimationClip>("show");
  clip->KeyPosition("", 0.0f, vec3(0, 0, 0))
      .KeyPosition("", 0.4f, vec3(4, 8, 0))
      .KeyScale("Panel/Title", 0.2f, vec3(1))
      .KeyScale("Panel/Title", 0.4f, vec3(2, 3, 1))
      .KeyRotation("Panel", 0.0f, vec3(0, 0, 0))
      .KeyRotation("Panel", 0.4f, vec3(0, 0, 40))
      .KeyColor("Panel/Title", 0.0f, vec4(1, 0, 0, 1))
      .KeyColor("Panel/Title", 0.2f, vec4(0, 0, 1, 1))
      .KeyAlpha("Panel/Title", 0.2f, 1.0f)
      .KeyAlpha("Panel/Title", 0.4f, 0.0f);
  AnimScene s(OneState(clip));
  engine::SceneObject& panel = *s.box->FindChild("Panel");
  struct Case {
    int frames;  // frames of 0.1 s since the start
    vec3 position;
    vec3 titleScale;
    float panelRoll;
    vec4 titleColor;
  } cases[] = {
      {0, {0, 0, 0}, {1, 1, 1}, 0, {1, 0, 0, 1}},         // written on enabling, before any frame
      {1, {1, 2, 0}, {1, 1, 1}, 10, {0.5f, 0, 0.5f, 1}},  // before its first key: the first value
      {3, {3, 6, 0}, {1.5f, 2, 1}, 30, {0, 0, 1, 0.5f}},  // colour ended; alpha fading on top
      {4, {4, 8, 0}, {2, 3, 1}, 40, {0, 0, 1, 0}},
      {6, {4, 8, 0}, {2, 3, 1}, 40, {0, 0, 1, 0}},  // held at the end
  };
  int done = 0;
  for (const Case& k : cases) {
    s.Frames(k.frames - done);
    done = k.frames;
    std::string at = "after " + std::to_string(k.frames) + " frames";
    ExpectNear(vec4(s.box->transform.LocalPosition(), 0), vec4(k.position, 0), "position " + at);
    ExpectNear(vec4(s.title->transform.LocalScale(), 0), vec4(k.titleScale, 0), "scale " + at);
    EXPECT_NEAR(panel.transform.LocalEulerAngles().z, k.panelRoll, 1e-3f) << at;
    ExpectNear(s.tint->color, k.titleColor, "colour " + at);
  }
}

TEST(AnimationClipValues, ActiveFlagsStepAndLoopingWraps) {
  auto clip = std::make_shared<AnimationClip>("blink", true);
  clip->KeyActive("Glow", 0.0f, false).KeyActive("Glow", 0.2f, true).KeyActive("Glow", 0.3f, false);
  clip->SetLength(0.4f);
  AnimScene s(OneState(clip));
  std::string seen;
  for (int frame = 0; frame < 9; ++frame) {
    seen += s.glow->ActiveSelf() ? '1' : '0';
    s.Frames(1);
  }
  EXPECT_EQ(seen, "001000100");  // on from 0.2 to 0.3 of every 0.4 s
}

TEST(AnimationClipValues, MissingChildOrColourLogsOnceAndTheRestStillPlays) {
  auto clip = std::make_shared<AnimationClip>("show");
  clip->KeyPosition("Panel/Nope", 0.0f, vec3(1))
      .KeyColor("Glow", 0.0f, vec4(1))
      .KeyScale("", 0.0f, vec3(1))
      .KeyScale("", 0.2f, vec3(3));
  AnimScene s(OneState(clip));
  s.Frames(3);
  EXPECT_EQ(s.log.Count("no child at 'Panel/Nope'"), 1);
  EXPECT_EQ(s.log.Count("has no coloured component"), 1);
  EXPECT_FLOAT_EQ(s.box->transform.LocalScale().x, 3.0f);
}

// The clip of the key pick-up and the prop box: an event at its end reaches the relay.
std::shared_ptr<AnimationClip> WithEndEvent(const char* method, bool loop = false) {
  auto clip = std::make_shared<AnimationClip>("pickup", loop);
  clip->KeyScale("", 0.0f, vec3(0)).KeyScale("", 0.5f, vec3(1)).AddEvent(0.5f, method);
  return clip;
}

TEST(AnimationEvents, EndEventCallsTheMethodOncePerPlay) {
  AnimScene s(OneState(WithEndEvent("OnComplete")));
  s.Frames(4);
  EXPECT_EQ(s.relay->completes, 0);
  s.Frames(1);
  EXPECT_EQ(s.relay->completes, 1);  // in the frame that reached 0.5 s
  s.Frames(10);
  EXPECT_EQ(s.relay->completes, 1);  // the clip rests at its end without calling again
  s.animator->Play("Show");
  s.Frames(10);
  EXPECT_EQ(s.relay->completes, 2);
}

TEST(AnimationEvents, RelayThatHidesItsObjectPlaysAgainOnTheNextActivation) {
  AnimScene s(OneState(WithEndEvent("OnComplete")));
  s.relay->hideOnComplete = true;
  s.Frames(8);
  EXPECT_EQ(s.relay->completes, 1);
  EXPECT_FALSE(s.box->ActiveSelf());
  s.box->SetActive(true);                                  // the next pick-up
  EXPECT_FLOAT_EQ(s.box->transform.LocalScale().x, 0.0f);  // from the start again
  s.Frames(8);
  EXPECT_EQ(s.relay->completes, 2);
}

TEST(AnimationEvents, StartEventsAndEveryCycleOfALoop) {
  auto clip = std::make_shared<AnimationClip>("tick", true);
  clip->SetLength(0.4f).AddEvent(0.0f, "Step").AddEvent(0.25f, "OnComplete");
  AnimScene s(OneState(clip));
  s.Frames(1);
  EXPECT_EQ(s.relay->steps, 1);  // time 0 of the first pass counts
  EXPECT_EQ(s.relay->completes, 0);
  s.Frames(9);  // to 1.0 s: passes start at 0.4 and 0.8; mid-pass events at 0.25, 0.65
  EXPECT_EQ(s.relay->steps, 3);
  EXPECT_EQ(s.relay->completes, 2);
}

TEST(AnimationEvents, UnknownMethodLogsAndTheAnimationGoesOn) {
  AnimScene s(OneState(WithEndEvent("OnCompleet")));
  s.Frames(10);
  EXPECT_TRUE(s.log.Contains("OnCompleet", engine::LogLevel::Warning));
  EXPECT_EQ(s.relay->completes, 0);
  EXPECT_FLOAT_EQ(s.box->transform.LocalScale().x, 1.0f);
}

}  // namespace
