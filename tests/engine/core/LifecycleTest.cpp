// The order of hooks across creation, activation, instantiation, destruction and scene switches.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"

namespace {

using engine::Runtime;
using engine::Scene;
using engine::SceneObject;
using testing_support::Joined;
using testing_support::Journal;
using testing_support::Recorder;

// Drives a runtime by hand, one step at a time, and compares the hooks that ran with an expected
// string. Probe components push their hook names into one shared journal, and each check joins
// just the entries written during one step, so both the order and the absence of calls are tested.
// Scenes are built by callbacks, and changes are then made between frames or from inside a
// component's update. The frame lengths matter: whether a frame holds a fixed step depends on the
// time gathered by the frames before it.
constexpr float kFrame = 1.0f / 60.0f;

// Members are destroyed in reverse order, so the runtime goes first while the journal and the log
// capture are still there to receive what its teardown writes. Tests declare their World first for
// the same reason: templates and probes made later hold references into it.
struct World {
  engine::LogCapture log;
  Journal journal;  // outlives the runtime, whose teardown still writes to it
  Runtime runtime;

  // The recorder gets the shared journal and its label as constructor arguments, and is returned
  // so that a test can switch off its frame hooks or disable it in the same expression.
  Recorder& Record(SceneObject& object, const std::string& label) {
    return object.Add<Recorder>(journal, label);
  }
  // The journal written by `step`, joined.
  template <class F>
  std::string During(F&& step) {
    // The journal is not cleared between steps. Remembering its length here leaves earlier entries
    // out of the result, so anything written outside During is skipped by the next check.
    std::size_t from = journal.size();
    step();
    return Joined(journal, from);
  }
  // The default of 1/60 s is shorter than a fixed step, so a first frame of this length has none
  // and a second one brings the first.
  std::string Frame(float dt = kFrame) {
    return During([&] { runtime.Step(dt); });
  }
};

// Hooks wait until the builder has returned: C is disabled while the scene is being built, so it
// gets its create hook but no enable, disable or start. Create and enable run as a pair for each
// component, not as two passes over the scene.
TEST(Lifecycle, SceneLoadCreatesAndEnablesInCreationOrderThenStartsOnTheFirstFrame) {
  World w;
  std::string load = w.During([&] {
    w.runtime.StartScene([&](Scene& s) {
      SceneObject& a = s.Create("A");
      w.Record(a, "A");
      w.Record(a.AddChild("B"), "B");
      w.Record(s.Create("C"), "C").SetEnabled(false);
    });
  });
  EXPECT_EQ(load, "A.Create A.Enable B.Create B.Enable C.Create");
  EXPECT_EQ(w.Frame(), "A.Start B.Start A.Update B.Update A.Late B.Late");
  // 2/60 s: the first fixed step falls in the second frame, after the component has started.
  EXPECT_EQ(w.Frame(), "A.Fixed B.Fixed A.Update B.Update A.Late B.Late");
}

// Create waits for the first time the object is active in its hierarchy, start waits for the first
// frame in which the component is enabled, and enable and disable follow each later change at
// once, without a frame.
TEST(Lifecycle, ActivationRules) {
  World w;
  SceneObject* parent = nullptr;
  SceneObject* child = nullptr;
  Recorder* late = nullptr;
  w.runtime.StartScene([&](Scene& s) {
    parent = &s.Create("P");
    parent->SetActive(false);
    child = &parent->AddChild("C");
    // With recordFrames off the recorder leaves out its fixed, update and late entries but still
    // notes create, enable, start, disable and destroy, which keeps the expected strings short.
    w.Record(*child, "C").recordFrames = false;
  });
  EXPECT_EQ(w.Frame(), "") << "nothing runs under an inactive parent";

  EXPECT_EQ(w.During([&] { parent->SetActive(true); }), "C.Create C.Enable");
  EXPECT_EQ(w.Frame(), "C.Start");
  EXPECT_EQ(w.During([&] { child->SetActive(false); }), "C.Disable");
  EXPECT_EQ(w.During([&] { child->SetActive(true); }), "C.Enable") << "created and started once only";
  EXPECT_EQ(w.During([&] { parent->SetActive(false); }), "C.Disable");
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The object's own flag stays set when its parent is switched off. That is why switching the
  // parent on again brings the child back without touching the child.
  EXPECT_TRUE(child->ActiveSelf());

  // A component disabled before its first frame starts when it is enabled, not before.
  EXPECT_EQ(w.During([&] {
    parent->SetActive(true);
    // In a live scene Add runs create and enable before it returns, so the SetEnabled(false) below
    // produces a disable as well. During a scene build the same call would leave only the create.
    late = &w.Record(*child, "L");
    late->recordFrames = false;
    late->SetEnabled(false);
  }),
            "C.Enable L.Create L.Enable L.Disable");
  EXPECT_EQ(w.Frame(), "");
  // Called outside During, so the L.Enable it causes is already in the journal when the next frame
  // starts counting, and only L.Start is compared.
  late->SetEnabled(true);
  EXPECT_EQ(w.Frame(), "L.Start");
}

// Instantiates a template in its first OnUpdate and notes when Instantiate has returned.
class Spawner : public engine::Component {
  ENGINE_COMPONENT(Spawner)
 public:
  // Both pointers are borrowed and must be set before the first update, which uses them without a
  // test. The scene builder does so.
  const engine::Template* original = nullptr;
  Journal* journal = nullptr;
  engine::Ref<SceneObject> spawned;

