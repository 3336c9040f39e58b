// ScreenSizedPlate: keeps a world-space plate (the labels and bars above a character or a ship) one size on
// the screen, however far the camera is and however its parent is scaled, so every plate of the game reads
// alike: one canvas unit covers `pixelsPerUnit` pixels of the 1920-pixel-tall reference screen (scaled with
// the window like the HUD). It sets its object's scale after the camera has moved; placement and turning
// are left to the object's data and to LookAtCamera.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class ScreenSizedPlate : public engine::Component {
public:
    static constexpr float kReferenceHeight = 1920;  ///< pixels

    static void Reflect(engine::ClassBuilder<ScreenSizedPlate>& c);

    float pixelsPerUnit = 0.96f;  ///< reference pixels per canvas unit, > 0

    void OnLateUpdate() override;
};
