// Trigger contacts: when they are reported, to whom, and how enabling, activation and run-time
// changes of colliders start them again.

#include <map>

#include "PhysicsFixture.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::vec3;
using physics_test::Contacts;
using physics_test::PhysicsScene;

using TriggerContacts = PhysicsScene;

TEST_F(TriggerContacts, OneContactPerOverlapStayingInsideRepeatsNothing) {
  SceneObject& pipe = Make("Pipe", vec3(0, 5, 0));
  pipe.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& cutter = Make("Cutter", vec3(0, 0, 0));
  auto& body = Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));

  // 10 units a second: in the trigger from y = 3.5 (step 18) to y = 6.5, then out.
  for (int i = 0; i < 100; ++i) {
    body.MovePosition(body.Position() + vec3(0, 10 * physics_test::kStep, 0));
    Steps(1);
  }
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Cutter", "Cutter<-Pipe"}));
}

TEST_F(TriggerContacts, LeavingAndComingBackIsANewContact) {
  SceneObject& pipe = Make("Pipe", vec3(0, 0, 0));
  pipe.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& cutter = Make("Cutter", vec3(0, 0, 0));
  auto& body = Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));
  Steps(2);
  body.MovePosition(vec3(0, 10, 0));
  Steps(2);
  body.MovePosition(vec3(0, 0, 0));
  Steps(2);
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Cutter", "Cutter<-Pipe", "Pipe<-Cutter", "Cutter<-Pipe"}));
}

// Deactivating the overlapping object (or only its collider, or only its body) takes it out of the
// world; back in while still overlapping is a new contact.
TEST_F(TriggerContacts, ReactivatedOverlapIsANewContact) {
  SceneObject& pipe = Make("Pipe", vec3(0, 0, 0));
  pipe.Add<BoxCollider>(vec3(4, 4, 4), true);
  SceneObject& player = Make("Player", vec3(0, 0, 0));
  auto& body = Kinematic(player);
  SceneObject& cutter = player.AddChild("Cutter");
  auto& collider = cutter.Add<BoxCollider>(vec3(1, 1, 1));
  Steps(1);
  ASSERT_EQ(contacts.size(), 2u);

  const std::vector<std::pair<const char*, std::function<void(bool)>>> toggles = {
      {"cutter object", [&](bool on) { cutter.SetActive(on); }},
      {"player object", [&](bool on) { player.SetActive(on); }},
      {"collider", [&](bool on) { collider.SetEnabled(on); }},
      {"rigid body", [&](bool on) { body.SetEnabled(on); }},
  };
  for (const auto& [what, toggle] : toggles) {
    for (int stepsAway : {0, 2}) {  // back within the same frame, or after a while
      SCOPED_TRACE(std::string(what) + " away for " + std::to_string(stepsAway) + " steps");
      contacts.clear();
      toggle(false);
      Steps(stepsAway);
      toggle(true);
      Steps(3);
      // (A body switched off leaves its collider static, and a static pair does not report: the
      // body coming back starts the pair again too.)
      EXPECT_EQ(contacts, (Contacts{"Pipe<-Cutter", "Player<-Pipe"}));
    }
  }
}