 protected:
  void OnUpdate() override {
    // The reference doubles as a run-once flag. Without this line every frame would add another
    // copy.
    if (spawned) return;
    // The copy's create and enable hooks run inside this call, so their entries come before
    // "returned".
    spawned = &engine::Instantiate(*original);
    journal->push_back("returned");
  }
};

// The copy is made in the update phase of the first frame yet has no update or late entry there:
// it joins the phases from the next frame on, after its start.
TEST(Lifecycle, InstantiatedDuringAFrameIsCreatedBeforeReturningAndStartsBeforeItsFirstStep) {
  World w;
  engine::Template original("T");
  original.Root().Add<Recorder>(w.journal, "T");
  w.runtime.StartScene([&](Scene& s) {
    auto& spawner = s.Create("Spawner").Add<Spawner>();
    spawner.original = &original;
    spawner.journal = &w.journal;
  });
  EXPECT_EQ(w.Frame(), "T.Create T.Enable returned");
  // The next frame holds a fixed step: OnStart comes before the copy's first fixed step.
  EXPECT_EQ(w.Frame(), "T.Start T.Fixed T.Update T.Late");
  // The recorder on the template stays uncreated even after a copy was made from it. Every T entry
  // above came from the copy.
  EXPECT_TRUE(original.Root().Get<Recorder>()->IsCreated() == false) << "templates never run hooks";
}

// Destroys its target from OnUpdate.
class Destroyer : public engine::Component {
  ENGINE_COMPONENT(Destroyer)
 public:
  engine::Ref<SceneObject> target;
  // Stops a second Destroy on a later update, which would log a warning for an object already
  // marked.
  bool done = false;

