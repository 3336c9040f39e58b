// The renderer through the offscreen driver: the fixture scene's box, ground, sky and labelled button come
// out in their colours where the camera and the layout put them; cameras, layers, material looks, outlines,
// instancing, particles, world-space labels, the pause notice and the PNG writer. Properties, not golden
// images: positions come from the engine's own projection and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/world/api.h"
#include "engine/core/layers.h"
#include "engine/data/key_value_store.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/util/log.h"
#include "support/fault_vfs.h"
#include "support/frontend_fixture.h"
#include "support/png_size.h"

using namespace engine;

namespace {

// Channels run from 0 to 255 and are signed, because Near subtracts them. Alpha is left out, since
// a captured frame is judged by its colours alone.
struct Pixel {
    int r, g, b;
};

// The tests change the loaded scene through world, capture a frame through fe and look at the
// pixels where the main camera projects known world points. Colours are checked by loose
// predicates such as Red and Green where light affects them, and by Near where an exact colour is
// expected.
class RenderTest : public test::FrontendTest {
protected:
    void SetUp() override {
        test::FrontendTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns from that function alone, so it
        // has to be checked here before the scene is loaded.
        if (IsSkipped() || HasFatalFailure()) return;
        Load("Fixture_Render");
        Frames(2);
    }

    /// The pixel at a screen point (origin bottom-left, as the engine's screen points); black and a failure
    /// for a point off the image, so a test cannot pass by looking beside the window.
    static Pixel At(const frontend::RgbaImage& image, Vec2 p) {
        // Screen points count up from the bottom and image rows count down from the top: in a 960
        // high image y = 950 is row 9. The cast truncates towards zero, so -0.5 would turn into a
        // valid 0; that is why the check below tests the float coordinates for being negative.
        int x = static_cast<int>(p.x), y = image.height - 1 - static_cast<int>(p.y);
        if (p.x < 0 || p.y < 0 || x >= image.width || y < 0) {
            ADD_FAILURE() << "point " << p.x << ", " << p.y << " is off the image";
            return {0, 0, 0};
        }
        // Pixels are stored as four bytes, red, green, blue and alpha; the last is not read.
        const uint8_t* px = image.at(x, y);
        return {px[0], px[1], px[2]};
    }
    // Projects through whichever camera is the main one at the time of the call, so a main camera
    // has to exist. Depth is dropped: two points on one line of sight give the same result.
    static Vec2 ScreenOf(Vec3 world) {
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A ratio rather than fixed values, so that shading does not matter: (150, 40, 45) is red,
    // while (150, 60, 40) is not, because three times 60 is 180. Yellow and white fail it too,
    // which the outline test relies on to find the crate's edge.
    static bool Red(Pixel p) { return p.r > 100 && p.r > 3 * p.g && p.r > 3 * p.b; }
    static bool Green(Pixel p) { return p.g > p.r + 60 && p.g > p.b + 60; }
    static bool White(Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; }
    // Compares channel by channel, so a difference of exactly the tolerance still passes.
    static bool Near(Pixel p, Pixel q, int tolerance = 6) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
    }
    // Rounds instead of truncating, so a channel that comes out a hair under a whole number is not
    // one too low. #2060d0 gives (32, 96, 208).
    static Pixel Hex(const char* hex) {
        Color c;
        Color::FromHex(hex, c);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }
    // The path must name an object that exists in the scene, as the lookup's pointer is
    // dereferenced straight away.
    SceneObject& Object(const char* path) { return *world->graph().FindByPath(path, nullptr); }

