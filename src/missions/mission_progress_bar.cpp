/*
 * Turns a list of missions into one segmented bar through a single scale, pxPerProgress, which
 * Init computes and Refresh reuses. Init copies the missions into the segments, sums their maxima
 * and sets fills and pins at once; Refresh takes newer copies, animates the fills and writes the
 * labels. Init has to come first, and again when a maximum or the parent's width changes, because
 * Refresh neither recomputes the scale nor moves a pin.
 */
#include "src/missions/mission_progress_bar.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"

void ProgSliderComponent::Reflect(engine::RecordBuilder<ProgSliderComponent>& r) {
    r.Field("sliderImg", &ProgSliderComponent::sliderImg)
        .Field("pin", &ProgSliderComponent::pin)
        .Field("label", &ProgSliderComponent::label)
        .Field("missionData", &ProgSliderComponent::missionData);
}

void MissionProgressBar::Reflect(engine::ClassBuilder<MissionProgressBar>& c) {
    c.Field("maxSliders", &MissionProgressBar::maxSliders)
        .Field("maxSlidersWidth", &MissionProgressBar::maxSlidersWidth)
        .Field("sliderParent", &MissionProgressBar::sliderParent)
        .Field("sliderComponents", &MissionProgressBar::sliderComponents)
        .Field("totalProgress", &MissionProgressBar::totalProgress)
        .Field("pxPerProgress", &MissionProgressBar::pxPerProgress)
        .Field("totalWith", &MissionProgressBar::totalWith);
}
ENGINE_REGISTER(MissionProgressBar, "MissionProgressBar");

void MissionProgressBar::ReadWidth() {
    if (sliderParent) maxSlidersWidth = static_cast<int>(sliderParent->rect().width);
}

void MissionProgressBar::OnStart() {
    ReadWidth();
    const engine::SceneObject* parent = sliderParent ? &sliderParent->object() : nullptr;
    // Without a parent, or with one that has no children, maxSliders keeps its configured value;
    // the check also keeps front() off an empty list.
    if (parent && !parent->children().empty()) maxSliders = static_cast<int>(parent->children().front()->children().size());
}

void MissionProgressBar::Init(const std::vector<GameMissionData>& missions) {
    ReadWidth();
    totalProgress = 0;
    for (size_t i = 0; i < sliderComponents.size(); ++i) {
        ProgSliderComponent& segment = sliderComponents[i];
        // Segments past the end of the list get a default record, so nothing of an earlier list
        // stays in them.
        segment.missionData = i < missions.size() ? missions[i] : GameMissionData{};
        if (segment.pin) segment.pin->object().SetActive(i < missions.size() && missions[i].maxProgress != 0);
    }
    // With a width of 600 and maxima of 10, 20 and 30 the total is 60 and the scale 10 units per
    // point: the pins land at 100, 300 and 600, and a progress of 5 in the first mission makes its
    // fill 50 wide.
    for (const GameMissionData& m : missions) totalProgress += m.maxProgress;
    // Without maxima there is nothing to scale by: the bar lies flat, and Refresh says why.
    pxPerProgress = totalProgress > 0 ? static_cast<float>(maxSlidersWidth) / static_cast<float>(totalProgress) : 0;
    totalWith = 0;
    for (ProgSliderComponent& segment : sliderComponents) {
        const float width = pxPerProgress * static_cast<float>(segment.missionData.maxProgress);
        if (segment.sliderImg) {
            engine::Vec2 size = segment.sliderImg->sizeDelta();
            size.x = pxPerProgress * static_cast<float>(segment.missionData.currentProgress);
            segment.sliderImg->SetSizeDelta(size);
        }
        if (segment.pin) {
            engine::Vec2 at = segment.pin->anchoredPosition();
            at.x = totalWith + width;
            segment.pin->SetAnchoredPosition(at);
        }
        totalWith += width;
    }
}

void MissionProgressBar::Refresh(const std::vector<GameMissionData>& missions) {
    // A zero scale is reported but does not stop the refresh: the fills go to width 0 while the
    // labels still show the real numbers.
    if (pxPerProgress == 0) engine::log::Error(kNotInitialisedError);
    for (size_t i = 0; i < sliderComponents.size(); ++i) {
        ProgSliderComponent& segment = sliderComponents[i];
        // A list shorter than the bar leaves the remaining segments on the record they already
        // hold, unlike Init, which resets them.
        if (i < missions.size()) segment.missionData = missions[i];
        const GameMissionData& m = segment.missionData;
        if (engine::RectTransform* fill = segment.sliderImg.get()) {
            engine::Vec2 size = fill->sizeDelta();
            size.x = pxPerProgress * static_cast<float>(m.currentProgress);
            engine::tween::To(*fill, &engine::RectTransform::sizeDelta, &engine::RectTransform::SetSizeDelta, size,
                              kRefreshTime);
        }
        if (segment.label) segment.label->text = std::to_string(m.currentProgress) + "/" + std::to_string(m.maxProgress);
    }
}