 protected:
  void OnUpdate() override {
    // The target is still empty in the first frame, because the test sets it afterwards. Until
    // then the component does nothing.
    if (done || !target) return;
    engine::Destroy(*target);
    done = true;
  }
};

// K is created first, so its update runs before those of P and C and the mark is already set when
// their turn comes. The whole tree is then disabled before any of it is destroyed, parent before
// child in both passes.
TEST(Lifecycle, DestroyDuringAPhaseCompletesAtTheEndOfTheFrame) {
  World w;
  engine::Ref<SceneObject> parent;
  engine::Ref<SceneObject> child;
  w.runtime.StartScene([&](Scene& s) {
    s.Create("K").Add<Destroyer>();
    parent = &s.Create("P");
    w.Record(*parent, "P");
    child = &parent->AddChild("C");
    w.Record(*child, "C");
  });
  w.Frame();
  // Set after one frame so that the starts are out of the way and the next frame holds a fixed
  // step, which lets all the step hooks show up in the expected string.
  w.runtime.ActiveScene().Find("K")->Get<Destroyer>()->target = parent;
  // Marked during K's OnUpdate: P and C still run this frame, then go, disabled before destroyed.
  EXPECT_EQ(w.Frame(),
            "P.Fixed C.Fixed P.Update C.Update P.Late C.Late P.Disable C.Disable P.Destroy C.Destroy");
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_EQ(w.Frame(), "");
}

// Thirty frames of 1/60 s make 0.5 s. After 29 the object must still answer, and the next frame
// ends it.
TEST(Lifecycle, DestroyWithADelayWaitsForGameTime) {
  World w;
  engine::Ref<SceneObject> doomed;
  w.runtime.StartScene([&](Scene& s) {
    doomed = &s.Create("D");
    w.Record(*doomed, "D").recordFrames = false;
  });
  engine::Destroy(*doomed, 0.5f);
  w.runtime.Run(29);
  EXPECT_TRUE(doomed);
  EXPECT_EQ(w.Frame(), "D.Disable D.Destroy");
  EXPECT_FALSE(doomed);
}

// Destroy only marks the component, so the frame that follows still starts it before disabling and
// destroying it at the end. The object itself stays and merely loses the component.
TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
  World w;
  engine::Ref<SceneObject> object;
  w.runtime.StartScene([&](Scene& s) {
    object = &s.Create("O");
    w.Record(*object, "O").recordFrames = false;
  });
  engine::Destroy(*object->Get<Recorder>());
  EXPECT_EQ(w.Frame(), "O.Start O.Disable O.Destroy");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Get<Recorder>(), nullptr);
}

TEST(Lifecycle, SceneSwitchDestroysTheOldSceneAndKeepsPersistentObjects) {
  World w;
  // A static is outside the scene, so a switch must leave its value alone. The check near the end
  // reads it back after the second load.
  static int survivingStatic = 0;
  w.runtime.RegisterScene(0, "First", [&](Scene& s) {
    SceneObject& keeper = s.Create("Keeper");
    w.Record(keeper, "Keeper").recordFrames = false;
    w.Record(s.Create("Local"), "Local").recordFrames = false;
  });
  w.runtime.RegisterScene(1, "Second",
                          [&](Scene& s) { w.Record(s.Create("New"), "New").recordFrames = false; });
  // LoadScene only queues the switch. The next frame runs first and the scene is built at its end,
  // so that frame shows create and enable but no start.
  w.runtime.LoadScene(0);
  EXPECT_EQ(w.Frame(), "Keeper.Create Keeper.Enable Local.Create Local.Enable") << "switches after the frame";
  // Has to wait until the scene is live: called from inside the builder it would log an error and
  // keep nothing.
  engine::FindObject("Keeper")->KeepAcrossLoads();
  survivingStatic = 7;

  w.runtime.LoadScene(1);
  // Both old objects get their start in the frame that ends with the switch. Local is then
  // disabled and destroyed before New is created, while Keeper has no entry for the switch at all.
  EXPECT_EQ(w.Frame(), "Keeper.Start Local.Start Local.Disable Local.Destroy New.Create New.Enable");
  EXPECT_EQ(w.runtime.ActiveScene().Name(), "Second");
  EXPECT_NE(engine::FindObject("Keeper"), nullptr) << "persistent objects are found by name";
  EXPECT_EQ(engine::FindObject("Local"), nullptr);
  EXPECT_EQ(survivingStatic, 7);
  EXPECT_EQ(w.Frame(), "New.Start");
}

// Two places count as not live: a template, and a scene whose builder is still running. In each
// the call logs one line with the object's name and has no other effect.
TEST(Lifecycle, KeepAcrossLoadsOutsideALiveSceneSaysWhichObjectAndKeepsNothing) {
  World w;
  engine::Template prefab("Prefab");
  prefab.Root().KeepAcrossLoads();
  EXPECT_EQ(w.log.Count("KeepAcrossLoads: 'Prefab' is not in a live scene"), 1);

  w.runtime.RegisterScene(0, "First", [](Scene& s) { s.Create("Early").KeepAcrossLoads(); });
  w.runtime.RegisterScene(1, "Second", [](Scene&) {});
  w.runtime.LoadScene(0);
  w.Frame();
  EXPECT_EQ(w.log.Count("KeepAcrossLoads: 'Early' is not in a live scene"), 1)
      << "a scene being built is not live yet";
  w.runtime.LoadScene(1);
  w.Frame();
  EXPECT_EQ(engine::FindObject("Early"), nullptr) << "it went with its scene";
}

