/*
 * Answers size queries from the current UiSystem, or with the defaults when there is none, and
 * hands accepted sizes to it.
 */
#include "engine/ui/screen.h"

#include "engine/core/current.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"

namespace engine {

int Screen::width() {
    UiSystem* ui = Current<UiSystem>::GetOrNull();
    return ui ? static_cast<int>(ui->screenSize().x) : kDefaultWidth;
}

int Screen::height() {
    UiSystem* ui = Current<UiSystem>::GetOrNull();
    return ui ? static_cast<int>(ui->screenSize().y) : kDefaultHeight;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        log::Error("Screen::SetSize: refused ", width, " x ", height, " pixels");
        return;
    }
    // Unlike the getters, setting has no default to fall back on.
    Current<UiSystem>::Get().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace engine
