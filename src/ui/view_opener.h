// ViewOpener: opens one view of the HUD's list when a timed task or a scene binding calls Open, taking control
// from the player while it is shown (the view's own buttons give it back). A minigame gate's main task names
// it, so standing on the gate opens the gate's view instead of travelling at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"

class ViewOpener : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<ViewOpener>& c);

    engine::Ref<engine::CanvasGroup> view;  ///< one of the HUD's views

    void Open();
};
