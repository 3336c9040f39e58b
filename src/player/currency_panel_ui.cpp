/*
 * Registers the counter and exposes its label and icon by name.
 */
#include "src/player/currency_panel_ui.h"

void CurrencyPanelUi::Reflect(engine::ClassBuilder<CurrencyPanelUi>& c) {
    c.Field("amountText", &CurrencyPanelUi::amountText).Field("image", &CurrencyPanelUi::image);
}
ENGINE_REGISTER(CurrencyPanelUi, "CurrencyPanelUi");
