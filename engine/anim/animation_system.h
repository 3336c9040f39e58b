// AnimationSystem: the clip and controller tables, and the animation step (World step 8).
//
// The tables are read from config/animations.json of the data folder when the World starts (see
// animation_clip.h for the format) and can be filled from code. Animators and timelines join the step while
// they are enabled and active; the step advances them in creation order on scaled time, animators first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"

namespace engine {

class Animator;
class SceneManager;
class Timeline;
struct TimeState;

class AnimationSystem {
public:
    AnimationSystem(const TimeState& time, SceneManager& scenes);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    AssetTable<AnimationClip>& clips() { return clips_; }
    AssetTable<BlendController>& controllers() { return controllers_; }

    /// Step 8: animators, then timelines.
    void Step();
    /// For plays and fades begun now: the frame whose step must not advance them yet (the current one while
    /// the step runs, so that what an event starts begins next frame), else -1.
    int64_t HeldFrame() const;

    void Add(Animator& animator);
    void Remove(const Animator& animator);
    void Add(Timeline& timeline);
    void Remove(const Timeline& timeline);

private:
    // Members of the step, kept in creation order (instance ids only grow).
    template <class T>
    class Roster {
    public:
        void Add(T& c);
        void Remove(const T& c);
        template <class F>
        void ForEachLive(F&& step) const;

    private:
        struct Entry {
            int id;
            Ref<T> ref;
        };
        std::vector<Entry> entries_;
    };

    const TimeState& time_;
    AssetTable<AnimationClip> clips_;
    AssetTable<BlendController> controllers_;
    Roster<Animator> animators_;
    Roster<Timeline> timelines_;
    bool stepping_ = false;
};

}  // namespace engine