// Stands in for the input, physics and render systems.
struct SystemProbe : engine::FrameSystem {
  Journal* journal = nullptr;
  void BeginFrame() override { journal->push_back("input"); }
  void FixedStep(float) override { journal->push_back("physics"); }
  void Render() override { journal->push_back("render"); }
};

// Notes every phase of the frame it takes part in.
class PhaseProbe : public engine::Component {
  ENGINE_COMPONENT(PhaseProbe)
 public:
  Journal* journal = nullptr;
  void Invoked() { journal->push_back("invoke"); }
  // Invoke takes a name as a string, and this lookup turns it into a call. A method missing from
  // the list could not be found by name.
  engine::Method FindMethod(std::string_view name) const override {
    return FindIn(name, {engine::Bind("Invoked", &PhaseProbe::Invoked)});
  }

 protected:
  void OnStart() override {
    // A delay of 0.01 s with frames of 0.01 s makes the call due in the frame after the start.
    Invoke("Invoked", 0.01f);
    StartRoutine(Waits());
  }
  void OnFixedUpdate() override { journal->push_back("fixed"); }
  void OnUpdate() override { journal->push_back("update"); }
  void OnLateUpdate() override { journal->push_back("late"); }
  void OnDestroy() override { journal->push_back("destroy"); }
  engine::Routine Waits() {
    // The routine writes nothing in the frame that starts it. It resumes in the next one, after
    // the updates and the due invokes and before the late updates.
    co_await engine::NextFrame{};
    journal->push_back("routine");
    co_await engine::WaitEndOfFrame{};
    journal->push_back("end-of-frame");
    // Even when asked for after rendering, the destruction completes in the same frame, which is
    // why "destroy" closes the second string.
    engine::Destroy(Owner());
  }
};

// Two frames of 0.01 s together reach one fixed step, so the first frame shows none and the second
// shows the component's fixed hook followed by the physics system's.
TEST(Lifecycle, FrameOrder) {
  World w;
  PhaseProbe* probe = nullptr;
  w.runtime.StartScene([&](Scene& s) {
    probe = &s.Create("Probe").Add<PhaseProbe>();
    probe->journal = &w.journal;
  });
  SystemProbe systems;
  systems.journal = &w.journal;
  w.runtime.AddSystem(systems);
  EXPECT_EQ(w.Frame(0.01f), "input update late render");
  EXPECT_EQ(w.Frame(0.01f), "input fixed physics update invoke routine late render end-of-frame destroy");
  // The probe system is declared after the world and so dies before the runtime. It has to be
  // taken out first, or the runtime would keep a reference to a dead object.
  w.runtime.RemoveSystem(systems);
}

// Step hooks from a class's base, a class with only one of them, one with none (most of a scene's
// components: renderers, bodies), and a base that is a component of its own.
class LateOnly : public engine::Component {
  ENGINE_COMPONENT(LateOnly)
 public:
  Journal* journal = nullptr;
  std::string label;

 protected:
  void OnLateUpdate() override { journal->push_back(label + ".Late"); }
};
// Overrides no step hook. It sits between the others to show that a component without hooks adds
// no call and does not disturb the order.
class Hookless : public engine::Component {
  ENGINE_COMPONENT(Hookless)
};
// Has no component macro of its own, unlike LateOnly, so it serves only as a base that supplies
// two of the three step hooks.
class SteppingBase : public engine::Component {
 public:
  Journal* journal = nullptr;
  std::string label;

 protected:
  void OnFixedUpdate() override { journal->push_back(label + ".Fixed"); }
  void OnUpdate() override { journal->push_back(label + ".Update"); }
};
class InheritsItsSteps : public SteppingBase {
  ENGINE_COMPONENT(InheritsItsSteps)
};
// Its base is itself a registered component, and both are added to the same object, so each must
// get its own single call.
class DerivedFromLateOnly : public LateOnly {
  ENGINE_COMPONENT(DerivedFromLateOnly)
};

