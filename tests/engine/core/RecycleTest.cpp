// Copies of templates used again: a copy destroyed whole gives its objects and its components'
// storage to the next copy of the same template, which must read in every way as a fresh copy.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/core/World.h"

namespace {

using namespace testing_support;

// Holds one reference to the tree's root and one to a component beside that root, so a copy can
// show that both kinds are pointed into the new tree, plus a plain value that can be spoiled and
// must come back.
class Holder : public engine::Component {
  ENGINE_COMPONENT(Holder)
 public:
  Ref<SceneObject> root;
  Ref<Recorder> sibling;
  int value = 0;
};

// A world with the template every test copies: a root with one Recorder, and under it "Petal" with
// a Holder and a second Recorder. The counts expected later, one child, one root component and two
// on the child, come from here.
struct World : WorldScene {
  engine::Template prop{"Prop"};

  World() {
    // Frame hooks are off, so stepping frames adds nothing to the journal and the hooks of two
    // copies can be compared as text.
    prop.Root().Add<Recorder>(journal, "P").recordFrames = false;
    SceneObject& petal = prop.Root().AddChild("Petal");
    petal.transform.SetLocalPosition(vec3(0, 1, 0));
    Holder& holder = petal.Add<Holder>();
    // Both references point inside the template itself. A copy that kept them as they are would
    // reach back into the template, which the tests check against.
    holder.root = &prop.Root();
    holder.sibling = prop.Root().Get<Recorder>();
    holder.value = 3;
    petal.Add<Recorder>(journal, "C").recordFrames = false;
  }
  // The rotation is the identity, so a child's world position is simply the root's plus its own: 5
  // + 1 = 6 on y for the petal.
  SceneObject& Copy() { return engine::Instantiate(prop, world, vec3(0, 5, 0), engine::quat(1, 0, 0, 0)); }
};

TEST(Recycle, ACopyDestroyedWholeIsUsedAgainAsAFreshCopyWouldBe) {
  World w;
  SceneObject& first = w.Copy();
  // Kept only to compare addresses after the destroy; it is not read through.
  const SceneObject* firstAt = &first;
  const std::string madeHooks = Joined(w.journal);
  // These are taken while the first copy lives and read again both after its destroy and after its
  // object is used again.
  Ref<SceneObject> oldRoot(first);
  Ref<SceneObject> oldPetal(first.Children()[0]);
  Ref<Holder> oldHolder(first.Children()[0]->Get<Holder>());
  // The copy is played with: moved, renamed, its fields changed.
  first.Children()[0]->SetName("Petal (cut)");
  first.Children()[0]->transform.SetLocalPosition(vec3(4, 4, 4));
  // Neither the 99, the new name nor the new position may show in the second copy.
  oldHolder->value = 99;
  engine::Destroy(first);
  w.Frame();
  EXPECT_FALSE(oldRoot);
  EXPECT_FALSE(oldPetal);
  EXPECT_FALSE(oldHolder) << "a reference to the destroyed copy reads as absent";
  EXPECT_EQ(w.runtime.SpareCount(), 1u);
  EXPECT_TRUE(w.world->Children().empty());

  // Marks where the journal stands, so that Joined sees only the second copy's hooks and not those
  // of the first copy's life and end.
  const std::size_t from = w.journal.size();
  SceneObject& second = w.Copy();
  EXPECT_EQ(&second, firstAt) << "the same object, used again";
  EXPECT_EQ(w.runtime.SpareCount(), 0u) << "the spare was used";
  EXPECT_EQ(Joined(w.journal, from), madeHooks) << "the same hooks in the same order as a fresh copy";
  // The object at this address is alive again, so an address alone could not tell the two lives
  // apart; the reference must still read as absent.
  EXPECT_FALSE(oldRoot) << "the new copy is not the old one's life";
  EXPECT_FALSE(oldHolder);
  ASSERT_EQ(second.Children().size(), 1u);
  SceneObject& petal = *second.Children()[0];
  EXPECT_EQ(petal.Name(), "Petal");
  EXPECT_EQ(petal.Parent(), &second);
  EXPECT_EQ(second.Parent(), w.world);
  ASSERT_EQ(w.world->Children().size(), 1u);
  EXPECT_EQ(petal.transform.LocalPosition(), vec3(0, 1, 0));
  EXPECT_EQ(second.transform.Position(), vec3(0, 5, 0));
  // Had the position of (4, 4, 4) set on the first copy stayed, this would read (4, 9, 4).
  EXPECT_EQ(petal.transform.Position(), vec3(0, 6, 0));
  Holder* holder = petal.Get<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->value, 3) << "fields come from the template";
  EXPECT_EQ(holder->root.Get(), &second) << "references inside the tree point into the new copy";
  EXPECT_EQ(holder->sibling.Get(), second.Get<Recorder>());
  EXPECT_EQ(w.prop.Root().Children()[0]->Get<Holder>()->root.Get(), &w.prop.Root()) << "the template is untouched";
  // The first copy's petal was renamed, so this also shows that lookup by name finds the restored
  // name, and finds the copy's petal rather than the template's.
  EXPECT_EQ(engine::FindObject("Petal"), &petal);