// What stands still sleeps (standing props and their volumes, static volumes): a step works only
// on what moves. The moving cutter still meets every sleeper, and moving a sleeper wakes it.
TEST_F(TriggerContacts, StandingBodiesAndVolumesSleepYetTheMovingCutterMeetsThem) {
  std::vector<Rigidbody*> props;
  for (int i = 0; i < 20; ++i) {
    SceneObject& prop = Make("Prop" + std::to_string(i), vec3(0, static_cast<float>(i), 0));
    props.push_back(&Kinematic(prop));
    prop.Add<BoxCollider>(vec3(0.5f, 0.5f, 0.5f), true);
  }
  SceneObject& pipe = Make("Pipe", vec3(5, 10, 0));
  pipe.Add<BoxCollider>(vec3(2, 20, 2), true);
  Steps(2);
  EXPECT_EQ(world.AwakeCount(), 0u);

  SceneObject& cutter = Make("Cutter", vec3(0, -2, 0));
  auto& body = Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));
  for (int i = 0; i < 120; ++i) {  // 10 units a second up through the props
    body.MovePosition(body.Position() + vec3(0, 10 * physics_test::kStep, 0));
    Steps(1);
    ASSERT_LE(world.AwakeCount(), 1u) << "only the cutter is awake, step " << i;
  }
  int met = 0;
  for (const std::string& contact : contacts) met += contact.rfind("Prop", 0) == 0 ? 1 : 0;
  EXPECT_EQ(met, 20) << "every prop's volume reported the cutter";

  // A sleeping prop moved into the sleeping pipe wakes and reports it.
  contacts.clear();
  props[3]->Owner().transform.SetPosition(vec3(5, 10, 0));
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Prop3<-Pipe", "Pipe<-Prop3"}));
  Steps(1);
  EXPECT_EQ(world.AwakeCount(), 0u);
}

// A pooled prop lent again, wherever it stood before, is met on the very step a prop made just
// then is: by a volume standing where it is laid, or by a cutter climbing into it. (Bullet's
// broadphase pairs a body it already holds only when its bounds leave their tree node, which a
// body put back where it stood does not do: a pool that kept idle bodies in Bullet's world would
// have to pair them again itself.) Idle, it meets nothing (the next test).
TEST_F(TriggerContacts, APropLentAgainIsMetOnTheStepAFreshOneIs) {
  struct Lending {
    const char* name;
    vec3 before;  // where it was lent the first time
    int stepsLent;
    int idleSteps;
    bool thrown;  // turned dynamic while out, kinematic again as it is returned
  };
  const vec3 place(2, 3, 0);
  const Lending lendings[] = {
      {"again where it stood", place, 2, 3, false},
      {"again where it stood, at once", place, 2, 0, false},
      {"again where it stood, one step after it came", place, 1, 0, false},
      {"again elsewhere", vec3(2, 40, 0), 2, 3, false},
      {"again elsewhere, at once", vec3(2, 40, 0), 1, 0, false},
      {"thrown, then again elsewhere", vec3(2, 40, 0), 2, 2, true},
  };
  float x = 0;
  for (bool climbing : {false, true}) {
    for (const Lending& lending : lendings) {
      SCOPED_TRACE(std::string(lending.name) + (climbing ? ", a climbing cutter" : ", a standing volume"));
      // A wide volume over both props' places (the climbing one is moved below them first).
      SceneObject& cutter = Make("Cutter", place + vec3(x - 2, 0, 0));
      auto& cutterBody = Kinematic(cutter);
      cutter.Add<BoxCollider>(vec3(10, 0.5f, 2), true);
      SceneObject& again = Make("Again", lending.before + vec3(x, 0, 0));
      auto& body = Kinematic(again);
      again.Add<BoxCollider>(vec3(0.5f, 0.5f, 0.5f));
      Steps(lending.stepsLent);
      if (lending.thrown) {
        body.SetKinematic(false);
        body.SetVelocity(vec3(0, 5, 0));
        Steps(2);
      }
      again.SetActive(false);  // returned
      if (lending.thrown) body.SetKinematic(true);
      Steps(lending.idleSteps);
      if (climbing) {
        cutter.transform.SetPosition(place + vec3(x - 2, -5, 0));
        Steps(2);
      }
      contacts.clear();
      again.transform.SetPosition(place + vec3(x, 0, 0));
      again.transform.SetRotation(engine::quat(1, 0, 0, 0));
      again.SetActive(true);  // lent again
      SceneObject& fresh = Make("Fresh", place + vec3(x - 4, 0, 0));
      Kinematic(fresh);
      fresh.Add<BoxCollider>(vec3(0.5f, 0.5f, 0.5f));

      std::map<std::string, int> metAt;
      for (int step = 1; step <= 40; ++step) {
        if (climbing) cutterBody.MovePosition(cutterBody.Position() + vec3(0, 0.2f, 0));
        Steps(1);
        for (const std::string& contact : contacts) metAt.emplace(contact, step);
      }
      ASSERT_TRUE(metAt.count("Fresh<-Cutter"));
      EXPECT_EQ(metAt["Again<-Cutter"], metAt["Fresh<-Cutter"]);
      for (SceneObject* object : {&again, &fresh, &cutter}) engine::Destroy(*object);
      runtime.Step(0.0f);
      x += 100;
    }
  }
}

