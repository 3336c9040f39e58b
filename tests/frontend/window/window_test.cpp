// The window's life: losing focus or minimising pauses the world until the window is back (automation's
// own pause stays), closing asks to quit, F11 toggles fullscreen, and a resized window re-lays out the UI
// to its new pixels.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "support/frontend_fixture.h"

namespace {

// Input goes in as SDL events and comes out as state. Send and the F11 helper only queue an event,
// so nothing changes until PumpEvents drains the queue. After that the tests read the world's
// pause flag, the window, the engine's Screen size or the notices that PauseWatcher collected. The
// fixture loads a scene, adds the watcher and runs one frame, so each test starts from a running
// world.
class PauseWatcher : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PauseWatcher>&) {}
    void OnAppPause(bool paused) override { notices.push_back(paused); }
    std::vector<bool> notices;
};
ENGINE_REGISTER(PauseWatcher, "WindowTestPauseWatcher");

class WindowTest : public test::FrontendTest {
protected:
    // The base set-up may skip or fail, and either ends only the function it happens in. Without
    // the check on return, the lines below would go on to use a world that may not exist.
    void SetUp() override {
        test::FrontendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Load("Fixture_Render");
        watcher = engine::CreateObject("Watcher")->AddComponent<PauseWatcher>();
        Frames(1);
    }
    // SDL_PushEvent returns 1 only when the event was queued, so the check also catches an event
    // that a filter dropped (0). A failed ASSERT leaves this helper but not the calling test.
    void Send(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(fe->window().sdl());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    int64_t Frame() { return world->time().frameCount; }

    PauseWatcher* watcher = nullptr;
};

TEST_F(WindowTest, FocusLossAndMinimisingPauseUntilTheWindowIsBack) {
    Send(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(fe->PumpEvents());
    EXPECT_TRUE(world->paused());
    EXPECT_TRUE(fe->pausedByWindow());
    EXPECT_EQ(watcher->notices, (std::vector<bool>{true}));
    const int64_t frozen = Frame();
    const double clock = world->time().unscaledTime;
    Frames(5);
    EXPECT_EQ(Frame(), frozen) << "no frame runs while paused";
    EXPECT_EQ(world->time().unscaledTime, clock);

    // The window is now both unfocused and minimised. Regained focus removes one reason and the
    // restore the other, and only then does the world run. The notices still hold one true and one
    // false: the second reason sends no second notice.
    Send(SDL_WINDOWEVENT_MINIMIZED);
    Send(SDL_WINDOWEVENT_FOCUS_GAINED);
    fe->PumpEvents();
    EXPECT_TRUE(world->paused()) << "focused but still minimised";
    Send(SDL_WINDOWEVENT_RESTORED);
    fe->PumpEvents();
    EXPECT_FALSE(world->paused());
    EXPECT_EQ(watcher->notices, (std::vector<bool>{true, false}));
    Frames(1);
    // The five frames asked for during the pause are not made up afterwards.
    EXPECT_EQ(Frame(), frozen + 1);

    // Automation's pause is not the window's to lift, and the window's pause policy can be switched off.
    world->SetPaused(true);
    Send(SDL_WINDOWEVENT_FOCUS_LOST);
    Send(SDL_WINDOWEVENT_FOCUS_GAINED);
    fe->PumpEvents();
    EXPECT_TRUE(world->paused());
    world->SetPaused(false);
    Send(SDL_WINDOWEVENT_FOCUS_LOST);
    fe->PumpEvents({.input = false, .pauseOnFocusLoss = false});
    EXPECT_FALSE(world->paused());
}

TEST_F(WindowTest, ClosingTheWindowAsksToQuit) {
    EXPECT_TRUE(fe->PumpEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(fe->PumpEvents());
    // No new event is queued before this call, so the answer must come from remembered state.
    EXPECT_FALSE(fe->PumpEvents()) << "and stays asked";
}

TEST_F(WindowTest, F11TogglesFullscreenAndIsNotGameInput) {
    auto f11 = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
    };
    f11(SDL_KEYDOWN);
    f11(SDL_KEYUP);
    // Press and release arrive in one pump. If the release toggled as well, the window would be
    // back out of fullscreen here.
    fe->PumpEvents();
    EXPECT_TRUE(fe->window().fullscreen());
    Frames(1);
    EXPECT_FALSE(world->input().GetKeyDown("F11")) << "the window's own key";
    f11(SDL_KEYDOWN);
    fe->PumpEvents();
    EXPECT_FALSE(fe->window().fullscreen());
}

TEST_F(WindowTest, ResizingRelaysTheUiOutInTheNewPixels) {
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
    // The new size keeps the 9:16 shape of 540 x 960, so only the scale of the layout changes.
    SDL_SetWindowSize(fe->window().sdl(), 360, 640);
    fe->PumpEvents();
    ASSERT_EQ(fe->window().drawableWidth(), 360) << "the driver resized the window";
    EXPECT_EQ(engine::Screen::width(), 360);
    EXPECT_EQ(engine::Screen::height(), 640);
    auto* play = world->graph().FindByPath("/Hud/Play", nullptr)->GetComponent<engine::RectTransform>();
    // 360 pixels over the 1080-wide reference is a scale of 1/3, so a width of 560 units becomes
    // about 186.67 pixels.
    EXPECT_FLOAT_EQ(play->ScreenRect().width, 560.0f / 3) << "a third of the 1080-wide reference";
    frontend::RgbaImage image = fe->Capture();
    EXPECT_EQ(image.width, 360);
    EXPECT_EQ(image.height, 640);
}

}  // namespace