TEST(Lifecycle, EachStepHookRunsInCreationOrderWhereverItsClassGotIt) {
  World w;
  engine::Ref<SceneObject> doomed;
  w.runtime.StartScene([&](Scene& s) {
    SceneObject& a = s.Create("A");
    a.Add<Hookless>();
    auto& inherits = a.Add<InheritsItsSteps>();
    inherits.journal = &w.journal;
    inherits.label = "I";
    doomed = &s.Create("D");
    w.Record(*doomed, "D");
    SceneObject& b = s.Create("B");
    auto& late = b.Add<LateOnly>();
    late.journal = &w.journal;
    late.label = "L";
    b.Add<Hookless>();
    auto& derived = b.Add<DerivedFromLateOnly>();
    derived.journal = &w.journal;
    derived.label = "DL";
    w.Record(s.Create("R"), "R");
  });
  w.Frame();
  EXPECT_EQ(w.Frame(0.02f), "I.Fixed D.Fixed R.Fixed I.Update D.Update R.Update D.Late L.Late DL.Late R.Late");
  engine::Destroy(*doomed);
  w.Frame();
  EXPECT_FALSE(doomed);
  // Those created after the lists closed up over the destroyed one come after the others.
  auto& late = w.runtime.ActiveScene().Create("C").Add<LateOnly>();
  late.journal = &w.journal;
  late.label = "N";
  // Gives N its start, so that the next frame shows step hooks only.
  w.Frame();
  EXPECT_EQ(w.Frame(0.02f), "I.Fixed R.Fixed I.Update R.Update L.Late DL.Late R.Late N.Late");
  // And those that moved up as the lists closed leave from their new places.
  engine::Destroy(*w.runtime.ActiveScene().Find("B"));
  w.Frame();
  EXPECT_EQ(w.Frame(0.02f), "I.Fixed R.Fixed I.Update R.Update R.Late N.Late");
}

// A fixed step fits in a frame of 0.02 s, as other tests here show, so the 1/3 s that counts would
// have room for sixteen. The cap is what stops it at eight.
TEST(Lifecycle, AtMostEightFixedStepsInAFrame) {
  World w;
  Recorder* recorder = nullptr;
  w.runtime.StartScene([&](Scene& s) { recorder = &w.Record(s.Create("R"), "R"); });
  w.Frame();
  std::string journal = w.Frame(1.0f);
  int fixedSteps = 0;
  // Each search begins one character past the last match, so no match is counted twice.
  for (std::size_t at = journal.find("R.Fixed"); at != std::string::npos;
       at = journal.find("R.Fixed", at + 1)) {
    ++fixedSteps;
  }
  EXPECT_EQ(fixedSteps, 8);
  EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 1.0f / 3.0f) << "a stalled frame counts as the maximum";
}

// Each misuse is logged during the call itself, before any frame runs. The failed loads leave the
// running scene in place, and the frame at the end still carries out the first Destroy.
TEST(Lifecycle, MisuseLogsAndDoesNoHarm) {
  World w;
  SceneObject* object = nullptr;
  engine::Template original("Prefab");
  w.runtime.StartScene([&](Scene& s) { object = &s.Create("Twice"); });
  engine::Destroy(*object);
  engine::Destroy(*object);
  EXPECT_TRUE(w.log.Contains("'Twice' is already being destroyed", engine::LogLevel::Warning));
  engine::Destroy(original.Root());
  EXPECT_TRUE(w.log.Contains("'Prefab' is not in a live scene", engine::LogLevel::Error));
  w.runtime.LoadScene(42);
  EXPECT_TRUE(w.log.Contains("no scene has build index 42", engine::LogLevel::Error));
  EXPECT_FALSE(w.runtime.StartScene(43));
  EXPECT_TRUE(w.log.Contains("no scene has build index 43", engine::LogLevel::Error));
  w.Frame();
  EXPECT_EQ(w.runtime.ActiveScene().Objects().size(), 0u);
}

// Reads its target's name every frame, without testing the reference first.
class CarelessReader : public engine::Component {
  ENGINE_COMPONENT(CarelessReader)
 public:
  engine::Ref<SceneObject> target;
  int reads = 0;