TEST_F(TriggerContacts, AnIdlePropMeetsNothing) {
  // Lent, stepped (so it is in Bullet's world), then returned where the cutter and a ball pass.
  // Everything is made first, so nothing made later takes over what the idle prop let go.
  SceneObject& idle = Make("Idle", vec3(0, 0, 0));
  Kinematic(idle);
  idle.Add<BoxCollider>(vec3(2, 1, 2));
  SceneObject& standing = Make("Standing", vec3(10, 0, 0));  // the same, left lent
  Kinematic(standing);
  standing.Add<BoxCollider>(vec3(2, 1, 2));
  std::vector<SceneObject*> balls;
  for (float x : {0.0f, 10.0f}) {  // beside the cutter's path, over the props
    SceneObject& ball = Make("Ball", vec3(x, 3, 0.6f));
    ball.Add<Rigidbody>();
    ball.Add<engine::SphereCollider>(0.5f);
    balls.push_back(&ball);
  }
  SceneObject& cutter = Make("Cutter", vec3(-5, 0, -0.6f));
  auto& cutterBody = Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1), true);
  Steps(2);
  idle.SetActive(false);
  for (int step = 0; step < 100; ++step) {
    cutterBody.MovePosition(cutterBody.Position() + vec3(0.2f, 0, 0));
    Steps(1);
  }
  EXPECT_EQ(contacts, (Contacts{"Cutter<-Standing", "Standing<-Cutter"}));
  EXPECT_LT(balls[0]->transform.Position().y, -5.0f) << "fell through where the idle prop stands";
  EXPECT_NEAR(balls[1]->transform.Position().y, 1.0f, 0.1f) << "rests on the lent one";
}

TEST_F(TriggerContacts, ChildColliderContactsGoToItsObjectAndItsBodysObject) {
  SceneObject& props = Make("Props", vec3(0, 3, 0));
  props.Add<BoxCollider>(vec3(4, 1, 4), true);
  SceneObject& player = Make("Player", vec3(0, 0, 0));
  auto& body = Kinematic(player);
  SceneObject& cutter = player.AddChild("Cutter");
  cutter.Add<physics_test::ContactLog>(contacts);
  SceneObject& blade = cutter.AddChild("Blade");  // no log of its own
  blade.Add<BoxCollider>(vec3(1, 1, 1));
  blade.transform.SetLocalPosition(vec3(0, 1, 0));

  EXPECT_EQ(blade.Get<BoxCollider>()->AttachedRigidbody(), &body);
  body.MovePosition(vec3(0, 1.6f, 0));  // the blade's top reaches 3.1, inside the props' 2.5..3.5
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Props<-Blade", "Player<-Props"}));
}

// A body of several colliders is one shape in the simulation; the contact still names the part
// that touched, whichever of the two was registered first.
TEST_F(TriggerContacts, ContactNamesThePartOfABodyThatTouched) {
  for (bool triggerFirst : {true, false}) {
    SCOPED_TRACE(triggerFirst ? "trigger registered first" : "body registered first");
    contacts.clear();
    SceneObject* gate = nullptr;
    auto makeGate = [&] {
      gate = &Make("Gate", vec3(3, 0, 0));
      gate->Add<BoxCollider>(vec3(1.5f, 1, 1), true);  // reaches x = 2.25: the right part only
    };
    if (triggerFirst) makeGate();
    SceneObject& player = Make("Player", vec3(0, 0, 0));
    Kinematic(player);
    for (const char* side : {"Left", "Middle", "Right"}) {
      SceneObject& part = player.AddChild(side);
      part.transform.SetLocalPosition(vec3(side[0] == 'L' ? -2 : side[0] == 'M' ? 0 : 2, 0, 0));
      part.Add<BoxCollider>(vec3(1, 1, 1));
    }
    if (!triggerFirst) makeGate();
    Steps(2);
    EXPECT_EQ(contacts, (Contacts{"Gate<-Right", "Player<-Gate"}));
    player.SetActive(false);
    gate->SetActive(false);
  }
}

