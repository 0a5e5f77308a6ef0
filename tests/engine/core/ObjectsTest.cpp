// Clone remapping, weak references, events, random ranges, Euler angles and background loads.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/core/World.h"

namespace {

using namespace testing_support;

// Checks the engine's object model and the small utilities around it by setting up known inputs
// and comparing results. The cloning and reference tests build trees of objects whose components
// point at each other, then copy or destroy them and look at where the references lead. The maths
// tests compare rotations and world matrices with values worked out separately, within a small
// tolerance. The loading tests step a runtime frame by frame, since a background load moves on
// only as frames run.
class Holder : public engine::Component {
  ENGINE_COMPONENT(Holder)
 public:
  Ref<SceneObject> inside;
  Ref<SceneObject> outside;
  // Points at a component rather than an object, to cover the second kind of reference that
  // cloning has to remap.
  Ref<Holder> sibling;
  // References inside a container must be remapped one by one, just like plain members.
  std::vector<Ref<SceneObject>> list;
  int value = 0;
};

TEST(Instantiate, RemapsReferencesThatPointInsideTheCopiedTree) {
  WorldScene scene;
  SceneObject* world = scene.world;

  engine::Template pipe("Pipe");
  SceneObject& line = pipe.Root().AddChild("Line");
  Holder& lineHolder = line.Add<Holder>();
  Holder& root = pipe.Root().Add<Holder>();
  root.inside = &line;
  root.outside = world;
  root.sibling = &lineHolder;
  // Mixes a child, the root itself and an object outside the tree, so one list holds both
  // references that must change and one that must not.
  root.list = {&line, &pipe.Root(), world};

  // Instantiating a component copies the whole tree it belongs to and returns the matching
  // component of the copy. The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
  Holder& copy = engine::Instantiate(root, nullptr, vec3(0, 5, 0), engine::quat(1, 0, 0, 0));
  SceneObject& copyRoot = copy.Owner();
  EXPECT_NE(&copyRoot, &pipe.Root());
  EXPECT_EQ(copyRoot.Name(), "Pipe");
  ASSERT_EQ(copyRoot.Children().size(), 1u);
  SceneObject* copyLine = copyRoot.Children()[0];
  EXPECT_EQ(copy.inside.Get(), copyLine);
  EXPECT_EQ(copy.outside.Get(), world) << "a reference out of the tree is kept";
  EXPECT_EQ(copy.sibling.Get(), copyLine->Get<Holder>()) << "components are remapped too";
  ASSERT_EQ(copy.list.size(), 3u);
  EXPECT_EQ(copy.list[0].Get(), copyLine);
  EXPECT_EQ(copy.list[1].Get(), &copyRoot);
  EXPECT_EQ(copy.list[2].Get(), world);
  EXPECT_EQ(root.inside.Get(), &line) << "the template is untouched";
  EXPECT_EQ(copyRoot.transform.Position(), vec3(0, 5, 0));

  // Code may change the template: later copies see it, earlier ones do not.
  root.value = 9;
  line.SetName("Line (changed)");
  Holder& second = engine::Instantiate(root, world);
  EXPECT_EQ(second.value, 9);
  EXPECT_EQ(second.Owner().Children()[0]->Name(), "Line (changed)");
  EXPECT_EQ(second.Owner().Parent(), world);
  EXPECT_EQ(copy.value, 0);

  // A live object clones the same way.
  Holder& third = engine::Instantiate(copy);
  EXPECT_EQ(third.inside.Get(), third.Owner().Children()[0]);
  EXPECT_EQ(third.outside.Get(), world);
}

TEST(Refs, ReadAsAbsentOnceTheTargetIsDestroyed) {
  engine::LogCapture log;
  Runtime runtime;
  Ref<SceneObject> object;
  Ref<Holder> holder;
  Ref<engine::Component> asBase;
  runtime.StartScene([&](Scene& s) {
    object = &s.Create("Target");
    holder = &object->Add<Holder>();
  });
  // A reference to a derived component converts to one of its base and keeps following the same
  // target, so it must turn empty together with the original.
  asBase = holder;
  EXPECT_TRUE(asBase);
  EXPECT_EQ(asBase, holder.Get());
  // Only the object is destroyed by name. The references to its component have to turn empty too,
  // because the component goes with its owner.
  engine::Destroy(*object);
  EXPECT_TRUE(object) << "until the end of the frame the object still answers";
  runtime.Step(1.0f / 60);
  EXPECT_FALSE(object);
  EXPECT_FALSE(holder);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(holder.Get(), nullptr);
  EXPECT_EQ(engine::FindObject("Target"), nullptr);
}

TEST(Events, CallInSubscriptionOrderAndTolerateChangesDuringInvoke) {
  engine::Event event;
  std::string calls;
  // Declared before the first subscriber, which captures it by reference. The real id is filled in
  // below, before the first Invoke reads it.
  engine::Event::Id second = 0;
  event.Subscribe([&] {
    calls += "a";
    event.Unsubscribe(second);               // removed during the call: skipped
    event.Subscribe([&] { calls += "n"; });  // added during the call: next time
  });
  second = event.Subscribe([&] { calls += "b"; });
  event.Subscribe([&] { calls += "c"; });
  event.Invoke();
  EXPECT_EQ(calls, "ac");
  calls.clear();
  // The first subscriber runs again and adds another "n", but the result holds just one: the one
  // added last time is called now, and the new one waits for the next Invoke.
  event.Invoke();
  EXPECT_EQ(calls, "acn");
  engine::Event copy = event;
  EXPECT_EQ(copy.Count(), 0u) << "a copied event has no subscribers";
}

TEST(RandomRanges, IntegerExcludesMaxFloatStaysInsideSphereIsInside) {
  // A fixed seed gives the same draws on every run, so the loops below cannot pass one time and
  // fail another.
  engine::Random::Seed(1234);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    int value = engine::Random::Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 5u) << "every value of [-2, 3) comes up";
  // An empty or reversed integer range gives back its lower argument: both (4, 4) and (4, 1) yield
  // 4.
  EXPECT_EQ(engine::Random::Range(4, 4), 4);
  EXPECT_EQ(engine::Random::Range(4, 1), 4);

