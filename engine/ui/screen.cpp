/*
 * Reads and changes the screen size held by the current World's UI system, so no copy is kept here
 * that could go stale.
 */
#include "engine/ui/screen.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"

namespace engine {

int Screen::width() {
    World* w = World::CurrentOrNull();
    return w ? static_cast<int>(w->ui().screenSize().x) : kDefaultWidth;
}

int Screen::height() {
    World* w = World::CurrentOrNull();
    return w ? static_cast<int>(w->ui().screenSize().y) : kDefaultHeight;
}

void Screen::SetSize(int width, int height) {
    // A refused size leaves the previous one in force, so layout goes on with positive dimensions.
    if (width < 1 || height < 1) {
        log::Error("Screen::SetSize: refused ", width, " x ", height, " pixels");
        return;
    }
    World::Current().ui().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace engine
