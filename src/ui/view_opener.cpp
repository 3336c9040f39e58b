/*
 * Asks the HUD to show the referenced canvas group when Open is called; without a HUD or a view it
 * logs a warning and stops.
 */
#include "src/ui/view_opener.h"

#include "engine/util/log.h"
#include "src/ui/hud.h"

void ViewOpener::Reflect(engine::ClassBuilder<ViewOpener>& c) {
    c.Field("view", &ViewOpener::view).Method("Open", &ViewOpener::Open);
}
ENGINE_REGISTER(ViewOpener, "ViewOpener");

void ViewOpener::Open() {
    Hud* hud = Hud::Instance();
    if (!hud || !view) {
        engine::log::Warning(object().Path(), ": no HUD or no view to open");
        return;
    }
    hud->EnableViewCanvasGroup(view.get(), true, false, nullptr);
}