  for (int i = 0; i < 10000; ++i) {
    float value = engine::Random::Range(2.0f, 3.0f);
    ASSERT_GE(value, 2.0f);
    // The float range includes its upper end, unlike the integer one, hence LE here and LT above.
    ASSERT_LE(value, 3.0f);
    ASSERT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0f);
  }
  EXPECT_EQ(engine::Random::UnitFromBits(0u), 0.0f);
  EXPECT_EQ(engine::Random::UnitFromBits(0xFFFFFFFFu), 1.0f) << "the upper end can be drawn";

  engine::Random::Seed(99);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(engine::Random::Range(0, 1000));
  // Seeding again with the same number must restart the sequence, so the eight draws repeat in
  // order.
  engine::Random::Seed(99);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(engine::Random::Range(0, 1000), first[i]);
}

TEST(EulerAngles, ApplyZThenXThenYAboutWorldAxes) {
  struct Case {
    vec3 euler;
    vec3 input;
    vec3 expected;  // worked out by hand with Ry * Rx * Rz
  };
  // The cases with two angles tell the orders apart. For {90, 0, 90} turning about x first would
  // leave right where it is and z would then lift it to (0, 1, 0), not the expected (0, 0, 1).
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // forward turns to the right about y
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitching 90 points forward down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // rolling 90 lifts right to up
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // up -> forward (x) -> right (y)
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},  // right -> up (z first) -> forward (x)
      {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    vec3 turned = engine::EulerToQuat(c.euler) * c.input;
    // Compared by distance, as the sines and cosines of right angles are not exact zeros and ones
    // in floats.
    EXPECT_NEAR(glm::distance(turned, c.expected), 0.0f, 1e-5f);
  }
}

// Different angle triples can describe one rotation, above all with x at 90 or 270, where the y
// and z turns share an axis. The angles read back are therefore checked for range only, and the
// rotation by what it does to the three axes.
TEST(EulerAngles, ReadBackInZeroTo360AndGiveTheSameRotation) {
  const vec3 angles[] = {{30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {90, 30, 0}, {270, 0, 45}, {-30, -45, 0}};
  for (const vec3& a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
    vec3 back = engine::QuatToEuler(engine::EulerToQuat(a));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The upper end is excluded, so a full turn must read as 0, and an input of -30 has to come
      // back as a non-negative angle.
      EXPECT_LT(back[i], 360.0f);
    }
    for (vec3 probe : {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)}) {
      EXPECT_NEAR(glm::distance(engine::EulerToQuat(back) * probe, engine::EulerToQuat(a) * probe), 0.0f,
                  1e-4f);
    }
  }
}