 protected:
  void OnUpdate() override {
    (void)target->Name();
    // Reached only when the read above succeeded, so the count tells completed updates from those
    // cut short.
    ++reads;
  }
};

// Pipe 7 still answers in the frame that destroys it, giving two reads. In the third frame the
// read fails, which ends that one hook and leaves the count at two, while After runs as usual.
TEST(Lifecycle, AStaleReferenceCostsOneCallAndNamesTheObject) {
  World w;
  CarelessReader* reader = nullptr;
  SceneObject* pipe = nullptr;
  w.runtime.StartScene([&](Scene& s) {
    pipe = &s.Create("Pipe 7");
    reader = &s.Create("Reader").Add<CarelessReader>();
    reader->target = pipe;
    w.Record(s.Create("After"), "After").recordFrames = true;
  });
  w.Frame();
  EXPECT_EQ(reader->reads, 1);
  engine::Destroy(*pipe);
  w.Frame();
  EXPECT_EQ(w.Frame(), "After.Fixed After.Update After.Late") << "later components still run";
  EXPECT_EQ(reader->reads, 2);
  EXPECT_TRUE(w.log.Contains(
      "OnUpdate of CarelessReader on 'Reader' failed: a reference to 'Pipe 7' was used after it "
      "was destroyed",
      engine::LogLevel::Error));
}

TEST(Lifecycle, ReparentingKeepsOrResetsTheWorldPlacement) {
  World w;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  SceneObject* moved = nullptr;
  w.runtime.StartScene([&](Scene& s) {
    a = &s.Create("A");
    a->transform.SetLocalPosition({10, 0, 0});
    b = &s.Create("B");
    b->transform.SetLocalPosition({0, 5, 0});
    b->transform.SetLocalEulerAngles({0, 90, 0});
    b->transform.SetLocalScale({2, 2, 2});
    moved = &a->AddChild("M");
    moved->transform.SetLocalPosition({1, 0, 0});
  });
  // Keeps the world placement: A at x = 10 plus a local 1 gives (11, 0, 0), and the local values
  // are recomputed to undo B's turn, lift and scale of 2.
  moved->SetParent(b, true);
  EXPECT_NEAR(glm::distance(moved->transform.Position(), engine::vec3(11, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(moved->transform.LossyScale(), engine::vec3(1)), 0.0f, 1e-4f);
  // Without keeping the placement, the local values worked out for B would carry over unchanged.
  // The next three lines therefore set them again to a known position, no rotation and unit scale.
  moved->SetParent(a, false);
  moved->transform.SetLocalPosition({1, 0, 0});
  moved->transform.SetLocalRotation(engine::quat(1, 0, 0, 0));
  moved->transform.SetLocalScale({1, 1, 1});
  moved->SetParent(b, false);
  // Local (1,0,0) under B: scaled by 2, turned 90 degrees about y, then lifted to y = 5.
  EXPECT_NEAR(glm::distance(moved->transform.Position(), engine::vec3(0, 5, -2)), 0.0f, 1e-4f);
  // An object counts as its own descendant here, so making it its own parent is refused with the
  // same error as a longer cycle.
  moved->SetParent(moved, true);
  EXPECT_TRUE(w.log.Contains("cannot become a child of its own descendant", engine::LogLevel::Error));
}

}  // namespace

namespace {

// Scene objects go before persistent ones, although Music was created first. An explicit shutdown
// leaves nothing behind, so repeating it runs no hook.
TEST(Lifecycle, ShutdownDestroysEveryObjectPersistentOnesIncluded) {
  World w;
  w.runtime.StartScene([&](Scene& s) {
    w.Record(s.Create("Music"), "Music").recordFrames = false;
    w.Record(s.Create("Local"), "Local").recordFrames = false;
  });
  engine::FindObject("Music")->KeepAcrossLoads();
  w.Frame();
  EXPECT_EQ(w.During([&] { w.runtime.Shutdown(); }),
            "Local.Disable Local.Destroy Music.Disable Music.Destroy");
  EXPECT_EQ(engine::FindObject("Music"), nullptr);
  EXPECT_EQ(w.During([&] { w.runtime.Shutdown(); }), "") << "a second shutdown finds nothing to do";
}

}  // namespace
