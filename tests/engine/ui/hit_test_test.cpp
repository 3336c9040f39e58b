#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "support/world_fixture.h"

using namespace engine;
using test::MakeRect;

namespace {

class HitTest : public test::WorldTest {
protected:
    // Screen 1080 x 1920 at scale 1. Rects in pixels (x0..x1, y0..y1):
    //   Popup canvas (sorting 1, earlier in the hierarchy): Popup 340..740, 760..1160
    //   Main canvas:
    //     Bar 0..1080, 0..200 (image)
    //       Play 390..690, 50..150 (image + button)
    //         Icon 515..565, 75..125 (image, no raycast target)
    //         Badge 650..690, 110..150 (image)
    //     Centre 0..1080, 860..1060 (image, under the popup)
    //     Faded 0..200, 1720..1920 in a group with alpha 0
    //     Shown 880..1080, 1720..1920 (image)
    //     Hidden (inactive) and Disabled (image component off) 440..640, 1720..1920
    //     Tiny 0..100, 300..400 (button, scale 0)
    //     Rotated 800..1000, 300..500 turned 45 degrees (image)
    //     Ghost 0..1080, 0..1920 last, in a group that does not block raycasts
    //   World canvas: a world-space image over the whole screen
    void SetUp() override {
        WorldTest::SetUp();
        SceneObject* popupCanvas = test::MakeCanvas("PopupCanvas", 1);
        MakeRect("Popup", popupCanvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0}})
            ->AddComponent<Image>();

        SceneObject* main = test::MakeCanvas("Main");
        SceneObject* bar = MakeRect("Bar", main, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0}});
        bar->AddComponent<Image>();
        SceneObject* play = MakeRect("Play", bar, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {0, 0}});
        play->AddComponent<Image>();
        play->AddComponent<Button>();
        MakeRect("Icon", play, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {0, 0}})
            ->AddComponent<Image>()->raycastTarget = false;
        MakeRect("Badge", play, {{1, 1}, {1, 1}, {1, 1}, {40, 40}, {0, 0}})->AddComponent<Image>();

        MakeRect("Centre", main, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 200}, {0, 0}})->AddComponent<Image>();
        SceneObject* faded = MakeRect("Faded", main, {{0, 1}, {0, 1}, {0, 1}, {200, 200}, {0, 0}});
        faded->AddComponent<Image>();
        faded->AddComponent<CanvasGroup>()->SetAlpha(0);
        MakeRect("Shown", main, {{1, 1}, {1, 1}, {1, 1}, {200, 200}, {0, 0}})->AddComponent<Image>();
        SceneObject* hidden = MakeRect("Hidden", main, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 200}, {0, 0}});
        hidden->AddComponent<Image>();
        hidden->SetActive(false);
        MakeRect("Disabled", main, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 200}, {0, 0}})
            ->AddComponent<Image>()->SetEnabled(false);
        SceneObject* tiny = MakeRect("Tiny", main, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 300}});
        tiny->AddComponent<Button>();
        tiny->transform().SetLocalScale({0, 0, 1});
        SceneObject* rotated = MakeRect("Rotated", main, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {900, 400}});
        rotated->AddComponent<Image>();
        rotated->transform().SetLocalEulerAngles({0, 0, 45});
        SceneObject* ghost = MakeRect("Ghost", main, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        ghost->AddComponent<Image>();
        ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;

        SceneObject* worldCanvas = test::MakeCanvas("WorldCanvas", 5);
        worldCanvas->GetComponent<Canvas>()->SetRenderMode(CanvasMode::WorldSpace);
        worldCanvas->transform().SetPosition({540, 960, 0});
        MakeRect("Nameplate", worldCanvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1920}, {0, 0}})
            ->AddComponent<Image>();
    }
};

}  // namespace

TEST_F(HitTest, OverUiMatchesTheRectanglesTopmostFirst) {
    struct Row {
        Vec2 point;
        const char* element;  // null: not over UI
        const char* button;
    };
    const Row rows[] = {
        {{10, 10}, "Bar", nullptr},
        {{1079, 199}, "Bar", nullptr},
        {{540, 200}, nullptr, nullptr},            // maximum edges belong to the neighbour
        {{390, 50}, "Play", "Play"},              // minimum edges belong to the rect
        {{540, 100}, "Play", "Play"},             // over the icon, which is no target
        {{689, 149}, "Badge", "Play"},            // a child drawn on top, inside its button
        {{540, 960}, "Popup", nullptr},           // the higher sorting order wins over Centre
        {{100, 960}, "Centre", nullptr},
        {{100, 1800}, nullptr, nullptr},          // Faded: alpha 0
        {{1000, 1800}, "Shown", nullptr},
        {{500, 1800}, nullptr, nullptr},          // Hidden and Disabled
        {{50, 350}, nullptr, nullptr},            // Tiny: scale 0
        {{900, 530}, "Rotated", nullptr},         // inside the turned square, outside its unturned bounds
        {{810, 310}, nullptr, nullptr},           // inside the unturned bounds, outside the turned square
        {{540, 1500}, nullptr, nullptr},          // only the ghost and the world-space canvas
    };
    for (const Row& row : rows) {
        UiHit hit = UiHitTest(row.point);
        std::string where = "at (" + std::to_string(row.point.x) + ", " + std::to_string(row.point.y) + ")";
        EXPECT_EQ(hit.overUi, row.element != nullptr) << where;
        EXPECT_EQ(hit.element ? hit.element->name() : "", row.element ? row.element : "") << where;
        EXPECT_EQ(hit.button ? hit.button->object().name() : "", row.button ? row.button : "") << where;
    }
}

TEST_F(HitTest, GroupsAndCanvasesSwitchWholeTrees) {
    SceneObject* bar = world->graph().FindByPath("/Main/Bar", nullptr);
    auto* group = bar->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_FALSE(UiHitTest({540, 100}).overUi) << "a group that does not block covers its children too";
    group->blocksRaycasts = true;
    group->SetAlpha(0.01f);
    EXPECT_EQ(UiHitTest({540, 100}).element->name(), "Play") << "any alpha above 0 still blocks";

    world->graph().FindByPath("/PopupCanvas", nullptr)->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(UiHitTest({540, 960}).element->name(), "Centre") << "a disabled canvas is not hit";
}

TEST_F(HitTest, DrawListIsInHierarchyOrderWithTheGroupsAlpha) {
    SceneObject* faded = world->graph().FindByPath("/Main/Faded", nullptr);
    faded->GetComponent<CanvasGroup>()->SetAlpha(0.5f);
    SceneObject* shown = world->graph().FindByPath("/Main/Shown", nullptr);
    shown->AddComponent<Label>()->text = std::string("Shown");
    shown->GetComponent<Image>()->color = {1, 0, 0, 0.5f};

    std::vector<std::string> order;
    for (const UiDrawItem& item : world->ui().DrawList()) {
        const Component* c = item.image ? static_cast<const Component*>(item.image) : item.label;
        std::string name = c->object().name();
        if (name == "Faded" || (name == "Shown" && item.image)) {
            EXPECT_FLOAT_EQ(item.color.a, 0.5f) << name;
        }
        if (item.label) name.append(":label");
        if (item.worldSpace) name.append(":world");
        order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Bar", "Play", "Icon", "Badge", "Centre", "Faded", "Shown",
                                               "Shown:label", "Rotated", "Ghost", "Popup", "Nameplate:world"}))
        << "main canvas (sorting 0), then the popup (1), then the world canvas (5); hidden and disabled left out";
}