    // Each box uses the same "Box" mesh from the world's library and carries its colour in its
    // renderer's material. The instancing test depends on that sharing; giving each box a mesh of
    // its own would break its draw call and upload counts.
    SceneObject* AddBox(const char* name, Vec3 position, Color color, int layer = 0) {
        SceneObject* o = CreateObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(position);
        o->AddComponent<MeshFilter>()->SetSharedMesh(world->render().meshes().Find("Box"));
        o->AddComponent<MeshRenderer>()->material().color = color;
        return o;
    }
};

TEST_F(RenderTest, FixtureSceneShowsTheBoxOnTheGroundUnderTheSkyAndTheLabelledButton) {
    frontend::RgbaImage image = fe->Capture();
    // Fixed points further down, such as {270, 950} for the sky near the top, are only right for
    // this window size, so a mismatch ends the test here.
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    EXPECT_TRUE(Red(At(image, ScreenOf(Object("/Crate").transform().position())))) << "the crate's centre";
    for (Vec3 ground : {Vec3{-1.5f, 0, 3}, Vec3{1.5f, 0, 5}, Vec3{0, 0, -3}})
        EXPECT_TRUE(Green(At(image, ScreenOf(ground)))) << "ground at " << ground.x << ", " << ground.z;
    EXPECT_TRUE(Near(At(image, {270, 950}), Hex("#8cc4f0"), 2)) << "the sky is the camera's background colour";

    // The button: laid out from the 1080 x 1920 reference at half scale, in its colour, with its caption
    // drawn in white inside it and centred.
    Rect button = Object("/Hud/Play").GetComponent<RectTransform>()->ScreenRect();
    // Half of 560 x 200 reference units, as the window is half the reference size each way.
    EXPECT_FLOAT_EQ(button.width, 280);
    EXPECT_FLOAT_EQ(button.height, 100);
    // Points a few pixels inside three of the corners, far enough from the middle to miss the
    // caption.
    for (Vec2 inset : {Vec2{4, 4}, Vec2{button.width - 5, 4}, Vec2{4, button.height - 5}})
        EXPECT_TRUE(Near(At(image, {button.x + inset.x, button.y + inset.y}), Hex("#2060d0"), 2));
    int white = 0, outside = 0;
    // The bounds start crossed over, so the first white pixel sets both ends of each range.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The pixel's centre as a screen point: column 0 of row 0 becomes (0.5, 959.5), which
            // At turns back into the same column and row. Without the half, Contains would test
            // pixel corners and could misjudge the button's edge.
            Vec2 p{x + 0.5f, image.height - 1 - y + 0.5f};
            if (!White(At(image, p))) continue;
            if (!button.Contains(p)) {
                ++outside;
                continue;
            }
            ++white;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    EXPECT_EQ(outside, 0) << "nothing else in the scene is white";
    EXPECT_GT(white, 400) << "the caption's glyphs";
    EXPECT_NEAR((minX + maxX) / 2, button.center().x, 6) << "centred across";
    EXPECT_NEAR((minY + maxY) / 2, button.center().y, 8) << "centred up and down";
    EXPECT_GT(maxX - minX, 80) << "four letters at 48 pixels";
    EXPECT_LT(maxX - minX, button.width);
}

TEST_F(RenderTest, CamerasDrawTheirLayersInDepthOrder) {
    const int enemies = Layers::NameToLayer("Enemies");
    // Layer 0 is AddBox's default, so the test needs a different one, and the number is used as a
    // shift count below.
    ASSERT_GT(enemies, 0);
    Camera* main = Camera::main();
    // Clears this layer's bit and keeps the others, so the main camera still draws the rest of the
    // scene.
    main->cullingMask.bits &= ~(1u << enemies);
    AddBox("Marker", {-1.6f, 0.4f, -2}, {1, 1, 0}, enemies);
    // Projected once and used for all three captures, since the main camera does not move in this
    // test.
    const Vec2 marker = ScreenOf({-1.6f, 0.4f, -2});
    // Under the ground, so only a camera drawing after the ground's depth is cleared can show it.
    AddBox("Buried", {1.5f, -1.5f, 3}, {1, 0, 1}, enemies);
    const Vec2 buried = ScreenOf({1.5f, -1.5f, 3});
    auto yellow = [](Pixel p) { return p.r > 180 && p.g > 180 && p.b < 60; };
    auto magenta = [](Pixel p) { return p.r > 180 && p.g < 60 && p.b > 180; };

    frontend::RgbaImage image = fe->Capture();
    EXPECT_TRUE(Green(At(image, marker))) << "the main camera leaves the Enemies layer out";

    SceneObject* overlay = CreateObject("Overlay");
    // With the same position, rotation and field of view as the main camera, points from ScreenOf
    // hold for the overlay's picture as well.
    overlay->transform().SetPosition(main->transform().position());
    overlay->transform().SetRotation(main->transform().rotation());
    auto* cam = overlay->AddComponent<Camera>();
    cam->fieldOfView = main->fieldOfView;
    // One bit set, so this camera draws the two boxes added above and none of the fixture's ground
    // or crate.
    cam->cullingMask = CullingMask{1u << enemies};
    // A colour that shows only if this camera clears the picture. It must stay out of the first
    // overlay capture, and appears as 0.5 x 255, about 128, once the camera draws first.
    cam->backgroundColor = {0, 0, 0.5f, 1};
    cam->depth = 1;
    image = fe->Capture();
    EXPECT_EQ(fe->stats().cameras, 2);
    EXPECT_TRUE(yellow(At(image, marker))) << "the overlay draws its layer over the main camera's frame";
    EXPECT_TRUE(magenta(At(image, buried))) << "a later camera starts from a cleared depth";
    EXPECT_TRUE(Red(At(image, ScreenOf(Object("/Crate").transform().position())))) << "and keeps the colours";
    EXPECT_TRUE(Near(At(image, {270, 950}), Hex("#8cc4f0"), 2));

    cam->depth = -1;  // now it draws first, and the main camera clears only depth over it
    image = fe->Capture();
    // The marker is drawn first this time, and the main camera's ground then covers it because the
    // depth was cleared in between.
    EXPECT_TRUE(Green(At(image, marker)));
    EXPECT_TRUE(Near(At(image, {270, 950}), {0, 0, 128}, 2)) << "the first camera's background";
}

TEST_F(RenderTest, MaterialsGreyOutTintAndBlendByVertexAlpha) {
    auto* crate = Object("/Crate").GetComponent<MeshRenderer>();
    const Vec2 centre = ScreenOf(Object("/Crate").transform().position());
    // At 1 the material loses its own colour entirely, so the red crate's three channels come out
    // close together. The tolerance of 8 leaves room for the tints of the lights.
    crate->material().SetFloat("_EffectAmount", 1);
    Pixel grey = At(fe->Capture(), centre);
    // Grey under the light's warm and the ambient's cool tint.
    EXPECT_NEAR(grey.r, grey.g, 8);
    EXPECT_NEAR(grey.g, grey.b, 8);
    EXPECT_GT(grey.r, 40) << "grey, not black";
    // Back to full colour, because the fog checks below need a red crate.
    crate->material().SetFloat("_EffectAmount", 0);

    // A fog sheet between the camera and the crate: unlit tint, half its vertices' alpha where the
    // crate is, clear on the left half.
    SceneObject* fog = CreateObject("Fog");
    fog->transform().SetPosition({0, 3, -4});
    // The grid lies flat; turned by 35 - 90 degrees it stands across the view of the camera looking down 35.
    fog->transform().SetEulerAngles({35 - 90, 0, 0});
    Mesh sheet = Mesh::Grid(20, 20, 40, 1);
    // The transparency sits in the vertex colours, one for each vertex; the material's own colours
    // stay opaque.
    std::vector<Color> alpha(sheet.vertices().size(), Color{1, 1, 1, 0.5f});
    for (size_t i = 0; i < sheet.vertices().size(); ++i)
        if (sheet.vertices()[i].x < -0.25f) alpha[i].a = 0;
    sheet.SetColors(alpha);
    // The mesh is moved into the shared pointer, so its colours have to be set before this line
    // and sheet must not be used after it.
    fog->AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<Mesh>(std::move(sheet)));
    auto* fr = fog->AddComponent<MeshRenderer>();
    fr->material().color = Color::White();
    fr->material().SetColor("_TintColor", {1, 1, 0.8f, 1});
    frontend::RgbaImage image = fe->Capture();
    Pixel misted = At(image, centre);
    // For a crate pixel of about (160, 30, 30), half the sheet over half the crate gives red 127 +
    // 80 = 207, green 127 + 15 = 142 and blue 102 + 15 = 117. The limits here and below bracket
    // those values.
    EXPECT_GT(misted.r, 200) << "red under white";
    EXPECT_GT(misted.g, 90) << "half the tint's white over the red";
    EXPECT_LT(misted.g, 170);
    EXPECT_LT(misted.b, misted.g) << "the tint's yellow";
    EXPECT_TRUE(Green(At(image, ScreenOf({-2, 0, 1})))) << "alpha 0 leaves the ground as it was";
}