  // And it dies and comes back again the same way.
  engine::Destroy(second);
  w.Frame();
  EXPECT_EQ(w.runtime.SpareCount(), 1u);
  const std::size_t again = w.journal.size();
  w.Copy();
  EXPECT_EQ(Joined(w.journal, again), madeHooks);
}

// Each row changes a fresh copy, destroys it and gives the number of spares expected: 1 if the
// copy is kept, 0 if it is not. An added child is allowed, while changes to the components or the
// loss of a built child are not.
TEST(Recycle, OnlyACopyFreedWholeAndUnchangedIsKept) {
  struct Case {
    const char* what;
    std::function<void(World&, SceneObject&)> change;
    std::size_t kept;
  };
  const Case cases[] = {
      {"untouched", [](World&, SceneObject&) {}, 1},
      {"a child added by code (freed with it)", [](World&, SceneObject& c) { c.AddChild("Extra"); }, 1},
      {"a component added", [](World&, SceneObject& c) { c.Add<Holder>(); }, 0},
      {"a component destroyed",
       [](World& w, SceneObject& c) {
         // The frame stepped here separates this destroy from that of the whole copy, which the
         // loop asks for afterwards.
         engine::Destroy(*c.Children()[0]->Get<Holder>());
         w.Frame();
       },
       0},
      {"a child destroyed before",
       [](World& w, SceneObject& c) {
         engine::Destroy(*c.Children()[0]);
         w.Frame();
       },
       0},
      {"a child moved out of it", [](World& w, SceneObject& c) { c.Children()[0]->SetParent(w.world); }, 0},
  };
  for (const Case& c : cases) {
    // A new world for each row keeps the spare count from carrying over.
    World w;
    SceneObject& copy = w.Copy();
    c.change(w, copy);
    engine::Destroy(copy);
    w.Frame();
    EXPECT_EQ(w.runtime.SpareCount(), c.kept) << c.what;
    // Whatever was kept, the next copy is the template's.
    SceneObject& next = w.Copy();
    ASSERT_EQ(next.Children().size(), 1u) << c.what;
    // With the template's one Recorder this is 1; a component left over from the "added" row would
    // make it 2.
    EXPECT_EQ(next.Components().size(), 1u) << c.what;
    EXPECT_EQ(next.Children()[0]->Components().size(), 2u) << c.what;
    EXPECT_EQ(next.Children()[0]->Get<Holder>()->root.Get(), &next) << c.what;
  }
}

// The spare is made while the template's root has one component. Adding a Holder makes that two,
// so the spare no longer matches: the next copy must have both components and the spare must be
// gone from the count.
TEST(Recycle, ASpareThatNoLongerFitsItsTemplateIsDroppedForAFreshCopy) {
  World w;
  engine::Destroy(w.Copy());
  w.Frame();
  ASSERT_EQ(w.runtime.SpareCount(), 1u);
  w.prop.Root().Add<Holder>().value = 7;  // the template changed: later copies carry it
  SceneObject& next = w.Copy();
  EXPECT_EQ(w.runtime.SpareCount(), 0u);
  ASSERT_NE(next.Get<Holder>(), nullptr);
  EXPECT_EQ(next.Get<Holder>()->value, 7);
  EXPECT_EQ(next.Components().size(), 2u);
}

TEST(Recycle, CopiesOfALiveObjectAreNeverKept) {
  World w;
  SceneObject& copy = w.Copy();
  // The source is a live object in the scene, not a template. Only the second-hand copy is
  // destroyed, so a count of 0 speaks for that one alone.
  engine::Destroy(engine::Instantiate(copy, w.world));
  w.Frame();
  EXPECT_EQ(w.runtime.SpareCount(), 0u);
}

}  // namespace