TEST_F(TriggerContacts, BodyAddedAfterItsColliderTakesItAlong) {
  SceneObject& pipe = Make("Pipe", vec3(0, 5, 0));
  pipe.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& cutter = Make("Cutter", vec3(0, 0, 0));
  auto& collider = cutter.Add<BoxCollider>(vec3(1, 1, 1));
  EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
  auto& body = Kinematic(cutter);
  EXPECT_EQ(collider.AttachedRigidbody(), &body);
  body.MovePosition(vec3(0, 5, 0));
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Cutter", "Cutter<-Pipe"}));
}

TEST_F(TriggerContacts, AnObjectInTwoRolesHearsOnce) {
  SceneObject& pipe = Make("Pipe", vec3(0, 0, 0));
  pipe.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& player = Make("Player", vec3(0, 0, 0));
  Kinematic(player);
  player.Add<BoxCollider>(vec3(1, 1, 1));  // the collider's object is also the body's
  Steps(3);
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Player", "Player<-Pipe"}));
}

// Which pairs report: at least one trigger, at least one rigid body, not both of one body.
struct PairCase {
  const char* name;
  bool firstTrigger;
  bool firstBody;  // kinematic
  bool secondTrigger;
  bool secondBody;  // dynamic, without gravity
  bool reports;
};
void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.name;
}

class TriggerRule : public PhysicsScene, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerRule, ReportsOnlyWithATriggerAndABody) {
  const PairCase& c = GetParam();
  SceneObject& first = Make("First", vec3(0, 0, 0));
  if (c.firstBody) Kinematic(first);
  first.Add<BoxCollider>(vec3(1, 1, 1), c.firstTrigger);
  SceneObject& second = Make("Second", vec3(0.5f, 0, 0));
  if (c.secondBody) second.Add<Rigidbody>().SetUseGravity(false);  // dynamic, floating
  second.Add<BoxCollider>(vec3(1, 1, 1), c.secondTrigger);
  Steps(2);
  EXPECT_EQ(!contacts.empty(), c.reports) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerRule,
    ::testing::Values(PairCase{"static trigger, dynamic solid", true, false, false, true, true},
                      PairCase{"kinematic solid, static trigger", false, true, true, false, true},
                      PairCase{"static trigger, static solid", true, false, false, false, false},
                      PairCase{"static trigger, static trigger", true, false, true, false, false},
                      PairCase{"kinematic trigger, static solid", true, true, false, false, true},
                      PairCase{"kinematic trigger, dynamic trigger", true, true, true, true, true},
                      PairCase{"kinematic solid, dynamic solid", false, true, false, true, false}),
    [](const ::testing::TestParamInfo<PairCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(TriggerContacts, TwoCollidersOfOneBodyNeverReport) {
  SceneObject& player = Make("Player", vec3(0, 0, 0));
  Kinematic(player);
  player.Add<BoxCollider>(vec3(1, 1, 1), true);
  player.AddChild("Cutter").Add<BoxCollider>(vec3(1, 1, 1));
  Steps(2);
  EXPECT_EQ(contacts, Contacts{});
}

TEST_F(TriggerContacts, StaticTriggerFollowsItsTransform) {
  SceneObject& line = Make("Props", vec3(0, 20, 0));
  line.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& cutter = Make("Cutter", vec3(0, 0, 0));
  Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));
  Steps(2);
  EXPECT_EQ(contacts, Contacts{});
  line.transform.SetPosition(vec3(0, 0.5f, 0));  // a line laid where the cutter is
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Props<-Cutter", "Cutter<-Props"}));
}

