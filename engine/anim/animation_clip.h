// Animation assets: clips (a length, a loop flag and named events) and one-parameter blend controllers.
//
// Only timing matters headless: a clip is its length in seconds at speed 1, events at normalised times
// (0 = start, 1 = end) and an optional named end event. Poses are the front end's business. Both kinds live
// in the animation system's tables, read from data/config/animations.json:
//   {"clips": [{"name": "Sword", "length": 0.8, "events": [{"time": 0.35, "name": "Hit"}], "endEvent": ""}],
//    "controllers": [{"name": "Locomotion", "parameter": "Speed",
//                     "motions": [{"threshold": 0, "clip": "Idle"}, {"threshold": 1, "clip": "Run"}]}]}
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset_table.h"

namespace engine {

struct AnimationEvent {
    float time = 0;     ///< normalised, 0..1
    std::string name;
    static void Reflect(RecordBuilder<AnimationEvent>& r);
};

struct AnimationClip {
    static constexpr const char* kAssetKind = "animation clip";
    std::string name;
    float length = 1;   ///< s at speed 1, > 0
    bool loop = false;  ///< wraps at the end instead of stopping; its events and end fire on every pass
    std::vector<AnimationEvent> events;
    std::string endEvent;  ///< name delivered when a pass ends; empty: the end reaches listeners unnamed
    static void Reflect(RecordBuilder<AnimationClip>& r);
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

struct BlendMotion {
    float threshold = 0;  ///< parameter value at which this clip has the full weight
    AnimationClipRef clip;
    static void Reflect(RecordBuilder<BlendMotion>& r);
};

/// Blends clips by one parameter: 0 idle, 0.5 walk, 1 run for the locomotion controllers.
struct BlendController {
    static constexpr const char* kAssetKind = "blend controller";
    std::string name;
    std::string parameter = "Speed";
    std::vector<BlendMotion> motions;  ///< by rising threshold
    /// Weight of each motion at `value`: linear between the two neighbouring thresholds, clamped at the ends.
    std::vector<float> Weights(float value) const;
    static void Reflect(RecordBuilder<BlendController>& r);
};
using BlendControllerRef = std::shared_ptr<const BlendController>;

}  // namespace engine
