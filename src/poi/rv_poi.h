// RvPoi: the port's bonus station. Standing in it runs its main task; each completion shows its offer, whose
// button asks for a rewarded video that pays kReward cash units (the coins fly to the counter). The officer
// walking off hides the offer; a new visit runs the task again.
#pragma once

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "src/poi/poi_base.h"

class RvPoi : public PoiBase {
public:
    static constexpr int kReward = 50;           ///< cash units per video
    static constexpr int kShownCashFactor = 10;  ///< the reward as shown: units x the display multiple

    static void Reflect(engine::ClassBuilder<RvPoi>& c);

    engine::Ref<engine::SceneObject> canvasObj;  ///< the offer (a screen-space canvas)
    engine::Ref<engine::Button> button;          ///< its button

    void OnStart() override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCompleteTask() override;

    /// The offer's button: the rewarded video.
    void OnButtonClicked();
    /// The video's reward.
    void OnRvDone();
};