TEST_F(RenderTest, SharedMeshesDrawInstancedAndUploadOnce) {
    // Twenty columns from x = -10 to 9 and fifteen rows from z = 0 to 14: box 47 stands at x = -3,
    // z = 2.
    for (int i = 0; i < 300; ++i)
        AddBox("Box", {static_cast<float>(i % 20) - 10, 0.2f, static_cast<float>(i / 20)}, {0.9f, 0.7f, 0.1f});
    Frames(1);
    // Read after a frame with the new boxes, so first-time uploads are already counted and the
    // later comparison sees only repeats.
    const uint64_t uploads = fe->scene().meshes().uploads();
    Frames(3);
    // The 300 new boxes, the crate and the ground.
    EXPECT_EQ(fe->stats().meshInstances, 302);
    EXPECT_LE(fe->stats().drawCalls, 6) << "ground, one call for the 301 boxes, the button and its caption";
    EXPECT_EQ(fe->scene().meshes().uploads(), uploads) << "nothing changed, nothing is uploaded";

    // A changed mesh goes up again once; a filter's own copy is a new mesh of its own.
    MeshFilter* filter = Object("/Crate").GetComponent<MeshFilter>();
    // Asking for mesh() rather than the shared mesh gives the crate its own copy, so the other 300
    // boxes keep their colour. The list holds one colour for each vertex.
    filter->mesh().SetColors(std::vector<Color>(filter->mesh().vertices().size(), Color{0.5f, 0.5f, 1, 1}));
    Frames(2);
    // Two frames have run but the count rises by one, so the changed mesh is not sent again on the
    // second.
    EXPECT_EQ(fe->scene().meshes().uploads(), uploads + 1);
    Pixel tinted = At(fe->Capture(), ScreenOf(Object("/Crate").transform().position()));
    EXPECT_GT(tinted.r, 60) << "red x vertex colour (0.5, 0.5, 1)";
    EXPECT_LT(tinted.r, 170);
    EXPECT_LT(tinted.g, 30);
}

