/*
 * Tests which trigger events objects receive, in what order and in which physics step. Most of it
 * is a table: each case builds a small scene in a Rig, then for each step makes a change, runs one
 * physics step and compares the recorded events with the expected list. TriggerLog components
 * write those events to one shared list, so the order across objects is checked as well. A
 * separate test at the end counts stays over many frames and with time standing still.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "physics_rig.h"
#include "support/world_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Shared by every TriggerLog and cleared before each step, so it holds the events of one step in
// the order they were delivered.
std::vector<std::string> g_events;

// Records every trigger event as "<own object>.<Enter|Stay|Exit>(<argument's object>)"; optional actions
// run after the record.
class TriggerLog : public Component {
public:
    void OnTriggerEnter(Collider& c) override { Record("Enter", c, onEnter); }
    void OnTriggerStay(Collider& c) override { Record("Stay", c, nullptr); }
    void OnTriggerExit(Collider& c) override { Record("Exit", c, onExit); }
    // Both may stay empty. Cases set them to destroy objects in the middle of event delivery.
    std::function<void(TriggerLog&, Collider&)> onEnter, onExit;

private:
    void Record(const char* kind, Collider& c, const std::function<void(TriggerLog&, Collider&)>& then) {
        // Recorded before the action runs, so an event whose action destroys an object still
        // appears in the list.
        g_events.push_back(object().name() + "." + kind + "(" + c.object().name() + ")");
        if (then) then(*this, c);
    }
};

// Objects by name, each with a TriggerLog.
struct Rig {
    std::map<std::string, SceneObject*> objects;
    // Uses at, so a misspelt name throws instead of adding a null entry.
    SceneObject* operator[](const std::string& name) const { return objects.at(name); }
    SceneObject* Add(SceneObject* o) {
        o->AddComponent<TriggerLog>();
        // Names must be unique within a case, since a second object with the same name would
        // replace the first. The entry also stays after Destroy, so later steps must not use the
        // name of a destroyed object.
        objects[o->name()] = o;
        return o;
    }
    // Expects the component to exist, as the result is dereferenced unchecked. A disabled collider
    // is found too, which lets a case switch it on again.
    Collider& ColliderOf(const std::string& name) const { return *(*this)[name]->GetComponent<Collider>(); }
    TriggerLog& LogOf(const std::string& name) const { return *(*this)[name]->GetComponent<TriggerLog>(); }
    void Move(const std::string& name, Vec3 p) const { (*this)[name]->transform().SetPosition(p); }
};

struct StepRow {
    std::function<void(Rig&)> before;  // runs before the physics step; may be empty
    // The exact events of this step, in order; an empty list means that none may come.
    std::vector<std::string> expected;
};

struct TriggerCase {
    // Also serves as the test's name, so it must be unique and made of characters that GoogleTest
    // accepts there.
    std::string name;
    std::function<void(Rig&)> build;
    std::vector<StepRow> steps;
};

// Test names in failure messages instead of bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

const Vec3 kFar{50, 0, 0};
const std::vector<std::string> kNone;
// The first step of an overlap brings Enter to both sides and then Stay to both, all in the same
// step. T comes first because it is created first.
const std::vector<std::string> kEnterTV{"T.Enter(V)", "V.Enter(T)", "T.Stay(V)", "V.Stay(T)"};
const std::vector<std::string> kStayTV{"T.Stay(V)", "V.Stay(T)"};
const std::vector<std::string> kExitTV{"T.Exit(V)", "V.Exit(T)"};

// A static trigger T at the origin and a kinematic visitor V, inside or far away.
void TriggerAndVisitor(Rig& rig, bool inside) {
    rig.Add(Sphere("T", {}, 1, true, Body::None));
    // Inside, the two overlap well: the centres are 0.5 apart and the radii add up to 1.5.
    rig.Add(Sphere("V", inside ? Vec3{0.5f, 0, 0} : kFar, 0.5f, false, Body::Kinematic));
}

std::vector<TriggerCase> Cases() {
    return {
        {"EnterOnceStayEveryStepExitOnce",
         [](Rig& r) { TriggerAndVisitor(r, false); },
         {{{}, kNone},
          {[](Rig& r) { r.Move("V", {0.5f, 0, 0}); }, kEnterTV},
          {{}, kStayTV},
          {[](Rig& r) { r.Move("V", kFar); }, kExitTV},
          {{}, kNone}}},

        {"ExitsThenEntersThenStaysByCreationOrder",
         [](Rig& r) {
             // Created in the order T2, T1, B, A, C, which differs from the order of the names.
             // Pairs are sorted by their first collider and then by their second, so T2 with C
             // leads and B comes before A.
             r.Add(Sphere("T2", {10, 0, 0}, 1, true, Body::None));
             r.Add(Sphere("T1", {}, 1, true, Body::None));
             r.Add(Sphere("B", {}, 0.5f, false, Body::Kinematic));
             r.Add(Sphere("A", {}, 0.5f, false, Body::Kinematic));
             r.Add(Sphere("C", {10, 0, 0}, 0.5f, false, Body::Kinematic));
         },
         {{{},
           {"T2.Enter(C)", "C.Enter(T2)", "T1.Enter(B)", "B.Enter(T1)", "T1.Enter(A)", "A.Enter(T1)", "T2.Stay(C)",
            "C.Stay(T2)", "T1.Stay(B)", "B.Stay(T1)", "T1.Stay(A)", "A.Stay(T1)"}},
          {[](Rig& r) {
               // C changes triggers and B leaves in one step: both exits come first, then the new
               // enter, then the stays. T1 with C gets its Stay in the step it enters.
               r.Move("C", {});
               r.Move("B", kFar);
           },
           {"T2.Exit(C)", "C.Exit(T2)", "T1.Exit(B)", "B.Exit(T1)", "T1.Enter(C)", "C.Enter(T1)", "T1.Stay(A)",
            "A.Stay(T1)", "T1.Stay(C)", "C.Stay(T1)"}}}},

        {"ColliderOffAndOnEntersAnewWithoutExit",
         [](Rig& r) { TriggerAndVisitor(r, true); },
         {{{}, kEnterTV},
          {[](Rig& r) {
               // Off and on between two steps leaves the same overlap, yet the pair starts again
               // with Enter and no Exit is sent.
               r.ColliderOf("T").SetEnabled(false);
               r.ColliderOf("T").SetEnabled(true);
           },
           kEnterTV},
          {[](Rig& r) { r.ColliderOf("T").SetEnabled(false); }, kNone},
          {{}, kNone},
          {[](Rig& r) { r.ColliderOf("T").SetEnabled(true); }, kEnterTV}}},

        {"ObjectDeactivationIsSilentAndReactivationEnters",
         [](Rig& r) { TriggerAndVisitor(r, true); },
         {{{}, kEnterTV},
          {[](Rig& r) { r["V"]->SetActive(false); }, kNone},
          {[](Rig& r) { r["V"]->SetActive(true); }, kEnterTV},
          {[](Rig& r) {
               // The same holds for the whole object: switching it off and on again makes the pair
               // start anew.
               r["T"]->SetActive(false);
               r["T"]->SetActive(true);
           },
           kEnterTV}}},

        {"DisabledComponentsAreStillNotified",
         [](Rig& r) {
             TriggerAndVisitor(r, true);
             // Disabling the logging components does not stop their trigger events; Enter and Exit
             // still reach both.
             r.LogOf("T").SetEnabled(false);
             r.LogOf("V").SetEnabled(false);
         },
         {{{}, kEnterTV}, {[](Rig& r) { r.Move("V", kFar); }, kExitTV}}},

        {"SphereSizeFollowsTheLargestScaleAxis",
         [](Rig& r) {
             r.Add(Sphere("T", {}, 1, true, Body::None));
             // The visitor's near side is at x = 2.5. Scale 4 gives the trigger a radius of 4, and
             // {1, 4, 1} keeps it at 4, so the visitor stays. At scale 1 it is outside. At scale 0
             // even a visitor at the trigger's centre gets no event.
             r.Add(Sphere("V", {3, 0, 0}, 0.5f, false, Body::Kinematic));
         },
         {{{}, kNone},
          {[](Rig& r) { r["T"]->transform().SetLocalScale({4, 4, 4}); }, kEnterTV},
          {[](Rig& r) { r["T"]->transform().SetLocalScale({1, 4, 1}); }, kStayTV},
          {[](Rig& r) { r["T"]->transform().SetLocalScale({1, 1, 1}); }, kExitTV},
          {[](Rig& r) { r["T"]->transform().SetLocalScale({0, 0, 0}); r.Move("V", {}); }, kNone}}},

        {"BoxFollowsItsRotation",
         [](Rig& r) {
             // The box reaches 5 along x but only 0.5 along z, so the visitor at z = 4 is outside
             // until a turn of 90 degrees about y lays the long side along z.
             r.Add(Box("T", {}, {10, 1, 1}, true, Body::None));
             r.Add(Sphere("V", {0, 0, 4}, 0.5f, false, Body::Kinematic));
         },
         {{{}, kNone}, {[](Rig& r) { r["T"]->transform().SetEulerAngles({0, 90, 0}); }, kEnterTV}}},

        {"ChildCollidersOfOneBodyNeverPairAndTheBodyHearsThem",
         [](Rig& r) {
             SceneObject* p = r.Add(Sphere("P", {}, 0.5f, false, Body::Kinematic));
             // The child has no body of its own and belongs to P's, so the two overlap without
             // forming a pair. When S arrives, the event goes to Sensor, then to P as the body's
             // object, then to S, whose argument is Sensor and not P.
             r.Add(Sphere("Sensor", {}, 2, true, Body::None, p));
             r.Add(Box("S", kFar, {1, 1, 1}, false, Body::None));
         },
         {{{}, kNone},
          {[](Rig& r) { r.Move("S", {1.5f, 0, 0}); },
           {"Sensor.Enter(S)", "P.Enter(S)", "S.Enter(Sensor)", "Sensor.Stay(S)", "P.Stay(S)", "S.Stay(Sensor)"}}}},

        {"ChildWithItsOwnBodyPairsWithItsParentsTrigger",
         [](Rig& r) {
             SceneObject* area = r.Add(Sphere("Area", {}, 3, true, Body::None));
             // Its own body separates it from the parent, so unlike a child collider without one
             // it pairs with the parent's trigger.
             r.Add(Capsule("Npc", {1, 0, 0}, 0.5f, 2, false, Body::Kinematic, area));
         },
         {{{}, {"Area.Enter(Npc)", "Npc.Enter(Area)", "Area.Stay(Npc)", "Npc.Stay(Area)"}}}},

        {"LayerMatrixFiltersAndEndsPairs",
         [](Rig& r) {
             TriggerAndVisitor(r, true);
             r["V"]->SetLayer(8);
             // The order of the layers does not matter, as the last step shows with (8, 0).
             // Ignoring the layers ends a running pair with Exit, whereas disabling a collider
             // ends it silently.
             Physics::IgnoreLayerCollision(0, 8);
         },
         {{{}, kNone},
          {[](Rig&) { Physics::IgnoreLayerCollision(0, 8, false); }, kEnterTV},
          {[](Rig&) { Physics::IgnoreLayerCollision(8, 0); }, kExitTV}}},

        {"StaticCollidersNeverPair",
         [](Rig& r) {
             // All three overlap at the origin, two of them triggers, but no pair forms because
             // none has a body.
             r.Add(Sphere("T", {}, 1, true, Body::None));
             r.Add(Box("S", {}, {1, 1, 1}, false, Body::None));
             r.Add(Sphere("U", {}, 1, true, Body::None));
         },
         {{{}, kNone}, {{}, kNone}}},

        {"TwoTriggersPairWhenOneHasABody",
         [](Rig& r) {
             r.Add(Sphere("T", {}, 1, true, Body::None));
             // One body is enough for a pair, even when both colliders are triggers; each side
             // then hears the other.
             r.Add(Sphere("W", {}, 1, true, Body::Kinematic));
         },
         {{{}, {"T.Enter(W)", "W.Enter(T)", "T.Stay(W)", "W.Stay(T)"}}}},

        {"CollidersAndBodiesAddedAndRemovedAtRunTime",
         [](Rig& r) {
             r.Add(Sphere("T", {}, 1, true, Body::None));
             // Starts with neither collider nor body, and pairs only once it has both. Destroying
             // the body lets one more Stay through before the Exit, while destroying the collider
             // silences the pair in that same step.
             r.Add(CreateObject("V"));
         },
         {{[](Rig& r) { r["V"]->AddComponent<SphereCollider>(); }, kNone},  // static: no pair yet
          {[](Rig& r) { AddBody(r["V"], Body::Kinematic); }, kEnterTV},
          {[](Rig& r) { Destroy(r["V"]->GetComponent<Rigidbody>()); }, kStayTV},  // removed at the frame's end
          {{}, kExitTV},                                                         // static again: the pair ends
          {[](Rig& r) { AddBody(r["V"], Body::Kinematic); }, kEnterTV},
          {[](Rig& r) { Destroy(r["V"]->GetComponent<Collider>()); }, kNone}}},

        {"DestroyingTheVisitorIsSilent",
         [](Rig& r) { TriggerAndVisitor(r, true); },
         {{{}, kEnterTV}, {[](Rig& r) { Destroy(r["V"]); }, kNone}, {{}, kNone}}},

        {"VisitorDestroyedInsideEnterGetsNothingMore",
         [](Rig& r) {
             TriggerAndVisitor(r, true);
             // Destroy takes effect in the middle of delivery: V misses its own Enter, and neither
             // side gets the Stay that would follow in this step.
             r.LogOf("T").onEnter = [](TriggerLog&, Collider& other) { Destroy(&other.object()); };
         },
         {{{}, {"T.Enter(V)"}}, {{}, kNone}, {{}, kNone}}},

        {"TriggerDestroyingItselfInsideEnter",
         [](Rig& r) {
             TriggerAndVisitor(r, true);
             // Here the receiver goes away itself, and the other side is not told of the Enter
             // either.
             r.LogOf("T").onEnter = [](TriggerLog& self, Collider&) { Destroy(&self.object()); };
         },
         {{{}, {"T.Enter(V)"}}, {{}, kNone}}},

        {"ExitReachesTheOthersWhenAnExitDestroysTheVisitor",
         [](Rig& r) {
             r.Add(Sphere("T1", {}, 1, true, Body::None));
             r.Add(Sphere("T2", {}, 1, true, Body::None));
             r.Add(Sphere("V", {}, 0.5f, false, Body::Kinematic));
             // T1's exit destroys V, so V hears neither of its exits, but T2 must still get its
             // own. The argument's object is still readable then, because the log takes its name.
             r.LogOf("T1").onExit = [](TriggerLog&, Collider& other) { Destroy(&other.object()); };
         },
         {{{}, {"T1.Enter(V)", "V.Enter(T1)", "T2.Enter(V)", "V.Enter(T2)", "T1.Stay(V)", "V.Stay(T1)", "T2.Stay(V)",
                "V.Stay(T2)"}},
          {[](Rig& r) { r.Move("V", kFar); }, {"T1.Exit(V)", "T2.Exit(V)"}},
          {{}, kNone}}},
    };
}

class TriggerScenario : public test::WorldTest, public ::testing::WithParamInterface<TriggerCase> {};

}  // namespace

TEST_P(TriggerScenario, GivesTheExpectedEvents) {
    const TriggerCase& c = GetParam();
    g_events.clear();
    Rig rig;
    c.build(rig);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Runs before the list is cleared, so only events from the physics step itself are
        // compared.
        if (c.steps[i].before) c.steps[i].before(rig);
        g_events.clear();
        Step(1, 0.02);  // exactly one physics step
        EXPECT_EQ(g_events, c.steps[i].expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerScenario, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

namespace {

class Triggers : public test::WorldTest {};

// Counts fixed steps, and stays from colliders that carry a PlayerTag on their own object.
struct PlayerTag : Component {};
struct Depositor : Component {
    int stays = 0;
    void OnTriggerStay(Collider& other) override {
        // Looks on the collider's own object, so a child's collider does not count although its
        // parent carries the tag.
        if (other.GetComponent<PlayerTag>()) ++stays;
    }
};
// Gives the true number of physics steps, against which the stays are compared.
struct StepCounter : Component {
    int steps = 0;
    void OnFixedStep() override { ++steps; }
};

}  // namespace

TEST_F(Triggers, StayComesOncePerPhysicsStepForEachColliderInside) {
    SceneObject* t = Sphere("T", {}, 2, true, Body::None);
    auto* counter = t->AddComponent<StepCounter>();
    // The player: a body with its own collider and three more on children (two solid, one a trigger).
    SceneObject* player = Capsule("Player", {}, 0.5f, 2, false, Body::Kinematic);
    player->AddComponent<PlayerTag>();
    // These children are inside T as well and move with the player's body, so T gets a Stay for
    // each of them; without the tag check the count would be far above one per step.
    Sphere("Hand", {0.5f, 0, 0}, 0.3f, false, Body::None, player);
    Box("Bag", {0, 0, -0.5f}, {0.5f, 0.5f, 0.5f}, false, Body::None, player);
    Sphere("Weapon", {0, 0, 1}, 0.5f, true, Body::None, player);
    auto* depositor = t->AddComponent<Depositor>();

    Step(30);  // 1 s of 1/30 s frames: 50 physics steps, one or two per frame
    EXPECT_EQ(counter->steps, 50);
    // Equal counts also show that the very first step, which brings the Enter, already brings a
    // Stay.
    EXPECT_EQ(depositor->stays, counter->steps) << "one stay per step from the player's own collider only";

    Time::SetTimeScale(0);
    Step(10);
    EXPECT_EQ(depositor->stays, 50) << "no physics step, so no stay, while time stands still";
}
