// CurrencyPanelUi: one HUD counter of a currency (built by PlayerCarryMultiple.InitUi and PlayerCarry): the
// label showing the amount and the currency's icon. It has no behaviour of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

class CurrencyPanelUi : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<CurrencyPanelUi>& c);

    engine::Ref<engine::Label> amountText;
    engine::Ref<engine::Image> image;
};