TEST_F(RenderTest, OutlinesRingTheObjectInTheirColour) {
    const Vec2 centre = ScreenOf(Object("/Crate").transform().position());
    auto* outline = Object("/Crate").AddComponent<Outline>();
    outline->width = 12;  // reference pixels: 6 on this window
    outline->color = {1, 1, 0, 1};
    outline->highlightColor = {0, 1, 1, 1};
    // Captures a new frame on each call, so it sees the outline's current settings. Returns the
    // ring's width in pixels along the row through the crate's centre, and whether the pixel just
    // past it is ground. The checks for x above 0 stop the walk before it leaves the image, where
    // At would report a failure.
    auto ringColour = [&](auto isRing) {
        frontend::RgbaImage image = fe->Capture();
        // Walk left from the centre: red, then the ring, then ground.
        int x = static_cast<int>(centre.x);
        while (x > 0 && Red(At(image, {static_cast<float>(x), centre.y}))) --x;
        int ring = 0;
        while (x > 0 && isRing(At(image, {static_cast<float>(x), centre.y}))) --x, ++ring;
        return std::pair{ring, Green(At(image, {static_cast<float>(x), centre.y}))};
    };
    auto [ring, thenGround] = ringColour([](Pixel p) { return p.r > 180 && p.g > 180 && p.b < 80; });
    // Six pixels are expected; the range from 4 to 9 allows for blended edges and for rounding
    // where the crate's side falls.
    EXPECT_GE(ring, 4);
    EXPECT_LE(ring, 9);
    EXPECT_TRUE(thenGround);
    outline->highlighted = true;
    EXPECT_GE(ringColour([](Pixel p) { return p.r < 80 && p.g > 180 && p.b > 180; }).first, 4);
    outline->SetEnabled(false);
    // Without an outline the first pixel past the crate's red is already something else, so the
    // count is 0.
    EXPECT_EQ(ringColour([](Pixel p) { return p.r < 80 && p.g > 180 && p.b > 180; }).first, 0);
}

