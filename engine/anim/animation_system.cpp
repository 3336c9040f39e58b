/*
 * Loads the clip and controller tables once at construction, then advances the registered
 * animators and timelines each time Step runs. Both kinds sit in rosters sorted by instance id,
 * which fixes the order of the step. The stepping_ flag, read through HeldFrame, lets a play or
 * fade begun during the step wait for the next frame.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/timeline.h"
#include "engine/time/time.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr const char* kFile = "config/animations.json";

// Only reports: a faulty clip stays in the table. The negated comparison also catches a NaN
// length.
void CheckClip(const AnimationClip& clip) {
    if (!(clip.length > 0)) log::Error(kFile, ": clip \"", clip.name, "\" needs a length above 0 (it ends at once)");
    for (const AnimationEvent& e : clip.events)
        if (e.time < 0 || e.time > 1)
            log::Error(kFile, ": clip \"", clip.name, "\": event \"", e.name, "\" at ", e.time,
                       " lies outside 0..1 (normalised time)");
}

}  // namespace

// Binary search by id keeps the list sorted, and adding a member twice leaves one entry.
template <class T>
void AnimationSystem::Roster<T>::Add(T& c) {
    int id = c.GetInstanceID();
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, int i) { return e.id < i; });
    if (it == entries_.end() || it->id != id) entries_.insert(it, Entry{id, Ref<T>(c)});
}

// Removing a member that is not listed does nothing.
template <class T>
void AnimationSystem::Roster<T>::Remove(const T& c) {
    int id = c.GetInstanceID();
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, int i) { return e.id < i; });
    if (it != entries_.end() && it->id == id) entries_.erase(it);
}

template <class T>
template <class F>
void AnimationSystem::Roster<T>::ForEachLive(F&& step) const {
    // A snapshot: members may join or leave from inside the callbacks they fire.
    std::vector<Entry> snapshot = entries_;
    // Each member is checked just before its turn, so one destroyed or disabled by an earlier
    // callback is skipped. One that joins meanwhile is first stepped on the next call.
    for (const Entry& e : snapshot)
        if (T* c = e.ref.get(); c && c->IsActiveAndEnabled()) step(*c);
}

AnimationSystem::AnimationSystem(const TimeState& time, SceneManager& scenes) : time_(time) {
    const Value* file = LoadAssetFile(scenes, kFile);
    // Without the file both tables start empty and can still be filled from code.
    if (!file) return;
    clips_.AddFrom(file->Get("clips"), kFile);
    for (const std::string& name : clips_.Names()) CheckClip(*clips_.Find(name));
    // Controllers come after the clips because their motions refer to clips by name.
    controllers_.AddFrom(file->Get("controllers"), kFile);
}

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Add(Animator& animator) { animators_.Add(animator); }
void AnimationSystem::Remove(const Animator& animator) { animators_.Remove(animator); }
void AnimationSystem::Add(Timeline& timeline) { timelines_.Add(timeline); }
void AnimationSystem::Remove(const Timeline& timeline) { timelines_.Remove(timeline); }

int64_t AnimationSystem::HeldFrame() const { return stepping_ ? time_.frameCount : -1; }

void AnimationSystem::Step() {
    // Without the flag, a clip started by one animator's event on a later animator would advance
    // in this same step, while one started on an earlier animator would not.
    stepping_ = true;
    const float dt = time_.deltaTime;
    animators_.ForEachLive([dt](Animator& a) { a.Advance(dt); });
    timelines_.ForEachLive([dt](Timeline& t) { t.Advance(dt); });
    stepping_ = false;
}

}  // namespace engine