TEST_F(TriggerContacts, CopiesOfATemplateJoinTheWorldOnTheirOwn) {
  engine::Template prop("Prop");
  prop.Root().Add<Rigidbody>().SetKinematic(true);
  prop.Root().Add<BoxCollider>(vec3(1, 1, 1));
  prop.Root().Add<physics_test::ContactLog>(contacts);
  Make("Pipe", vec3(0, 0, 0)).Add<BoxCollider>(vec3(2, 2, 2), true);
  engine::Instantiate(prop, nullptr, vec3(0, 0, 0), engine::quat(1, 0, 0, 0));
  engine::Instantiate(prop, nullptr, vec3(0, 30, 0), engine::quat(1, 0, 0, 0));
  EXPECT_EQ(world.BodyCount(), 2u);
  EXPECT_FALSE(prop.Root().Get<Rigidbody>()->InWorld());
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Prop", "Prop<-Pipe"}));
}

TEST_F(TriggerContacts, DisabledColliderGetsNoContact) {
  SceneObject& pipe = Make("Pipe", vec3(0, 0, 0));
  auto& trigger = pipe.Add<BoxCollider>(vec3(2, 2, 2), true);
  trigger.SetEnabled(false);
  SceneObject& cutter = Make("Cutter", vec3(0, 0, 0));
  Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));
  Steps(3);
  EXPECT_EQ(contacts, Contacts{});
  EXPECT_FALSE(trigger.InWorld());
}

TEST_F(TriggerContacts, BoxSizeChangedAtRunTimeTakesEffect) {
  SceneObject& pipe = Make("Pipe", vec3(0, 0, 0));
  auto& trigger = pipe.Add<BoxCollider>(vec3(1, 1, 1), true);
  SceneObject& cutter = Make("Cutter", vec3(3, 0, 0));
  Kinematic(cutter);
  auto& solid = cutter.Add<BoxCollider>(vec3(1, 1, 1));
  Steps(2);
  EXPECT_EQ(contacts, Contacts{});

  trigger.SetSize(vec3(6, 1, 1));  // now reaches x = 3
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Cutter", "Cutter<-Pipe"}));

  // Shrinking the other side apart and growing it back is leaving and entering again; a change
  // that keeps the overlap is not.
  contacts.clear();
  solid.SetSize(vec3(1, 2, 1));
  Steps(1);
  EXPECT_EQ(contacts, Contacts{});
  trigger.SetSize(vec3(1, 1, 1));
  Steps(1);
  trigger.SetSize(vec3(6, 1, 1));
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"Pipe<-Cutter", "Cutter<-Pipe"}));
}

TEST_F(TriggerContacts, ContactsArriveInRegistrationOrder) {
  for (const char* name : {"A", "B", "C"}) Make(name, vec3(0, 0, 0)).Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& cutter = scene->Create("Cutter");
  Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));
  Steps(1);
  EXPECT_EQ(contacts, (Contacts{"A<-Cutter", "B<-Cutter", "C<-Cutter"}));
}

TEST_F(TriggerContacts, ChangesDuringDispatchApplyAsTheyHappen) {
  // The first trigger's contact disables the second trigger (no contact for it in this dispatch)
  // and creates a third one that overlaps too (it reports from the next step on).
  SceneObject& first = Make("First", vec3(0, 0, 0));
  first.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& second = Make("Second", vec3(0, 0, 0));
  auto& secondTrigger = second.Add<BoxCollider>(vec3(2, 2, 2), true);
  SceneObject& cutter = scene->Create("Cutter");
  Kinematic(cutter);
  cutter.Add<BoxCollider>(vec3(1, 1, 1));
  first.Get<physics_test::ContactLog>()->onContact = [&](Collider&) {
    secondTrigger.SetEnabled(false);
    Make("Third", vec3(0, 0, 0)).Add<BoxCollider>(vec3(2, 2, 2), true);
  };
  Steps(1);
  EXPECT_EQ(contacts, Contacts{"First<-Cutter"});
  contacts.clear();
  Steps(1);
  EXPECT_EQ(contacts, Contacts{"Third<-Cutter"});
}

}  // namespace
