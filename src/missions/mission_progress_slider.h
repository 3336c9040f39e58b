// MissionProgressSlider: an area's crime-rate record as a slider (0 to the record's maximum) under a title:
// the area's name ("Village", "Town", "Fort" for Area1 to Area3, matched without regard to case) and a level
// word on a coloured ground: "High" at 60 or more (on lowCrimeColor), "Low" at 20 or less (on highCrimeColor),
// "Med" between (on midCrimeColor). The HUD captions it "Safety": the record rises as crime falls. At 100 or
// more the slider pulses for attention.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "src/save/area_progress.h"

class MissionProgressSlider : public engine::Component {
public:
    static constexpr float kValueTweenTime = 0.5f;  ///< s
    static constexpr float kColourTweenTime = 0.5f;  ///< s
    static constexpr float kHighFrom = 60;           ///< this and above: "High"
    static constexpr float kLowUpTo = 20;            ///< this and below: "Low"
    static constexpr float kAttentionFrom = 100;
    static constexpr float kAttentionScale = 1.08f;
    static constexpr float kAttentionPulseTime = 0.5f;  ///< s, one way

    static void Reflect(engine::ClassBuilder<MissionProgressSlider>& c);

    engine::Ref<engine::Slider> prog;  ///< found among the children when not set
    AreaProgress areaProgress;         ///< the record shown
    engine::Ref<engine::Image> titleBgImg;
    engine::Ref<engine::Label> titleCrLabel;
    engine::Ref<engine::Label> titleAreaLabel;
    engine::Color highCrimeColor{0.9f, 0.25f, 0.25f, 1};
    engine::Color midCrimeColor{0.95f, 0.6f, 0.2f, 1};
    engine::Color lowCrimeColor{0.25f, 0.75f, 0.4f, 1};

    void OnStart() override;

    /// Shows `ap`; a negative progress is set to 0 in the record itself.
    void Init(AreaProgress& ap, bool initAtStart);

    /// The area's name for a record's area id ("area1" or "Area1": "Village"); empty for other ids.
    static const char* AreaTitle(const std::string& areaId);

private:
    engine::TweenHandle attention_;
};