TEST_F(RenderTest, ParticlesFlyWhilePlayingAndClearStopAndVanish) {
    SceneObject* fx = CreateObject("Sparks");
    fx->transform().SetPosition({-1.2f, 1, -1});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->emissionRate = 120;
    // Longer than the half second run below, so no particle has died by the first count and it
    // reflects the emission rate alone.
    ps->startLifetime = 1;
    ps->startSpeed = 1;
    ps->startSize = 0.4f;
    ps->startColor = {1, 0, 1, 1};
    ps->Play();
    // Steps through the image four bytes at a time, one pixel each, and adds 1 for each pixel that
    // is strong in red and blue and weak in green.
    auto magentaPixels = [&] {
        frontend::RgbaImage image = fe->Capture();
        int n = 0;
        for (size_t i = 0; i < image.pixels.size(); i += 4)
            n += image.pixels[i] > 150 && image.pixels[i + 1] < 90 && image.pixels[i + 2] > 150;
        return n;
    };
    // Fifteen frames of a thirtieth of a second at 120 per second make about 60 particles, which
    // the limits of 40 and 70 surround.
    Frames(15);
    EXPECT_GT(fe->particles().count(), 40u);
    EXPECT_LT(fe->particles().count(), 70u) << "120 per second for half a second";
    EXPECT_GT(magentaPixels(), 50);
    EXPECT_GT(fe->stats().particles, 40);

    // Clearing removes the live particles but leaves the system playing, so the next frame emits
    // again: 120 / 30 = 4, within the limit of 5.
    ps->Clear();
    Frames(1);
    EXPECT_LE(fe->particles().count(), 5u) << "cleared; only this frame's new ones";
    ps->Stop();
    // Forty frames are about 1.33 seconds, longer than the one second lifetime, so even a particle
    // emitted just before Stop has died.
    Frames(40);
    EXPECT_EQ(fe->particles().count(), 0u) << "stopped systems emit nothing and their particles die";
    EXPECT_EQ(magentaPixels(), 0);
}

TEST_F(RenderTest, WorldSpaceLabelsFloatAboveObjectsAtTheirOnScreenSize) {
    SceneObject* canvas = CreateObject("Nameplate");
    canvas->AddComponent<Canvas>()->SetRenderMode(CanvasMode::WorldSpace);
    canvas->transform().SetPosition({0, 2.9f, 0});
    // Tilted by the same 35 degrees as the camera looks down, so the label faces it squarely.
    canvas->transform().SetEulerAngles({35, 0, 0});
    canvas->transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 100 canvas units per world unit
    // At a scale of 0.01 this is 3 x 1 world units, which is where the 1.5 either side in the
    // width check comes from.
    canvas->AddComponent<RectTransform>()->SetSizeDelta({300, 100});
    SceneObject* text = CreateObject("Name", canvas);
    auto* rt = text->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the label's rectangle over the
    // whole canvas.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    auto* label = text->AddComponent<Label>();
    label->text = "THIEF";
    label->fontSize = 60;
    label->color = Color::White();
    Frames(1);
    frontend::RgbaImage image = fe->Capture();
    const Vec2 at = ScreenOf({0, 2.9f, 0});
    int white = 0;
    float minX = 1e9f, maxX = -1e9f;
    // Searches 241 x 81 pixels round the projected centre. The whole area has to lie inside the
    // window, as At fails the test for a point beyond it.
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -120; dx <= 120; ++dx)
            if (White(At(image, {at.x + dx, at.y + dy}))) {
                ++white;
                minX = std::min(minX, at.x + dx), maxX = std::max(maxX, at.x + dx);
            }
    EXPECT_GT(white, 100);
    EXPECT_NEAR((minX + maxX) / 2, at.x, 8) << "centred on the canvas";
    EXPECT_LT(maxX - minX, ScreenOf({1.5f, 2.9f, 0}).x - ScreenOf({-1.5f, 2.9f, 0}).x)
        << "inside its rectangle, three units wide";
}