// Kinds with a bit are found by it: the base kind and everything derived from it, on an object and
// on its copy; a derived class asked for by name is still matched exactly.
TEST(FindByKind, BaseKindsByTheirBitDerivedOnesExactly) {
  Runtime runtime;
  // Instantiate needs an active scene to put the copy in, so an empty one is started first.
  runtime.StartScene([](Scene&) {});
  engine::Template made("Control");
  made.Root().Add<engine::Image>();
  made.Root().Add<engine::Toggle>();
  SceneObject& copy = engine::Instantiate(made, nullptr);
  // The copy is asked the same questions as the template, since lookup by base kind has to work on
  // objects made by cloning as well as by Add.
  for (const SceneObject* object : {&made.Root(), &copy}) {
    SCOPED_TRACE(object == &copy ? "the copy" : "the template");
    const engine::Image* image = object->Get<engine::Image>();
    const engine::Toggle* toggle = object->Get<engine::Toggle>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(object->Get<engine::Graphic>(), static_cast<const engine::Graphic*>(image));
    EXPECT_EQ(object->Get<engine::Selectable>(), static_cast<const engine::Selectable*>(toggle));
    EXPECT_EQ(object->Get<engine::Button>(), nullptr) << "a toggle is a selectable, not a button";
    EXPECT_EQ(object->Get<engine::Label>(), nullptr) << "an image is a graphic, not a label";
    EXPECT_EQ(object->Get<engine::UiRect>(), nullptr);
    // Exactly one: the toggle must not be counted among the graphics.
    EXPECT_EQ(object->GetAll<engine::Graphic>().size(), 1u);
  }
}

