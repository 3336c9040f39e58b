/*
 * Pins down where UI rectangles land for given anchors, pivots, sizes and screen sizes. MakeRect
 * takes the two anchors, the pivot, the size added to the anchored span, and the pivot's position
 * relative to the anchors; y runs upwards. ScreenRect() gives the result in pixels, after the
 * canvas scale, while rect() and anchoredPosition() are in canvas units. Several tests edit the
 * screen, the parent or the Transform and measure again, so each step builds on the ones before
 * it.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/util/log.h"
#include "engine/ui/ui_builder.h"
#include "support/world_fixture.h"

using namespace engine;
using test::MakeRect;
using test::RectLayout;

namespace {

class Layout : public test::WorldTest {};

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

}  // namespace

TEST_F(Layout, AnchorsAndPivotsUnderReferenceScalingAtTwoScreenSizes) {
    // Match width: 1080 x 1920 is scale 1 (canvas 1080 x 1920); 540 x 1200 is scale 0.5 (canvas 1080 x 2400).
    SceneObject* canvas = test::MakeCanvas("Canvas");
    // The pivot sits at (1080 - 20, 1920 - 30) = (1060, 1890), so the rect starts at (860, 1790).
    // On the small screen the canvas is 2400 high, and (860, 2270) at scale 0.5 is (430, 1135).
    SceneObject* topRight = MakeRect("TopRight", canvas, {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}});
    // Stretched anchors add the size to the parent's: 200 - 20 = 180 by 100 - 20 = 80, centred.
    MakeRect("Inset", topRight, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
    MakeRect("BottomBar", canvas, {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 150}, {0, 10}});
    SceneObject* centre = MakeRect("Centre", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {10, 20}});
    SceneObject* scaled = MakeRect("Scaled", centre, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 10}, {0, 0}});
    // Scaling works about the pivot: 20 x 10 doubled around (600, 1005) starts at (580, 995).
    scaled->transform().SetLocalScale({2, 2, 1});

    struct Row {
        const char* path;
        Rect at1080x1920;
        Rect at540x1200;
    };
    const Row rows[] = {
        {"Canvas/TopRight", {860, 1790, 200, 100}, {430, 1135, 100, 50}},
        {"Canvas/TopRight/Inset", {870, 1800, 180, 80}, {435, 1140, 90, 40}},
        {"Canvas/BottomBar", {20, 10, 1040, 150}, {10, 5, 520, 75}},
        {"Canvas/Centre", {550, 980, 100, 50}, {275, 610, 50, 25}},
        {"Canvas/Centre/Scaled", {580, 995, 40, 20}, {290, 617.5f, 20, 10}},
    };
    auto check = [&](bool small) {
        for (const Row& row : rows) {
            SceneObject* o = world->graph().FindByPath(std::string("/") + row.path, nullptr);
            ASSERT_NE(o, nullptr) << row.path;
            ExpectRect(o->GetComponent<RectTransform>()->ScreenRect(), small ? row.at540x1200 : row.at1080x1920,
                       std::string(row.path) + (small ? " at 540x1200" : " at 1080x1920"));
        }
    };
    check(false);
    Screen::SetSize(540, 1200);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    check(true);
    EXPECT_NEAR(topRight->GetComponent<RectTransform>()->anchoredPosition().x, -20, 1e-4)
        << "a screen change keeps anchored positions";
    // Returning to the first size must give the first rects again, with no scale left over from
    // the small one.
    Screen::SetSize(1080, 1920);
    check(false);

    LogCapture log;
    Screen::SetSize(0, 1920);
    EXPECT_TRUE(log.Has(LogLevel::Error, "refused 0 x 1920"));
    EXPECT_EQ(Screen::width(), 1080) << "a minimised window's zero size is not taken";
}

TEST_F(Layout, MatchBlendsWidthAndHeightRatiosInLogSpace) {
    // A landscape window against the portrait reference: width ratio 16/9, height ratio 9/16.
    const Vec2 screen{1920, 1080};
    EXPECT_NEAR(Canvas::ScaleFor(screen, Canvas::kReferenceResolution, 0), 1920.0f / 1080, 1e-5);
    EXPECT_NEAR(Canvas::ScaleFor(screen, Canvas::kReferenceResolution, 1), 1080.0f / 1920, 1e-5);
    // sqrt(16/9 * 9/16) = 1, where a plain average of the two ratios would give about 1.17.
    EXPECT_NEAR(Canvas::ScaleFor(screen, Canvas::kReferenceResolution, 0.5f), 1, 1e-5) << "geometric mean";

    SceneObject* canvas = test::MakeCanvas("Canvas");
    // Matching the height gives scale 1080 / 1920 = 0.5625 on the wide screen, so the canvas is
    // 1920 units high and about 3413 wide.
    canvas->GetComponent<Canvas>()->SetMatchWidthOrHeight(1);
    SceneObject* full = MakeRect("Full", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Screen::SetSize(1920, 1080);
    ExpectRect(full->GetComponent<RectTransform>()->ScreenRect(), {0, 0, 1920, 1080}, "a stretched rect fills the screen");
    EXPECT_NEAR(full->GetComponent<RectTransform>()->rect().height, 1920, 1e-3) << "in canvas units";
}

TEST_F(Layout, ChildrenFollowTheirAnchorsWhenTheParentChanges) {
    SceneObject* canvas = test::MakeCanvas("Canvas");
    SceneObject* bar = MakeRect("Bar", canvas, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {600, 40}, {100, 0}});
    SceneObject* tip = MakeRect("Tip", bar, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {20, 20}, {5, 0}});
    auto* barRect = bar->GetComponent<RectTransform>();
    auto* tipRect = tip->GetComponent<RectTransform>();
    // The bar starts at 100 and is 600 wide; the tip is anchored 5 beyond its right end, at 705.
    EXPECT_NEAR(tipRect->ScreenRect().center().x, 100 + 600 + 5, 1e-3);

    barRect->SetSizeDelta({300, 40});
    EXPECT_NEAR(tipRect->ScreenRect().center().x, 100 + 300 + 5, 1e-3) << "the tip rides the bar's right edge";
    EXPECT_NEAR(tipRect->anchoredPosition().x, 5, 1e-4);

    barRect->SetPivot({1, 0.5f});
    // The position 100 now marks the right edge, so the rect runs from -200 to 100 and the tip
    // moves to 105.
    EXPECT_NEAR(barRect->ScreenRect().x, 100 - 300, 1e-3) << "a new pivot moves the rect, not its anchoredPosition";
    EXPECT_NEAR(tipRect->ScreenRect().center().x, 100 + 5, 1e-3);

    // Moving through the Transform is seen as a new anchored position (overlay units are pixels).
    tip->transform().SetPosition({400, 960, 0});
    // The bar's right edge is at 100, so a tip at 400 is 300 away from its anchor. That offset is
    // what the next changes to the bar keep.
    EXPECT_NEAR(tipRect->anchoredPosition().x, 400 - 100, 1e-3);
    barRect->SetSizeDelta({200, 40});
    EXPECT_NEAR(tip->transform().position().x, 400, 1e-3) << "with pivot 1 the right edge, and the tip, stay put";
    barRect->SetPivot({0, 0.5f});
    // The bar runs from 100 to 300 again, and the kept offset of 300 puts the tip at 600.
    EXPECT_NEAR(tip->transform().position().x, 100 + 200 + 300, 1e-3) << "back to pivot 0: the edge is at 300";
}

TEST_F(Layout, ReparentingKeepsTheTransformAndMeasuresFromTheNewParent) {
    SceneObject* canvas = test::MakeCanvas("Canvas");
    SceneObject* left = MakeRect("Left", canvas, {{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}});
    SceneObject* right = MakeRect("Right", canvas, {{1, 1}, {1, 1}, {1, 1}, {200, 200}, {0, 0}});
    SceneObject* icon = MakeRect("Icon", left, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0}});
    icon->transform().SetParent(&right->transform(), true);
    EXPECT_NEAR(icon->transform().position().x, 100, 1e-3) << "world placement kept";
    auto* r = icon->GetComponent<RectTransform>();
    // The icon sat in the middle of Left, at x = 100. Right covers 880 to 1080 with its centre at
    // 980, so the offset becomes -880.
    EXPECT_NEAR(r->anchoredPosition().x, 100 - 980, 1e-3) << "measured from the new parent's centre";
    right->GetComponent<RectTransform>()->SetSizeDelta({400, 200});
    // Right now covers 680 to 1080 with its centre at 880. The offset holds, so the icon itself
    // moves from x = 100 to 0.
    EXPECT_NEAR(r->anchoredPosition().x, 100 - 980, 1e-3);
}

TEST_F(Layout, SceneDataInAnyKeyOrderAndClonesGiveTheSameRects) {
    world->scenes().LoadScene("Fixture_Ui");
    Step();
    SceneObject* play = world->graph().FindByPath("/Hud/View/Play", nullptr);
    ASSERT_NE(play, nullptr);
    // anchoredPosition is listed before the anchors in the data; it is still measured from them.
    ExpectRect(play->GetComponent<RectTransform>()->ScreenRect(), {340, 225, 400, 150}, "Play");
    ExpectRect(world->graph().FindByPath("/Hud/View/Play/Caption", nullptr)->GetComponent<RectTransform>()->ScreenRect(),
               {340, 225, 400, 150}, "Caption stretches over Play");
    ExpectRect(world->graph().FindByPath("/Hud/View/Progress", nullptr)->GetComponent<RectTransform>()->ScreenRect(),
               {50, 1830, 980, 40}, "Progress");

    SceneObject* copy = Instantiate(*play, play->parent());
    ExpectRect(copy->GetComponent<RectTransform>()->ScreenRect(), {340, 225, 400, 150}, "a clone keeps the layout");
    Screen::SetSize(540, 960);
    // Both sides of the screen are halved, so the scale is 0.5 and the rect's numbers halve with
    // it, such as 225 to 112.5.
    ExpectRect(copy->GetComponent<RectTransform>()->ScreenRect(), {170, 112.5f, 200, 75}, "and follows the screen");
}
