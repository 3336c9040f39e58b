// HudKeys: the keys and gamepad buttons of the HUD, read every frame from the engine's input. It stands with
// CanvasManager on the top floor: it presses the HUD's buttons, the weapon buttons among them.
// - Back (Esc, a gamepad's east button): with a shop open, closes it; with the quest window open, presses its
//   close button; with a dialog or view up, presses its
//   way out, the first of `backButtons` that lies in the shown view and can be clicked (a view without one,
//   such as the death view, stays); with the game view up, opens the pause view.
// - A gamepad's Start: opens the pause view over the game view, or resumes from it; nothing while the quest
//   window is open.
// - A gamepad's left and right shoulder: the HUD's first and second weapon button, as a tap would.
// The stick and the debug key are the front end's and the engine's (input.h, frontend/input_mapper.h).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "src/ui/pause_view.h"

class HudKeys : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<HudKeys>& c);

    std::vector<engine::Ref<engine::Button>> backButtons;  ///< the ways out of the views, one per view
    engine::Ref<PauseView> pauseView;

    void OnUpdate() override;

    void Back();
    void TogglePause();
    /// Taps the HUD's weapon button at `index` (0 first); nothing when there is none.
    void ChooseWeapon(int index);
};
