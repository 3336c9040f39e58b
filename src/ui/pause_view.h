// PauseView: the HUD's pause screen, opened by the back key (Esc, a gamepad's east button) or a gamepad's
// Start while the game view is up. The game waits while it is shown (time scale 0, as in the settings view);
// Resume goes back to the game, Settings opens the settings view (whose Back resumes the game), and Quit asks
// the program to end the session as closing the window does (World::RequestQuit).
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"

class PauseView : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PauseView>& c);

    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> quitButton;

    void OnStart() override;

    /// Shows the pause view over the game; nothing when it is shown already.
    void Open();
    void Resume();
    void Quit();
    /// True while it is the HUD's view.
    bool IsShown() const;
};
