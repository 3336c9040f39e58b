// GoToArea3Loader: a shortcut bound in scene data: it resets the deposits of the third area's four POIs and
// loads the third area.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class GoToArea3Loader : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<GoToArea3Loader>& c);
    static GoToArea3Loader* Instance();

    void GoToArea3AndResetPOIs();
};