// World matrices are kept between frames: every change that moves an object must reach the kept
// matrix of the object and of everything below it, however deep.
TEST(WorldMatrices, FollowEveryChangeAboveThemOnceReadBefore) {
  Runtime runtime;
  SceneObject *segment = nullptr, *line = nullptr, *ring = nullptr, *prop = nullptr, *other = nullptr;
  runtime.StartScene([&](Scene& s) {
    segment = &s.Create("Segment");
    line = &segment->AddChild("Line");
    ring = &line->AddChild("Ring");
    prop = &ring->AddChild("Prop");
    other = &s.Create("Other");
  });
  // An offset along z makes turns and scales higher up move this object, not just reorient it. A
  // stale matrix would then show in its position.
  prop->transform.SetLocalPosition(vec3(0, 0, 1));
  other->transform.SetLocalPosition(vec3(5, 0, 0));
  // The product of the chain's local matrices, worked out afresh.
  auto expected = [](const SceneObject& object) {
    glm::mat4 m(1.0f);
    // Walks from the object up to its root, putting each parent's translation, rotation and scale
    // on the left, so the root's transform is applied last.
    for (const SceneObject* at = &object; at; at = at->Parent()) {
      const engine::Transform& t = at->transform;
      m = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
          glm::scale(glm::mat4(1.0f), t.LocalScale()) * m;
    }
    return m;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes build on each other. After the first three the prop has gone from (0, 3, 1) to (1,
  // 3, 0) and then (2, 3, 0), and the fourth puts it at (1, 1, 1).
  const Change changes[] = {
      {"the root moves", [&] { segment->transform.SetLocalPosition(vec3(0, 3, 0)); }},
      {"a middle object turns", [&] { line->transform.SetLocalEulerAngles(vec3(0, 90, 0)); }},
      {"a parent scales", [&] { ring->transform.SetLocalScale(vec3(2.0f)); }},
      {"the object itself moves in world space", [&] { prop->transform.SetPosition(vec3(1, 1, 1)); }},
      {"the ring moves to another parent, placement kept", [&] { ring->SetParent(other); }},
      {"the ring moves back, local placement kept", [&] { ring->SetParent(line, false); }},
      {"the new root turns", [&] { segment->transform.RotateWorld(vec3(0, 0, 45)); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    std::map<SceneObject*, std::pair<glm::mat4, std::uint64_t>> before;
    for (SceneObject* o : {segment, line, ring, prop, other}) {
      const std::uint64_t version = o->transform.WorldVersion();
      // Reading the matrix before the change makes sure a kept one exists. Without that, a change
      // that fails to mark it as outdated would go unnoticed.
      before[o] = {o->transform.LocalToWorld(), version};
    }
    change.apply();
    for (SceneObject* o : {segment, line, ring, prop, other}) {
      const std::uint64_t version = o->transform.WorldVersion();
      const glm::mat4 kept = o->transform.LocalToWorld();
      const glm::mat4 fresh = expected(*o);
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::distance(kept[c], fresh[c]), 0.0f, 1e-5f) << o->Name();
      // One direction only: a matrix that changed must have a new version, but a new version with
      // an equal matrix is allowed, as when the ring changes parents and keeps its placement.
      if (kept != before[o].first) {
        EXPECT_NE(version, before[o].second) << o->Name() << " moved";
      }
      // Gaining and losing a child must not count as a move of the parent, so this version stays
      // the same through every change.
      if (o == other) {
        EXPECT_EQ(version, before[o].second) << "the other root never moves";
      }
    }
  }
}

// The frame that asks for a background load is drawn (and shown by the driver) before the scene
// is built: the build comes first in the next frame, before its input.
class AsksForGamePlay : public engine::Component {
  ENGINE_COMPONENT(AsksForGamePlay)
 public:
  std::shared_ptr<engine::AsyncSceneLoad> load;

 protected:
  void OnStart() override {
    load = Runtime::Current().LoadSceneAsync("GamePlay");
    // Closing the gate at once keeps the first scene active after the build, so the test can still
    // reach this component and its load.
    load->SetActivationAllowed(false);
  }
};

TEST(AsyncSceneLoad, IsBuiltAfterTheFrameThatAskedForIt) {
  std::vector<std::string> order;
  struct Frames : engine::FrameSystem {
    // A local struct cannot capture the vector of the enclosing test, so it gets a pointer to it.
    std::vector<std::string>* order = nullptr;
    void BeginFrame() override { order->push_back("input"); }
    void Render() override { order->push_back("render"); }
  } frames;
  frames.order = &order;
  Runtime runtime;
  runtime.AddSystem(frames);
  runtime.RegisterScene(0, "Boot", [](Scene& s) { s.Create("Loading").Add<AsksForGamePlay>(); });
  runtime.RegisterScene(1, "GamePlay", [&](Scene&) { order.push_back("build"); });
  ASSERT_TRUE(runtime.StartScene(0));
  runtime.Step(1.0f / 60);
  // A reference into the component, valid through the next step only because the closed gate keeps
  // the first scene alive.
  const auto& load = engine::FindObject("Loading")->Get<AsksForGamePlay>()->load;
  ASSERT_NE(load, nullptr);
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
  runtime.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  // "build" stands between the two frames: after the render of the one that asked and before the
  // input of the next.
  EXPECT_EQ(order, (std::vector<std::string>{"input", "render", "build", "input", "render"}));
  runtime.RemoveSystem(frames);
}

// Built scenes report 0.9 and stay there for as long as the gate is closed, with the old scene
// active and the new objects not to be found by name.
TEST(AsyncSceneLoad, ReportsNinetyPercentAndWaitsAtTheClosedGate) {
  engine::LogCapture log;
  Runtime runtime;
  runtime.RegisterScene(0, "Boot", [](Scene& s) { s.Create("Loading"); });
  runtime.RegisterScene(1, "GamePlay", [](Scene& s) { s.Create("Game Manager"); });
  runtime.LoadScene(0);
  runtime.Step(1.0f / 60);

  auto load = runtime.LoadSceneAsync("GamePlay");
  load->SetActivationAllowed(false);
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
  for (int frame = 0; frame < 3; ++frame) {
    runtime.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(runtime.ActiveScene().Name(), "Boot");
    EXPECT_EQ(engine::FindObject("Game Manager"), nullptr) << "a loading scene is not live";
  }
  // Opening the gate switches nothing by itself. The next step does, and from then on the load is
  // done at 1.0 and the old scene's objects are gone.
  load->SetActivationAllowed(true);
  runtime.Step(1.0f / 60);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(runtime.ActiveScene().Name(), "GamePlay");
  EXPECT_NE(engine::FindObject("Game Manager"), nullptr);
  EXPECT_EQ(engine::FindObject("Loading"), nullptr);

  // An unknown name still returns a load that can be queried. The error is logged during the call,
  // and the load is not done.
  auto missing = runtime.LoadSceneAsync("Nowhere");
  EXPECT_TRUE(log.Contains("no scene is named 'Nowhere'", engine::LogLevel::Error));
  EXPECT_FALSE(missing->IsDone());
}

}  // namespace
