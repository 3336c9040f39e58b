/*
 * Opens, leaves and recognises the pause screen by way of the Hud, which does the view switch and
 * the time scale. The component must sit on the object that holds the view's CanvasGroup, since
 * Open and IsShown find the view there.
 */
#include "src/ui/pause_view.h"

#include "engine/world/api.h"
#include "engine/ui/canvas_group.h"
#include "engine/util/log.h"
#include "src/ui/hud.h"

void PauseView::Reflect(engine::ClassBuilder<PauseView>& c) {
    c.Field("resumeButton", &PauseView::resumeButton)
        .Field("settingsButton", &PauseView::settingsButton)
        .Field("quitButton", &PauseView::quitButton)
        .Method("Open", &PauseView::Open)
        .Method("Resume", &PauseView::Resume)
        .Method("Quit", &PauseView::Quit);
}
ENGINE_REGISTER(PauseView, "PauseView");

void PauseView::OnStart() {
    if (resumeButton) resumeButton->ReplaceListeners(this, [this] { Resume(); });
    if (quitButton) quitButton->ReplaceListeners(this, [this] { Quit(); });
    if (settingsButton)
        settingsButton->ReplaceListeners(this, [] {
            // Only the view changes here. The time scale stays at the 0 that Open set, so the game
            // keeps waiting under the settings.
            if (Hud* canvas = Hud::Instance())
                canvas->EnableViewCanvasGroup(canvas->View("SettingsView"), false, false, nullptr);
        });
}

bool PauseView::IsShown() const {
    Hud* canvas = Hud::Instance();
    // activeCg changes as soon as a switch begins, so this is true while the view is still fading
    // in.
    return canvas && canvas->activeCg && canvas->activeCg.get() == GetComponent<engine::CanvasGroup>();
}

void PauseView::Open() {
    if (Hud* hud = Hud::Instance(); hud && !IsShown()) hud->PauseIn(GetComponent<engine::CanvasGroup>());
}

void PauseView::Resume() {
    if (Hud* canvas = Hud::Instance()) canvas->ResumeGame();
}

void PauseView::Quit() {
    engine::log::Info("Quit from the pause view");
    engine::World::Current().RequestQuit();
}
