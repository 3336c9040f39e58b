/*
 * Drives Button clicks against small hierarchies built in code and against the scene "Fixture_Ui".
 * A click first has to pass the button's own state, the groups above it and its canvas; then the
 * bindings stored with the button run, followed by the listeners added at run time. In the scene
 * tests bindings report to one probe object, whose call list shows what ran and in which order.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_probe.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

// Loading the scene yields a UiProbe on "/Receiver", and bindings call its methods by name, so the
// class has to be registered.
ENGINE_REGISTER(test::UiProbe, "UiProbe");

namespace {

class Buttons : public test::WorldTest {
protected:
    // Call this first in tests that use play or probe, which are null until then. It returns void
    // because gtest's ASSERT macros need that in the function that holds them.
    void LoadUi() {
        world->scenes().LoadScene("Fixture_Ui");
        Step();
        play = world->graph().FindByPath("/Hud/View/Play", nullptr)->GetComponent<Button>();
        probe = world->graph().FindByPath("/Receiver", nullptr)->GetComponent<test::UiProbe>();
        ASSERT_TRUE(play && probe);
    }
    Button* play = nullptr;
    test::UiProbe* probe = nullptr;
};

}  // namespace

TEST_F(Buttons, ClicksOnlyWhenTheButtonAndEveryGroupAboveAreInteractableAndVisible) {
    // Canvas / Outer group / View group / Button.
    struct Row {
        const char* what;
        // A half-faded group at 0.5 still lets clicks through; 0 blocks them.
        float viewAlpha;
        bool viewInteractable;
        bool outerInteractable;
        bool viewIgnoresParents;
        bool buttonInteractable;
        bool buttonActive;
        bool clicks;
    };
    const Row rows[] = {
        {"all on", 1, true, true, false, true, true, true},
        {"view faded out", 0, true, true, false, true, true, false},
        {"view half faded", 0.5f, true, true, false, true, true, true},
        {"view not interactable", 1, false, true, false, true, true, false},
        {"view faded and locked", 0, false, true, false, true, true, false},
        {"outer group locked", 1, true, false, false, true, true, false},
        {"view ignores the locked outer group", 1, true, false, true, true, true, true},
        {"button not interactable", 1, true, true, false, false, true, false},
        {"button hidden", 1, true, true, false, true, false, false},
    };
    for (const Row& row : rows) {
        SceneObject* canvas = test::MakeCanvas("Canvas");
        SceneObject* outer = test::MakeRect("Outer", canvas, {});
        outer->AddComponent<CanvasGroup>()->interactable = row.outerInteractable;
        SceneObject* view = test::MakeRect("View", outer, {});
        auto* group = view->AddComponent<CanvasGroup>();
        group->SetAlpha(row.viewAlpha);
        group->interactable = row.viewInteractable;
        group->ignoreParentGroups = row.viewIgnoresParents;
        SceneObject* o = test::MakeRect("Button", view, {});
        auto* button = o->AddComponent<Button>();
        button->interactable = row.buttonInteractable;
        o->SetActive(row.buttonActive);
        int clicks = 0;
        // The listener refers to a local of this pass, so the button is destroyed before the pass
        // ends.
        button->AddListener(nullptr, [&clicks] { ++clicks; });

        // The result and the counter are checked apart, since a refused click must also leave the
        // listener uncalled.
        EXPECT_EQ(button->Click(), row.clicks) << row.what;
        EXPECT_EQ(clicks, row.clicks ? 1 : 0) << row.what;
        Destroy(canvas);
        Step();
    }
}

TEST_F(Buttons, ADisabledCanvasOrButtonComponentStopsClicks) {
    SceneObject* canvas = test::MakeCanvas("Canvas");
    auto* button = test::MakeRect("Button", canvas, {})->AddComponent<Button>();
    int clicks = 0;
    button->AddListener(nullptr, [&clicks] { ++clicks; });
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    button->SetEnabled(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, SceneBindingsSurviveReplaceListenersAndRunFirst) {
    LoadUi();
    // Run-time listeners write into the probe's own list, so their order against the bindings can
    // be compared in one vector.
    std::vector<std::string>& calls = probe->calls;
    play->AddListener(nullptr, [&calls] { calls.push_back("runtime 1"); });
    // Drops "runtime 1" and puts "runtime 2" in its place; the bindings from the scene stay.
    play->ReplaceListeners(nullptr, [&calls] { calls.push_back("runtime 2"); });
    play->AddListener(nullptr, [&calls] { calls.push_back("runtime 3"); });
    ASSERT_TRUE(play->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "count", "add 2.500000", "runtime 2", "runtime 3"}))
        << "data bindings in list order with their arguments, then run-time listeners in order";

    calls.clear();
    play->RemoveAllListeners();
    ASSERT_TRUE(play->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "count", "add 2.500000"}));
    // Counts run-time listeners alone: it is 0 although three bindings have just run.
    EXPECT_EQ(play->listenerCount(), 0u);
}

TEST_F(Buttons, ClonesKeepTheBindingsButNotTheRunTimeListeners) {
    LoadUi();
    int runtime = 0;
    play->AddListener(nullptr, [&runtime] { ++runtime; });
    SceneObject* copy = Instantiate(play->object(), play->object().parent());
    ASSERT_TRUE(copy->GetComponent<Button>()->Click());
    EXPECT_EQ(probe->calls.size(), 3u) << "bindings to objects outside the copy still point at them";
    EXPECT_EQ(runtime, 0);
}

TEST_F(Buttons, RunTimeListenersDieWithTheirOwner) {
    SceneObject* canvas = test::MakeCanvas("Canvas");
    auto* button = test::MakeRect("Button", canvas, {})->AddComponent<Button>();
    SceneObject* owner = CreateObject("Owner");
    int owned = 0, free = 0;
    button->AddListener(owner, [&owned] { ++owned; });
    // Without an owner the listener lasts until it is removed by this id. The first click makes
    // both counters 1; the second, after the owner is gone, makes free 2; the third reaches
    // neither.
    uint64_t id = button->AddListener(nullptr, [&free] { ++free; });
    button->Click();
    Destroy(owner);
    Step();
    button->Click();
    button->RemoveListener(id);
    button->Click();
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(free, 2);
}

TEST_F(Buttons, BrokenBindingsAreLoggedAndTheRestStillRuns) {
    LoadUi();
    // An empty target at the very front shows that a failing binding does not stop those after it.
    play->onClick.insert(play->onClick.begin(), ButtonBinding{Ref<SceneObject>(), "Count", {}});
    play->onClick.push_back(ButtonBinding{Ref<SceneObject>(&probe->object()), "NoSuchMethod", {}});
    // Arguments take part in the lookup: Count runs without any, so a binding that passes one
    // finds no match and adds no second "count".
    play->onClick.push_back(ButtonBinding{Ref<SceneObject>(&probe->object()), "Count", {Value(3)}});
    LogCapture log;
    // Click returns true because the button took the click, even though three of the six bindings
    // fail.
    ASSERT_TRUE(play->Click());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"first", "count", "add 2.500000"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "target of \"Count\" no longer exists"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "\"NoSuchMethod\" taking 0 argument(s)"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "\"Count\" taking 1 argument(s)")) << "an argument the method does not take";
}

TEST_F(Buttons, AutomationClicksThroughTheRegistry) {
    LoadUi();
    const MethodInfo* click = play->classInfo().FindMethod("Click");
    ASSERT_NE(click, nullptr);
    ReadContext ctx;
    EXPECT_EQ(click->callWithValues(click->declaringClass->Cast(play), {}, ctx), Value(true));
    play->interactable = false;
    // The refused call adds nothing to the probe's list, so the total stays at 3 from the first
    // call instead of reaching 6.
    EXPECT_EQ(click->callWithValues(click->declaringClass->Cast(play), {}, ctx), Value(false));
    EXPECT_EQ(probe->calls.size(), 3u);
}
