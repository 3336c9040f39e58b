#include "src/ui/pause_view.h"

#include "engine/core/api.h"
#include "engine/ui/canvas_group.h"
#include "engine/util/log.h"
#include "src/ui/canvas_manager.h"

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
            if (CanvasManager* canvas = CanvasManager::Instance())
                canvas->EnableViewCanvasGroup(canvas->View("SettingsView"), false, false, nullptr);
        });
}

bool PauseView::IsShown() const {
    CanvasManager* canvas = CanvasManager::Instance();
    return canvas && canvas->activeCg && canvas->activeCg.get() == GetComponent<engine::CanvasGroup>();
}

void PauseView::Open() {
    CanvasManager* canvas = CanvasManager::Instance();
    auto* view = GetComponent<engine::CanvasGroup>();
    if (!canvas || !view) {
        engine::log::Warning("Pause view: no HUD or view to open");
        return;
    }
    if (!IsShown()) canvas->PauseIn(view);
}

void PauseView::Resume() {
    if (CanvasManager* canvas = CanvasManager::Instance()) canvas->ResumeGame();
}

void PauseView::Quit() {
    engine::log::Info("Quit from the pause view");
    engine::World::Current().RequestQuit();
}
