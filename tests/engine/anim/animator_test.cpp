/*
 * Checks clip playback, layer fades, blending and clip data through an Animator that sits in a
 * small test world. A test plays a clip, moves the world on by a chosen number of frames of chosen
 * length, then compares what fired with frame numbers worked out by hand. The fixture subscribes
 * to the animator's clip events and writes them to one list stamped with the frame, so both order
 * and timing can be compared at once. Callbacks hung on the handle that Play returns are counted
 * separately, since they follow other rules than clip events when a clip is replayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/world/api.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Counts the clip events that reach it as named calls.
class HitReceiver : public Component {
public:
    // Registers the method under the text "Hit", the same text the test clips use as their event
    // name; that match is what lets an event arrive as a call.
    static void Reflect(ClassBuilder<HitReceiver>& c) { c.Method("Hit", &HitReceiver::Hit); }
    void Hit() { ++hits; }
    int hits = 0;
};
ENGINE_REGISTER(HitReceiver, "HitReceiver");

// Gives a test one object with one Animator. The subscription is made before a test plays
// anything, so the list also holds what fires on the first step.
class AnimatorTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        object = CreateObject("Officer");
        animator = object->AddComponent<Animator>();
        animator->clipEvents.Subscribe(nullptr, [this](const ClipEvent& e) {
            // An end event without a name is written as "end:@10", while one that the clip data
            // names comes out like "end:SwingEnd@10".
            heard.push_back((e.atEnd ? "end:" : "") + e.name + "@" + std::to_string(Frame()));
        });
    }

    // Adds the clip to the world's library and hands back its ref. Event times are fractions of
    // the length, so 0.5 in a 0.2 s clip lies at 0.1 s. Tests that add "Swing" more than once hold
    // on to the ref instead of looking the clip up by name.
    AnimationClipRef Clip(std::string name, float length, std::vector<AnimationEvent> events = {}, bool loop = false) {
        AnimationClip c;
        c.name = std::move(name);
        c.length = length;
        c.loop = loop;
        c.events = std::move(events);
        return world->animation().clips().Add(std::move(c));
    }
    // The frame count keeps rising while time scale is zero or the animator is off, so expected
    // frame numbers must include the frozen frames too.
    int64_t Frame() const { return world->time().frameCount; }

    SceneObject* object = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> heard;  // clip events as "name@frame", ends as "end:name@frame"
};

}  // namespace

// First frame n (frames of dt from the Play) with n x dt x speed >= eventTime x length, worked out by hand and
// kept off exact ties.
struct FiringCase {
    // eventTime is a fraction of the clip, while length is in seconds: 0.35 of the 0.8 s swing is
    // 0.28 s into it.
    float length, speed, eventTime;
    double dt;
    // Both are counted from the Play. For the first case 0.35 / 0.104 = 3.36, so the event falls
    // on frame 4, and 1 / 0.104 = 9.6 puts the end on frame 10.
    int64_t eventFrame, endFrame;
};

// Sets the same moment twice, as an event in the clip and as a callback on the handle, and expects
// both on the same frame, once.
TEST_F(AnimatorTest, EventsFireOnceAtTheirNormalisedTimeAndAtTheEnd) {
    const FiringCase cases[] = {
        {0.8f, 2.5f, 0.35f, 1.0 / 30, 4, 10},   // the sword swing: 0.104 per frame
        {1.0f, 1.75f, 0.25f, 1.0 / 30, 5, 18},  // melee: 0.0583 per frame
        {0.6f, 2.5f, 0.25f, 1.0 / 60, 4, 15},   // the gun at 60 fps: 0.0694 per frame
        {1.0f, 1.0f, 0.55f, 0.07, 8, 15},
        {2.0f, 0.7f, 0.11f, 1.0 / 30, 10, 86},  // slowed: 0.01167 per frame
        {0.95f, 1.0f, 0.0f, 1.0 / 30, 1, 29},   // an event at the start fires on the first step
        {0.45f, 1.0f, 1.0f, 1.0 / 30, 14, 14},  // an event at the end fires just before the end
    };
    for (const FiringCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " speed " << c.speed << " event " << c.eventTime);
        // The list and the frame counter are shared by the cases: the list is emptied here, and
        // the counter, which runs on, is taken as an offset below.
        heard.clear();
        AnimationClipRef clip = Clip("Swing", c.length, {{c.eventTime, "Hit"}});
        const int64_t start = Frame();
        std::vector<int64_t> atFrames, endFrames;
        ClipPlay play = animator->Play(clip, 0, 0.1f, true, c.speed);
        play.At(c.eventTime, [&] { atFrames.push_back(Frame() - start); })
            .OnEnd([&] {
                endFrames.push_back(Frame() - start);
                EXPECT_FALSE(animator->IsPlaying(clip)) << "a clip that ends has stopped inside its end callbacks";
            });
        // Runs five frames past the end, so that a second firing or a second end would show up in
        // the lists.
        for (int64_t f = 1; f <= c.endFrame + 5; ++f) {
            Step(1, c.dt);
            // The end frame itself already counts as stopped: with endFrame 10, frames 1 to 9
            // report playing and frame 10 does not.
            EXPECT_EQ(animator->IsPlaying(clip), f < c.endFrame) << "frame " << f;
        }
        EXPECT_EQ(atFrames, std::vector<int64_t>{c.eventFrame});
        EXPECT_EQ(endFrames, std::vector<int64_t>{c.endFrame});
        // Comparing the whole list also fixes the order. In the last case both entries fall on
        // frame 14, and the event must still come before the end.
        EXPECT_EQ(heard, (std::vector<std::string>{"Hit@" + std::to_string(start + c.eventFrame),
                                                   "end:@" + std::to_string(start + c.endFrame)}));
        // Time is held at 1 rather than running over: ten steps of 0.104 would add up to 1.04.
        EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 1.0f);
        EXPECT_FALSE(play.IsPlaying());
    }
}

// A restart makes the first handle stale: its waiting callbacks are dropped, its end is not
// reported, and it can't reach the play that took its place.
TEST_F(AnimatorTest, RestartDropsWhatThePreviousPlayHadPending) {
    AnimationClipRef clip = Clip("Swing", 1.0f, {{0.5f, "Hit"}});
    int first = 0, firstEnd = 0, second = 0;
    ClipPlay old = animator->Play(clip);
    old.At(0.5f, [&] { ++first; }).OnEnd([&] { ++firstEnd; });
    Step(10, 0.03);  // 0.3 of the way
    ClipPlay again = animator->Play(clip);
    again.At(0.5f, [&] { ++second; });
    old.At(0.9f, [&] { ++first; });  // a stale handle adds nothing
    EXPECT_FALSE(old.IsPlaying());
    EXPECT_TRUE(again.IsPlaying());
    // 40 frames of 0.03 s carry the second play to 1.2 s, past its end, so anything left over from
    // the first play has had time to fire. The second play needs 0.5 / 0.03 = 16.7, so 17 frames,
    // to reach its event.
    Step(40, 0.03);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(firstEnd, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(heard.size(), 2u) << "the clip's own event fired once, for the second play, then its end";
    EXPECT_EQ(heard[0], "Hit@27") << "0.5 of the restarted play: 17 frames after the restart at frame 10";
}

// Passing false for restart joins the running play where it stands, but callbacks belong to the
// Play call that set them and are replaced.
TEST_F(AnimatorTest, PlayWithoutRestartKeepsTheTimeButNotTheCallbacks) {
    AnimationClipRef clip = Clip("Run", 1.0f, {{0.2f, "Step"}}, true);
    int oldCalls = 0, newCalls = 0;
    // 0.55 lies ahead of the 0.3 reached at the second Play, so the old callback had not yet come
    // due; its count stays at zero because it was dropped.
    animator->Play(clip).At(0.55f, [&] { ++oldCalls; });
    Step(10, 0.03);
    const float before = animator->NormalizedTime(0);
    animator->Play(clip, 0, 0.25f, false).At(0.55f, [&] { ++newCalls; });
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), before);
    Step(10, 0.03);  // to 0.6
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);
    // The event at 0.2 fired on frame 7 (0.2 / 0.03 = 6.7). Had the time gone back to zero, a
    // second "Step" would have followed on frame 17.
    EXPECT_EQ(heard, std::vector<std::string>{"Step@7"}) << "the clip event that already fired does not repeat";
}

// For a looping clip the end is reported at each wrap and playback goes on. NormalizedTime counts
// whole passes as well, so it reads 3 after three of them and doesn't fall back to 0.
TEST_F(AnimatorTest, LoopingClipsFireOnEveryPass) {
    AnimationClipRef clip = Clip("Run", 0.5f, {{0.5f, "Step"}}, true);
    int ends = 0;
    animator->Play(clip).OnEnd([&] { ++ends; });
    Step(30, 0.05);  // 1.5 s: three passes (0.05f is a hair above 0.05, so the ties fall on these frames)
    EXPECT_TRUE(animator->IsPlaying(clip));
    EXPECT_NEAR(animator->NormalizedTime(0), 3.0f, 1e-4f);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"Step@5", "end:@10", "Step@15", "end:@20", "Step@25", "end:@30"}));

    // One long frame crosses several passes and fires each of them in order.
    AnimationClipRef quick = Clip("Quick", 0.12f, {{0.5f, "Step"}}, true);
    // Both callbacks add to this counter, so the count of 2 below also shows that the replaced
    // "Run" play no longer reports its ends.
    ends = 0;
    animator->Play(quick).OnEnd([&] { ++ends; });
    heard.clear();
    // 0.31 / 0.12 = 2.58, so the frame crosses the event at 0.5, 1.5 and 2.5 and the wrap at 1 and
    // 2: three events and two ends, interleaved in clip order.
    Step(1, 0.31);  // 2.58 passes
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Step@31", "end:@31", "Step@31", "end:@31", "Step@31"}));
}

// The question is asked for one clip on one layer, with layer 0 as the default for Play. What runs
// on another layer doesn't count.
TEST_F(AnimatorTest, IsPlayingIsPerClipAndLayer) {
    AnimationClipRef idle = Clip("Idle", 2.0f, {}, true), run = Clip("Run", 0.7f, {}, true);
    AnimationClipRef swing = Clip("Swing", 0.4f);
    animator->Play(idle);
    animator->Play(swing, 1);
    EXPECT_TRUE(animator->IsPlaying(idle, 0));
    EXPECT_FALSE(animator->IsPlaying(run, 0));
    EXPECT_FALSE(animator->IsPlaying(idle, 1));
    EXPECT_TRUE(animator->IsPlaying(swing, 1));
    EXPECT_FALSE(animator->IsPlaying(swing, 5)) << "a layer never used plays nothing";
    // The new clip takes over the layer at once: "Idle" stops counting as playing right here,
    // although the fade-in of 0.25 s has not started.
    animator->Play(run, 0, 0.25f);
    EXPECT_FALSE(animator->IsPlaying(idle, 0));
    Step(15, 1.0 / 30);
    EXPECT_FALSE(animator->IsPlaying(swing, 1)) << "0.5 s: the swing has ended";
    EXPECT_TRUE(animator->IsPlaying(run, 0)) << "a looping clip goes on";
    animator->Stop(0);
    EXPECT_FALSE(animator->IsPlaying(run, 0));
}

// A fade moves by dt / duration of its span per frame: 0.025 / 0.1 gives a quarter, so the weight
// reaches 0 on the fourth frame and stays there.
TEST_F(AnimatorTest, LayerWeightsFadeLinearlyOverTheirDuration) {
    animator->FadeLayerWeight(0, 0, 0.1f);
    std::vector<float> weights;
    for (int i = 0; i < 5; ++i) {
        Step(1, 0.025);
        weights.push_back(animator->LayerWeight(0));
    }
    ASSERT_EQ(weights.size(), 5u);
    EXPECT_FLOAT_EQ(weights[0], 0.75f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
    EXPECT_FLOAT_EQ(weights[2], 0.25f);
    EXPECT_FLOAT_EQ(weights[3], 0.0f);
    EXPECT_FLOAT_EQ(weights[4], 0.0f);

    animator->FadeLayerWeight(0, 1, 0.1f);
    Step(2, 0.025);
    // The fade to 1 is halfway, at 0.5, when the weight is set. If it were still running, the four
    // frames that follow would be enough to carry the weight to 1.
    animator->SetLayerWeight(0, 0.2f);  // ends the fade
    Step(4, 0.025);
    EXPECT_FLOAT_EQ(animator->LayerWeight(0), 0.2f);
}

// The sword flow: playing on the silent action layer fades it in over the fade-in; the end fades it out,
// starting on the frame after the end (what an event starts waits for the next step).
TEST_F(AnimatorTest, ActionLayerFadesInWithThePlayAndOutFromItsEnd) {
    AnimationClipRef swing = Clip("Swing", 0.1f);
    EXPECT_FLOAT_EQ(animator->LayerWeight(1), 0.0f);
    // Layer 1 starts silent and nothing sets its weight by hand: Play with a fade-in raises it.
    // The end callback starts the way back down.
    animator->Play(swing, 1, 0.05f).OnEnd([&] { animator->FadeLayerWeight(1, 0, 0.05f); });
    std::vector<float> weights;
    for (int i = 0; i < 8; ++i) {
        Step(1, 0.025);
        weights.push_back(animator->LayerWeight(1));
    }
    // 0.025 / 0.05 moves the weight by half per frame, so it is full on frame 2. The clip ends at
    // 0.1 / 0.025 = 4 frames with the weight still 1, and the fade-out shows on frames 5 and 6.
    EXPECT_EQ(weights, (std::vector<float>{0.5f, 1, 1, 1, 0.5f, 0, 0, 0})) << "ends on frame 4";
    EXPECT_FLOAT_EQ(animator->LayerWeight(0), 1.0f) << "the base layer is untouched";
}

// Whatever an event starts waits for the next step, also on layers and animators the step has yet to reach,
// so the outcome does not depend on layer numbers or creation order.
TEST_F(AnimatorTest, PlaysStartedFromAnEventBeginOnTheNextFrame) {
    AnimationClipRef attack = Clip("Attack", 0.2f), again = Clip("Again", 1.0f);
    // A second animator, created after the first, stands for one that the current step has yet to
    // reach when the callback runs.
    auto* later = CreateObject("Later")->AddComponent<Animator>();
    animator->Play(attack).OnEnd([&] {
        animator->Play(again, 0);
        animator->Play(again, 1);
        animator->FadeLayerWeight(2, 1, 0.1f);
        later->Play(again);
    });
    Step(4, 0.05);  // the attack ends on frame 4
    // The new plays already count as playing, but their time is still 0: starting happens at once,
    // and moving on waits for the next step.
    for (int layer : {0, 1}) {
        EXPECT_TRUE(animator->IsPlaying(again, layer));
        EXPECT_FLOAT_EQ(animator->NormalizedTime(layer), 0.0f) << "layer " << layer;
    }
    EXPECT_FLOAT_EQ(animator->LayerWeight(2), 0.0f);
    EXPECT_FLOAT_EQ(later->NormalizedTime(0), 0.0f);
    Step(1, 0.05);
    // One frame later everything has moved by exactly one step: 0.05 s of a 1 s clip, and 0.05 /
    // 0.1 = half of the fade.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.05f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(1), 0.05f);
    EXPECT_FLOAT_EQ(animator->LayerWeight(2), 0.5f);
    EXPECT_FLOAT_EQ(later->NormalizedTime(0), 0.05f);
}

// Three things freeze playback: a time scale of zero, a disabled animator and an inactive object.
// In each case clip time is kept, so the event still comes due after the remaining distance.
TEST_F(AnimatorTest, TimeScaleZeroAndDisablingFreezeEverything) {
    AnimationClipRef clip = Clip("Swing", 1.0f, {{0.5f, "Hit"}});
    animator->Play(clip);
    animator->FadeLayerWeight(0, 0, 1.0f);
    // Five frames bring the clip to 0.25, short of its event at 0.5, and the weight to 0.75.
    Step(5, 0.05);
    const float time = animator->NormalizedTime(0), weight = animator->LayerWeight(0);

    Time::SetTimeScale(0);
    Step(30, 0.05);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), time);
    EXPECT_FLOAT_EQ(animator->LayerWeight(0), weight);
    Time::SetTimeScale(1);

    animator->SetEnabled(false);
    Step(30, 0.05);
    // The object is switched off before the animator is switched on again, so no frame runs with
    // both active. This half shows that the object's state alone holds the clip.
    object->SetActive(false);
    animator->SetEnabled(true);
    Step(30, 0.05);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), time);
    EXPECT_TRUE(heard.empty());

    object->SetActive(true);
    Step(5, 0.05);
    // 5 + 30 + 30 + 30 = 95 frames have passed, and the missing 0.25 s takes five more.
    EXPECT_EQ(heard, std::vector<std::string>{"Hit@100"}) << "carries on where it stopped";
}

TEST_F(AnimatorTest, CallbacksDieWithTheirOwnerAndEventsBecomeNamedCalls) {
    AnimationClipRef clip = Clip("Swing", 0.2f, {{0.5f, "Hit"}});
    SceneObject* npc = CreateObject("Npc");
    auto* receiver = object->AddComponent<HitReceiver>();
    int calls = 0;
    // The last argument ties a callback to an object, and the callback is dropped when that object
    // is gone. Without an owner, as in the other tests, it lives as long as its play.
    animator->Play(clip).At(0.5f, [&] { ++calls; }, npc).OnEnd([&] { ++calls; }, npc);
    // Destruction waits for the end of the next frame. That is early enough, as the event at 0.1 s
    // comes on the second frame and the end on the fourth.
    Destroy(npc);
    Step(10, 0.05);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(receiver->hits, 0) << "named calls are off by default";

    // With this switched on, a clip event also calls the method of the same name on components of
    // the animator's own object, which is why the receiver sits there.
    animator->sendEventsAsCalls = true;
    animator->Play(clip);
    Step(10, 0.05);
    EXPECT_EQ(receiver->hits, 1);
}

// An animator switched off by a callback stops handing out events in the middle of a step. Those
// already crossed are kept and come on the first step after it is enabled again.
TEST_F(AnimatorTest, CallbacksMayDisableTheAnimatorMidStep) {
    AnimationClipRef clip = Clip("Swing", 0.2f, {{0.25f, "A"}, {0.5f, "B"}});
    animator->clipEvents.Subscribe(nullptr, [&](const ClipEvent& e) {
        if (e.name == "A") animator->SetEnabled(false);
    });
    animator->Play(clip);
    // 0.1 s is half of the 0.2 s clip, so the time lands on B at 0.5 and passes A at 0.25 on the
    // way.
    Step(1, 0.1);  // crosses A and B in one step; A switches the animator off first
    EXPECT_EQ(heard, std::vector<std::string>{"A@1"});
    animator->SetEnabled(true);
    Step(1, 0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"A@1", "B@2", "end:@2"}));
}

// Between two thresholds the weights are shared linearly: 0.25 lies halfway from "Idle" at 0 to
// "Walk" at 0.5, so both get 0.5. Outside the thresholds the nearest motion gets the full weight,
// as for 1.41 and -1.
TEST_F(AnimatorTest, BlendControllerWeightsFollowTheSpeedParameter) {
    BlendController locomotion;
    locomotion.name = "Locomotion3";
    const std::pair<float, const char*> motions[] = {{0.0f, "Idle"}, {0.5f, "Walk"}, {1.0f, "Run"}};
    for (auto [threshold, name] : motions) locomotion.motions.push_back({threshold, Clip(name, 1, {}, true)});
    animator->PlayController(world->animation().controllers().Add(locomotion));
    struct Case {
        float speed;
        std::vector<float> weights;
    };
    const Case cases[] = {{0, {1, 0, 0}},       {0.25f, {0.5f, 0.5f, 0}}, {0.5f, {0, 1, 0}},
                          {0.75f, {0, 0.5f, 0.5f}}, {1.41f, {0, 0, 1}},   {-1, {1, 0, 0}}};
    for (const Case& c : cases) {
        animator->SetBlendParameter(0, c.speed);
        // Read without a step in between: the weights follow from the parameter as it is now and
        // don't wait for the next frame.
        std::vector<float> w = animator->BlendWeights(0);
        ASSERT_EQ(w.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(w[i], c.weights[i]) << "speed " << c.speed << " motion " << i;
    }
    // The parameter belongs to the layer: a clip played in between does not reset it.
    animator->Play(world->animation().clips().Find("Walk"));
    animator->PlayController(world->animation().controllers().Find("Locomotion3"));
    // -1 was the last value set in the loop. It comes back as it was given, so the limit applies
    // to the weights and not to the stored parameter.
    EXPECT_FLOAT_EQ(animator->BlendParameter(0), -1.0f);
}

// Reads clips and controllers that the world has loaded itself, without adding any here, so the
// numbers below must change together with that data.
TEST_F(AnimatorTest, TablesComeFromTheDataFolder) {
    AnimationClipRef sword = world->animation().clips().Find("Sword");
    ASSERT_TRUE(sword);
    EXPECT_FLOAT_EQ(sword->length, 0.8f);
    ASSERT_EQ(sword->events.size(), 1u);
    EXPECT_EQ(sword->events[0].name, "Hit");
    auto locomotion = world->animation().controllers().Find("Locomotion");
    ASSERT_TRUE(locomotion);
    EXPECT_EQ(locomotion->parameter, "Speed");
    ASSERT_EQ(locomotion->motions.size(), 2u);
    EXPECT_EQ(locomotion->motions[1].clip, world->animation().clips().Find("Run")) << "motions share the clip assets";

    animator->Play(sword, 0, 0.1f, true, 2.5f);
    Step(12, 1.0 / 30);
    // The clip's data gives its end a name, and the end event carries it. At 2.5 times speed the
    // 0.8 s clip ends after 9.6 frames, so on frame 10.
    EXPECT_EQ(heard, (std::vector<std::string>{"Hit@4", "end:SwingEnd@10"}));
}

// A bad entry is reported with the name of its source and skipped, and the good ones in the same
// list are still added.
TEST_F(AnimatorTest, BadClipDataAndBadCallsAreLogged) {
    LogCapture logs;
    Value list = Value::MakeArray();
    list.PushBack(Value::Object{{"name", "Ok"}, {"length", 1}});
    list.PushBack(Value::Object{{"length", 1}});
    // The misspelled key is deliberate: it must cost the entry its place in the library instead of
    // being passed over.
    list.PushBack(Value::Object{{"name", "Typo"}, {"lenght", 1}});
    world->animation().clips().AddFrom(list, "config/animations.json");
    EXPECT_TRUE(world->animation().clips().Find("Ok"));
    EXPECT_FALSE(world->animation().clips().Find("Typo"));
    EXPECT_EQ(logs.Count(LogLevel::Error, "config/animations.json"), 2);

    animator->Play(nullptr);
    // kMaxLayers is the first index out of range. Neither of these calls may create a layer, so
    // the count below stays at 0.
    animator->Play(world->animation().clips().Find("Ok"), Animator::kMaxLayers);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Play without a clip"));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "layers are 0..15"));
    EXPECT_EQ(animator->LayerCount(), 0);
}

// A clone takes over parameters, triggers, layer weights and masks as they stand at that moment,
// but not what is playing.
TEST_F(AnimatorTest, ParametersAndLayerSetupTravelWithDataAndClones) {
    SceneObject* props = Instantiate(TemplateRef{"fixture_props"});
    auto* a = props->GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->GetBool("hasAlert"));
    EXPECT_EQ(a->LayerMask(1), "ActionMask");
    EXPECT_FLOAT_EQ(a->LayerWeight(1), 0.0f);

    a->SetTrigger("1");
    a->SetFloat("blend", 0.4f);
    a->SetLayerWeight(1, 0.6f);
    a->Play(world->animation().clips().Find("Sword"), 1, 0.1f);
    Step(3);
    // Automation reads the layers as a field.
    const FieldInfo* layers = a->classInfo().FindField("layers");
    WriteContext w;
    // Goes through the reflected field, as automation does, so the key names read below are part
    // of what outside tools see. The object is first cast to the class that declares the field.
    Value v = layers->write(layers->declaringClass->Cast(a), w);
    ASSERT_EQ(v.Size(), 2u);
    EXPECT_EQ(v[1].Get("state").AsString(), "Sword");
    EXPECT_TRUE(v[1].Get("playing").AsBool());
    EXPECT_NEAR(v[1].Get("normalizedTime").AsDouble(), 0.125, 1e-5) << "0.1 s of 0.8";
    EXPECT_NEAR(v[1].Get("fadeIn").AsDouble(), 0.1, 1e-6);
    // Clones the live object and not the template, so the values set above must come across. The
    // weight of 0.6, for instance, differs from the template's 0.
    auto* copy = Instantiate(*props)->GetComponent<Animator>();
    EXPECT_TRUE(copy->GetTrigger("1")) << "a trigger stays set until reset";
    EXPECT_FLOAT_EQ(copy->GetFloat("blend"), 0.4f);
    EXPECT_FLOAT_EQ(copy->LayerWeight(1), 0.6f);
    EXPECT_EQ(copy->LayerMask(1), "ActionMask");
    EXPECT_FALSE(copy->IsPlaying(world->animation().clips().Find("Sword"), 1)) << "a copy starts idle";
    a->ResetTrigger("1");
    EXPECT_FALSE(a->GetTrigger("1"));
}