TEST_F(RenderTest, PausedFrameIsDimmedUnderANotice) {
    // Taken before pausing, as the reference for the dimmed sky.
    const Pixel sky = At(fe->Capture(), {270, 950});
    world->SetPaused(true);
    fe->DrawPaused();
    frontend::RgbaImage image = fe->Capture();
    const Pixel dim = At(image, {270, 950});
    // The sky's blue is 240, so it has to drop below 144.
    EXPECT_LT(dim.b, sky.b * 0.6) << "darkened";
    int white = 0;
    // A band 340 pixels wide and 130 high round the middle of the window, in screen points; White
    // adds 1 for each match.
    for (int y = 430; y < 560; ++y)
        for (int x = 100; x < 440; ++x) white += White(At(image, {static_cast<float>(x), static_cast<float>(y)}));
    EXPECT_GT(white, 300) << "the notice's text across the middle";
}

TEST_F(RenderTest, WhileSavingFailsABannerAcrossTheTopSaysSo) {
    // Samples 53 points, x = 5 to 525 in steps of 10, one row below the top of the image. The
    // check for more than 45 tolerates a few that miss.
    auto redStrip = [](const frontend::RgbaImage& image) {
        int red = 0;
        for (int x = 5; x < 535; x += 10) {
            const Pixel p = At(image, {static_cast<float>(x), 958});
            red += p.r > 100 && p.g < 60 && p.b < 60;
        }
        return red;
    };
    auto whiteText = [](const frontend::RgbaImage& image) {
        int white = 0;
        for (int y = 900; y < 960; ++y)
            for (int x = 100; x < 440; ++x) white += White(At(image, {static_cast<float>(x), static_cast<float>(y)}));
        return white;
    };
    EXPECT_EQ(redStrip(fe->Capture()), 0) << "no banner while saving works";

    const auto dir = std::filesystem::temp_directory_path() / "ip-render-save-banner";
    // Clears what an interrupted earlier run may have left, so the store starts from an empty
    // place.
    std::filesystem::remove_all(dir);
    test::FaultVfs vfs;
    ASSERT_TRUE(world->store().Open((dir / "store.db").string()));
    // Set after the store has opened, so opening succeeds and it is the later save that fails.
    vfs.writeError = SQLITE_FULL;
    engine::LogCapture quiet;
    world->store().SetInt("cash", 5);
    // The save is attempted during a frame, so the failure can be read only after this one.
    Frames(1);
    ASSERT_EQ(world->store().SaveFailure(), "disk full");
    const frontend::RgbaImage full = fe->Capture();
    EXPECT_GT(redStrip(full), 45) << "a red strip across the top";
    EXPECT_GT(whiteText(full), 200) << "\"Cannot save: disk full\" on it";
    const Pixel below = At(full, {270, 700});
    EXPECT_FALSE(below.r > 100 && below.g < 60 && below.b < 60) << "the game stays visible below";

    // The value is not set again: one frame without the fault is enough for the store to drop its
    // failure and for the banner to go.
    vfs.writeError = SQLITE_OK;
    Frames(1);
    EXPECT_EQ(world->store().SaveFailure(), "");
    EXPECT_EQ(redStrip(fe->Capture()), 0) << "gone once saving works again";
    // The store is closed before its folder is deleted and before vfs goes out of scope at the end
    // of the test.
    world->store().Close();
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, ScreenshotsArePngFilesOfTheWindowSize) {
    const auto path = std::filesystem::temp_directory_path() / "ip-render-test.png";
    std::string error;
    ASSERT_TRUE(fe->Screenshot(path.string(), error)) << error;
    // The extra parentheses keep the preprocessor from splitting the pair at its comma into two
    // macro arguments.
    EXPECT_EQ(test::PngSize(path), (std::pair{540, 960}));
    std::filesystem::remove(path);

    // The missing folder is not created; the call returns false and the message names the path.
    EXPECT_FALSE(fe->Screenshot("/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("cannot write /nonexistent-folder/x.png"), std::string::npos) << error;
}

}  // namespace
