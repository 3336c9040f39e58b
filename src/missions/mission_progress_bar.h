// MissionProgressBar: an area's missions as one bar of segments, each as wide as its mission's maximum is a
// share of all maxima. A segment (ProgSliderComponent) fills to its mission's progress, a pin marks its end
// and a label reads "current/max". The usable width is sliderParent's; the segments are sliderParent's first
// child's children (maxSliders). Init lays the bar out at once; Refresh moves the fills there in 0.25 s.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "src/missions/area_mission_data.h"

struct ProgSliderComponent {
    engine::Ref<engine::RectTransform> sliderImg;  ///< its width shows the progress
    engine::Ref<engine::RectTransform> pin;        ///< at the segment's end
    engine::Ref<engine::Label> label;
    GameMissionData missionData;

    static void Reflect(engine::RecordBuilder<ProgSliderComponent>& r);
};

class MissionProgressBar : public engine::Component {
public:
    static constexpr float kRefreshTime = 0.25f;  ///< s
    static constexpr const char* kNotInitialisedError =
        "pxPerProgress == 0f. Init() not executed or component misconfigured!";

    static void Reflect(engine::ClassBuilder<MissionProgressBar>& c);

    int maxSliders = 3;
    int maxSlidersWidth = 600;  ///< interface units
    engine::Ref<engine::RectTransform> sliderParent;
    std::vector<ProgSliderComponent> sliderComponents;
    int totalProgress = 0;
    float pxPerProgress = 0;  ///< interface units per progress point
    float totalWith = 0;      ///< running width while laying out

    void OnStart() override;

    /// Segment i shows mission i; segments without a mission, or with a maximum of 0, hide their pin. Missions
    /// whose maxima add up to 0 leave the bar flat and unscaled, which Refresh then reports.
    void Init(const std::vector<GameMissionData>& missions);
    void Refresh(const std::vector<GameMissionData>& missions);

private:
    void ReadWidth();
};
