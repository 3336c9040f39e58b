/*
 * Shows one area's crime-rate record by setting the slider's range, easing its value to the
 * record's progress and choosing the level word and ground colour from the same number. Init does
 * all of this in one call and keeps a copy of the record, so later changes to the record appear
 * only when Init is called again.
 */
#include "src/missions/mission_progress_slider.h"

#include <algorithm>
#include <cctype>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

void MissionProgressSlider::Reflect(engine::ClassBuilder<MissionProgressSlider>& c) {
    c.Field("prog", &MissionProgressSlider::prog)
        .Field("areaProgress", &MissionProgressSlider::areaProgress)
        .Field("titleBgImg", &MissionProgressSlider::titleBgImg)
        .Field("titleCrLabel", &MissionProgressSlider::titleCrLabel)
        .Field("titleAreaLabel", &MissionProgressSlider::titleAreaLabel)
        .Field("highCrimeColor", &MissionProgressSlider::highCrimeColor)
        .Field("midCrimeColor", &MissionProgressSlider::midCrimeColor)
        .Field("lowCrimeColor", &MissionProgressSlider::lowCrimeColor);
}
ENGINE_REGISTER(MissionProgressSlider, "MissionProgressSlider");

void MissionProgressSlider::OnStart() {
    if (!prog) prog = object().GetComponentInChildren<engine::Slider>(true);
}

const char* MissionProgressSlider::AreaTitle(const std::string& areaId) {
    std::string id = areaId;
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can hold.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (id == "area1") return "Village";
    if (id == "area2") return "Town";
    if (id == "area3") return "Fort";
    return "";
}

void MissionProgressSlider::Init(AreaProgress& ap, bool) {
    // The reference is to the caller's record, so the correction reaches it; the copy is taken
    // afterwards and holds the corrected value too.
    if (ap.currentProgress < 0) ap.currentProgress = 0;
    areaProgress = ap;
    if (!prog) prog = object().GetComponentInChildren<engine::Slider>(true);
    if (engine::Slider* slider = prog.get()) {
        slider->SetMinValue(0);
        slider->SetMaxValue(ap.maxProgress);
        engine::tween::To(*slider, &engine::Slider::value, &engine::Slider::SetValue, ap.currentProgress,
                          kValueTweenTime);
        // The pulse loops without end, so a further Init at this level must not stack a second one
        // on it; the handle check prevents that.
        if (ap.currentProgress >= kAttentionFrom && !attention_.IsActive())
            attention_ = engine::tween::Scale(slider->transform(), kAttentionScale, kAttentionPulseTime)
                             .SetLoops(-1, engine::LoopType::Yoyo)
                             .SetClock(engine::Clock::Unscaled);
    }
    if (const char* title = AreaTitle(ap.areaId); *title && titleAreaLabel) titleAreaLabel->text = title;

    const float p = ap.currentProgress;
    const bool high = p >= kHighFrom, low = p <= kLowUpTo;
    // The colours are named for crime, the word for the record's value, so they run opposite ways:
    // 75 gives "High" on lowCrimeColor, 10 gives "Low" on highCrimeColor and 40 gives "Med" on
    // midCrimeColor.
    const engine::Color ground = high ? lowCrimeColor : low ? highCrimeColor : midCrimeColor;
    if (titleCrLabel) titleCrLabel->text = high ? "High" : low ? "Low" : "Med";
    if (titleBgImg) engine::tween::To(*titleBgImg, &engine::Image::color, ground, kColourTweenTime);
}
