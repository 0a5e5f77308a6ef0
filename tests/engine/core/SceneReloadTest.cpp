// Loading the active scene again: a scene registered to start again in place must be seen exactly as
// one that is rebuilt (hooks and their order, the objects, their tree and fields, what references
// from the old life read), while its builder runs only once.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Recorder.h"
#include "tests/engine/core/World.h"

namespace {

using namespace testing_support;
using engine::SceneReload;

constexpr float kFrame = 1.0f / 60.0f;

// Run-time state of the kinds components keep: values, a reference, a list that grows.
class Counter : public engine::Component {
  ENGINE_COMPONENT(Counter)
 public:
  int count = 0;
  std::vector<int> seen;
  Ref<SceneObject> buddy;
  Journal* journal = nullptr;
  engine::Event poked;  // subscribed by the builder

  void Tick() {
    if (journal) journal->push_back(Owner().Name() + ".Tick");
  }
  engine::Method FindMethod(std::string_view name) const override {
    return FindIn(name, {engine::Bind("Tick", &Counter::Tick)});
  }

 protected:
  void OnStart() override { seen.push_back(-1); }
  void OnUpdate() override {
    ++count;
    seen.push_back(count);
  }
};

std::string Describe(const Scene& scene) {
  std::ostringstream out;
  for (const auto& object : scene.Objects()) {
    const vec3 p = object->transform.LocalPosition();
    out << object->Name() << "<" << (object->Parent() ? object->Parent()->Name() : "-") << ">"
        << (object->ActiveSelf() ? "" : " off") << " @" << p.x << "," << p.y << "," << p.z << " [";
    for (const SceneObject* child : object->Children()) out << child->Name() << ' ';
    out << "]";
    for (const auto& component : object->Components()) {
      out << ' ' << component->KindName() << (component->Enabled() ? "" : "(off)");
      if (const auto* counter = dynamic_cast<const Counter*>(component.get())) {
        out << "{" << counter->count << "/" << counter->seen.size() << " buddy "
            << (counter->buddy ? counter->buddy->Name() : "none") << "}";
      }
    }
    out << "\n";
  }
  return out.str();
}

struct Outcome {
  std::string reloadFrame;   // hooks of the frame that asked for the load (the load at its end)
  std::string nextFrames;    // hooks of the two frames after it
  std::string scene;         // the scene after those frames
  bool oldRefsAbsent = false;
  int builds = 0;
  long long inPlace = 0;
  std::string log;
};

// Builds a scene, plays with it, loads it again and reports what could be seen.
Outcome Play(SceneReload reload, bool destroyABuiltObject) {
  engine::LogCapture log;
  Journal journal;
  Outcome outcome;
  {
    Runtime runtime;
    auto record = [&](SceneObject& object, const std::string& label) -> Recorder& {
      Recorder& recorder = object.Add<Recorder>(journal, label);
      recorder.recordFrames = false;
      return recorder;
    };
    runtime.RegisterScene(
        3, "Level",
        [&](Scene& s) {
          ++outcome.builds;
          SceneObject& root = s.Create("Root");
          record(root, "Root");
          SceneObject& a = root.AddChild("A");
          record(a, "A");
          auto& counter = a.Add<Counter>();
          counter.journal = &journal;
          SceneObject& b = s.Create("B");
          record(b, "B");
          b.transform.SetLocalPosition(vec3(1.0f, 2.0f, 3.0f));
          counter.buddy = b;
          counter.poked.Subscribe([&journal, buddy = Ref<SceneObject>(b)] {
            journal.push_back(std::string("Poked.") + (buddy ? buddy->Name() : "none"));
          });
          SceneObject& hidden = b.AddChild("Hidden");
          record(hidden, "Hidden");
          hidden.SetActive(false);
          // Made after its future parent's sibling, then moved under it by the builder.
          SceneObject& late = s.Create("Late");
          record(late, "Late").SetEnabled(false);
          late.SetParent(&root, false);
        },
        reload);
    runtime.StartScene(3);
    runtime.Run(3, kFrame);

    // What a life of the scene does to it.
    Scene& scene = runtime.ActiveScene();
    SceneObject* a = scene.Find("A");
    SceneObject* b = scene.Find("B");
    a->transform.SetLocalPosition(vec3(5.0f, 0.0f, 0.0f));
    b->SetParent(a);
    scene.Find("Root")->FindChild("Late")->SetActive(false);
    SceneObject* hidden = b->FindChild("Hidden");
    hidden->SetActive(true);
    a->Get<Counter>()->buddy = hidden;
    a->Get<Counter>()->Invoke("Tick", 0.5f);  // due after the load: must not run
    record(*b, "Added");                       // a component added while the scene ran
    SceneObject& made = engine::Instantiate(*hidden, a);
    made.SetName("Made");
    record(made, "MadeRec");
    engine::Destroy(*b, 0.5f);  // a delayed destroy pending across the load
    if (destroyABuiltObject) engine::Destroy(*hidden);
    Ref<SceneObject> oldA(*a);
    Ref<engine::Component> oldCounter(*a->Get<Counter>());
    runtime.Run(2, kFrame);

    const std::size_t from = journal.size();
    runtime.LoadScene(3);
    runtime.Step(kFrame);
    outcome.reloadFrame = Joined(journal, from);
    outcome.oldRefsAbsent = !oldA && !oldCounter;
    const std::size_t next = journal.size();
    runtime.Run(40, kFrame);  // past the pending delayed call and destroy
    runtime.ActiveScene().Find("A")->Get<Counter>()->poked.Invoke();
    outcome.nextFrames = Joined(journal, next);
    outcome.scene = Describe(runtime.ActiveScene());
    outcome.inPlace = runtime.InPlaceReloads();
  }
  for (const auto& line : log.Lines()) outcome.log += line.text + "\n";
  return outcome;
}

TEST(SceneReload, InPlaceIsSeenAsARebuild) {
  struct Case {
    const char* name;
    bool destroyABuiltObject;
    long long inPlace;  // loads done in place
  };
  for (const Case& c : {Case{"after an ordinary life", false, 1},
                        Case{"after a built object was destroyed (made again)", true, 1}}) {
    SCOPED_TRACE(c.name);
    const Outcome rebuilt = Play(SceneReload::Rebuild, c.destroyABuiltObject);
    const Outcome inPlace = Play(SceneReload::InPlace, c.destroyABuiltObject);
    EXPECT_EQ(inPlace.reloadFrame, rebuilt.reloadFrame);
    EXPECT_EQ(inPlace.nextFrames, rebuilt.nextFrames);
    EXPECT_EQ(inPlace.scene, rebuilt.scene);
    EXPECT_TRUE(rebuilt.oldRefsAbsent);
    EXPECT_TRUE(inPlace.oldRefsAbsent) << "references from the old life read as absent";
    EXPECT_EQ(inPlace.log, rebuilt.log);
    EXPECT_EQ(rebuilt.builds, 2);
    EXPECT_EQ(inPlace.builds, 2 - c.inPlace);
    EXPECT_EQ(inPlace.inPlace, c.inPlace);
    EXPECT_EQ(rebuilt.inPlace, 0);
  }
  // The scene as the builder left it, three frames in (a guard on the comparison itself).
  const Outcome inPlace = Play(SceneReload::InPlace, false);
  EXPECT_NE(inPlace.scene.find("A<Root> @0,0,0 [] Recorder Counter{40/41 buddy B}"), std::string::npos)
      << inPlace.scene;
  EXPECT_NE(inPlace.scene.find("Late<Root> @"), std::string::npos) << inPlace.scene;
  EXPECT_EQ(inPlace.scene.find("Made"), std::string::npos) << inPlace.scene;
  EXPECT_EQ(inPlace.nextFrames.find("Tick"), std::string::npos) << "a delayed call of the old life ran";
  EXPECT_NE(inPlace.nextFrames.find("Poked.B"), std::string::npos) << "the builder's subscription is kept";
}

}  // namespace
