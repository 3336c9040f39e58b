// How tweens end: kills by id, tag and target, the death of their target, handles, and kill-all.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/registry.h"
#include "tween_fixture.h"

using namespace engine;

namespace {

class Fader : public Component {
public:
    // Registering the method by name is what lets Invoke("Unlock", ...) find it in the kill-all
    // test.
    static void Reflect(ClassBuilder<Fader>& c) { c.Method("Unlock", &Fader::Unlock); }
    void Unlock() { ++unlocks; }
    float alpha = 1;
    int unlocks = 0;
};
ENGINE_REGISTER(Fader, "Fader");

}  // namespace

class TweenLifetime : public test::TweenTest {
protected:
    // A tween that logs every callback under `name`.
    TweenHandle Logged(TweenHandle h, const std::string& name) {
        return h.OnStart(Note(name + " start"))
            .OnUpdate(Note(name + " update"))
            .OnComplete(Note(name + " complete"))
            .OnKill(Note(name + " kill"));
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    // Entries of the log that start with `name`.
    std::vector<std::string> Of(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.rfind(name + " ", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(TweenLifetime, KillsByIdTagAndTargetStopTweensWithoutCompletingThem) {
    Transform& ship = MakeTransform("ship");
    Transform& npc = MakeTransform("npc");
    Transform& label = MakeTransform("label");
    Fader* group = npc.object().AddComponent<Fader>();
    const int tag = npc.object().GetInstanceID();
    Logged(tween::LocalRotate(ship, Vec3(0, 90, 0), 0.75f).SetId("ShipRotate"), "rotate");
    // The object's instance ID serves here as a plain integer id. The call is not aimed at the
    // object, so Kill(npc.object()) would not find it.
    Logged(tween::DelayedCall(0.5f, Note("follow-up")).SetId(tag), "tagged");
    Logged(tween::To(*group, &Fader::alpha, 0.0f, 0.5f), "fade");
    Logged(tween::PunchScale(npc, {1, 1, 1}, 0.5f), "punch");
    Logged(tween::To([] { return 0; }, [](int) {}, 500, 0.5f).SetId(444), "counter");
    Logged(tween::LocalMoveY(label, 1, 0.5f).SetId("444"), "label");
    Step(2);
    EXPECT_EQ(tween::Kill("ShipRotate"), 1);
    EXPECT_EQ(tween::Kill(tag), 1);
    // This reaches the fade through the Fader component and the punch through the transform. The
    // tagged call was already killed by its id.
    EXPECT_EQ(tween::Kill(npc.object()), 2) << "the object's transform and its components";
    EXPECT_EQ(tween::Kill(444), 1) << "integer and text ids are apart";
    EXPECT_EQ(tween::Kill("ShipRotate"), 0);
    // Values are taken after the kills and compared 30 frames later, to show that a kill neither
    // jumps to the end nor goes back to the start.
    const float alpha = group->alpha;
    const Quat heading = ship.localRotation();
    Step(30);
    EXPECT_EQ(group->alpha, alpha) << "killed where it stood";
    EXPECT_EQ(ship.localRotation(), heading);
    for (const char* name : {"rotate", "fade", "punch", "counter"})
        EXPECT_EQ(Of(name), (std::vector<std::string>{std::string(name) + " start", std::string(name) + " update",
                                                      std::string(name) + " update", std::string(name) + " kill"}))
            << name;
    // A delayed call killed before its time has not started, so it logs the kill and nothing else.
    EXPECT_EQ(Of("tagged"), std::vector<std::string>{"tagged kill"});
    EXPECT_EQ(Count("follow-up"), 0);
    EXPECT_EQ(Count("label update"), 15);
    EXPECT_EQ(Count("label complete"), 1);
    // The kill callback also runs after a normal completion, as the very last one.
    EXPECT_EQ(Of("label").back(), "label kill");
    EXPECT_EQ(world->tweens().ActiveCount(), 0u);
}

TEST_F(TweenLifetime, KillsByObjectReachOnlyThatObject) {
    Transform& parent = MakeTransform("parent");
    Transform& child = MakeTransform("child", &parent.object());
    Fader* fader = parent.object().AddComponent<Fader>();
    TweenHandle onParent = tween::Scale(parent, 2, 1);
    TweenHandle onFader = tween::To(*fader, &Fader::alpha, 0.0f, 1);
    TweenHandle onChild = tween::Scale(child, 2, 1);
    TweenHandle aimed = tween::DelayedCall(1, [] {}).SetTarget(parent.object());
    // SetTarget names another owner, but the tween still moves the parent's transform. From here
    // on it can be found through either.
    TweenHandle movedForOther = tween::LocalMoveX(parent, 1, 1).SetTarget(*child.object().AddComponent<Fader>());
    EXPECT_EQ(tween::Kill(*fader), 1);
    EXPECT_TRUE(onParent.IsActive());
    // These are onParent and movedForOther. `aimed` targets the object itself, not its transform,
    // so it survives until the next kill.
    EXPECT_EQ(tween::Kill(parent), 2) << "a transform is a target of its own, and the one a tween moves";
    EXPECT_TRUE(aimed.IsActive());
    EXPECT_EQ(tween::Kill(parent.object()), 1);
    EXPECT_FALSE(onFader.IsActive());
    EXPECT_FALSE(aimed.IsActive());
    EXPECT_FALSE(movedForOther.IsActive());
    EXPECT_TRUE(onChild.IsActive());
    // The target is now the child's object, so the match with the parent can come only from the
    // transform being moved.
    movedForOther = tween::LocalMoveX(parent, 1, 1).SetTarget(child.object());
    EXPECT_EQ(tween::Kill(parent.object()), 1) << "it moves the parent's transform";
    EXPECT_TRUE(onChild.IsActive());
}

TEST_F(TweenLifetime, ATweenWhoseTargetIsDestroyedDiesSilently) {
    Transform& coin = MakeTransform("coin");
    Transform& icon = MakeTransform("icon");
    Transform& parent = MakeTransform("parent");
    Transform& child = MakeTransform("child", &parent.object());
    Fader* owner = MakeTransform("npc").object().AddComponent<Fader>();
    TweenHandle jump = Logged(tween::Jump(coin, {0, 0, 5}, 8, 1, 0.5f), "jump");
    Logged(tween::Move(icon, {5, 0, 0}, 0.5f).SetTarget(*owner), "moved for another");
    Logged(tween::Scale(child, 0, 0.5f), "child");
    Logged(tween::DelayedCall(0.3f, Note("follow-up")).SetTarget(*owner), "bound call");
    Logged(tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.5f).SetTarget(*owner), "owned value");
    Step(2);
    // Entries from the first two frames are dropped, so what follows is the effect of the
    // destruction alone.
    log.clear();
    Destroy(&coin.object());    // marked now, gone at the end of the frame
    Destroy(&parent.object());  // takes the child along
    Destroy(&icon.object());    // the moved object, though the target lives on
    // The handle turns inactive at once, although the object itself lasts until the end of the
    // frame.
    EXPECT_FALSE(jump.IsActive());
    Step(1);
    // The bound call is still waiting: 3 frames are 0.1 s of its 0.3 s. The tweens of the
    // destroyed objects log nothing, not even a kill.
    EXPECT_EQ(log, (std::vector<std::string>{"owned value update"}));
    log.clear();
    // Destroying just the component is enough to end what is bound to it; its object stays.
    Destroy(owner);
    Step(30);
    EXPECT_TRUE(log.empty()) << log.size() << " callbacks after the owner died";
    EXPECT_EQ(world->tweens().ActiveCount(), 0u);
}

TEST_F(TweenLifetime, DestroyingTheTargetFromItsOwnCallbacksEndsIt) {
    Transform& glow = MakeTransform("glow");
    Transform& drop = MakeTransform("drop");
    // The second OnComplete replaces the logging one, so "shrink complete" is written once, by
    // this callback. 0.3 s at 1/30 s per frame gives the nine updates.
    Logged(tween::Scale(glow, 0, 0.3f), "shrink").OnComplete([&] {
        log.push_back("shrink complete");
        Destroy(&glow.object());
    });
    // Destroying the target in OnStart ends the tween before its first update, so its log holds a
    // single entry.
    Logged(tween::LocalMoveY(drop, 1, 0.3f), "rise").OnStart([&] {
        log.push_back("rise start");
        Destroy(&drop.object());
    });
    Step(12);
    EXPECT_EQ(Of("shrink").size(), 11u) << "start, nine updates, completion, and no OnKill for a dying target";
    EXPECT_EQ(Of("shrink").back(), "shrink complete");
    EXPECT_EQ(Of("rise"), std::vector<std::string>{"rise start"});
}

TEST_F(TweenLifetime, HandlesOfEndedTweensStayInactiveAfterTheirSlotIsReused) {
    Transform& t = MakeTransform();
    TweenHandle old = tween::LocalMoveX(t, 1, 1);
    EXPECT_TRUE(old.IsActive());
    EXPECT_FALSE(old.IsPlaying()) << "not started before its first frame";
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    Step(1);  // the slot is recycled
    int done = 0;
    TweenHandle fresh = tween::LocalMoveX(t, 2, 0.1f).OnComplete([&] { ++done; });
    // The old handle may share a slot with the new tween, so none of its calls may reach it. A
    // leaked Complete() or OnComplete would show in `done`, and a leaked delay would keep it from
    // finishing in 3 frames.
    old.Kill();
    old.Complete();
    old.SetDelay(5).OnComplete([&] { done += 100; });
    EXPECT_TRUE(fresh.IsActive());
    Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition().x, 2);
    EXPECT_FALSE(TweenHandle().IsActive());

    TweenHandle kept = tween::LocalMoveX(t, 3, 1);
    // Ending the World also ends `t`, so the tween in the next World needs a new transform.
    TearDown();
    EXPECT_FALSE(kept.IsActive()) << "no World";
    SetUp();
    tween::LocalMoveX(MakeTransform(), 3, 1);
    EXPECT_FALSE(kept.IsActive()) << "a handle from another World";
}

TEST_F(TweenLifetime, KillAllStopsEveryTweenButSparesNamedCalls) {
    Fader* lock = CreateObject("profile")->AddComponent<Fader>();
    lock->Invoke("Unlock", 3);  // the level-up lock: a named call
    Transform& t = MakeTransform();
    Logged(tween::LocalMoveX(t, 1, 1), "move");
    Logged(tween::DelayedCall(2, Note("area start")), "call");
    // The unscaled clock makes no difference to KillAll: this tween counts among the three and is
    // killed like the others, in the order of creation.
    Logged(tween::To(*lock, &Fader::alpha, 0.0f, 0.3f).SetClock(Clock::Unscaled), "fade");
    Step(1);
    log.clear();
    EXPECT_EQ(tween::KillAll(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"move kill", "call kill", "fade kill"}));
    // With the first frame that makes 96 frames, or 3.2 s: past the named call's 3 s and past the
    // time the killed tweens would have needed.
    Step(95);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(lock->unlocks, 1);
    EXPECT_EQ(tween::KillAll(), 0);
}

TEST_F(TweenLifetime, TheCapacitySettingDoesNotLimitTheNumberOfTweens) {
    world->tweens().SetCapacity(2000, 2000);
    int fired = 0;
    // A delay of 0 fires on the next frame, so one step must run all 2500 calls, 500 more than the
    // capacity set above.
    for (int i = 0; i < 2500; ++i) tween::DelayedCall(0, [&] { ++fired; });
    Step(1);
    EXPECT_EQ(fired, 2500);
}
