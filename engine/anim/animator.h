// Animator: the layered animation mixer of one object, as timing only (no poses).
//
// Layers are numbered from 0 and made on first use (at most kMaxLayers). Each has a weight (layer 0 starts at
// 1, the others at 0), an optional avatar mask name (recorded for the front end) and one current state: a
// clip play or a blend controller. Playing on a layer whose weight is (or is fading to) 0 fades the layer in
// to 1 over the fade-in; otherwise the fade-in is only recorded.
//
// Timing, in the animation step (World step 8) on scaled time: a clip play advances by frame time x speed,
// so its normalised time is elapsed x speed / length. Events fire once each when their threshold is
// crossed, in time order: the clip's own events and the callbacks added to the play (ClipPlay::At), then at
// the end the clip's end event and the play's end callbacks. A non-looping clip then stops (IsPlaying is
// false inside its end callbacks already); a looping one starts its next pass and fires everything again.
// Every Play drops the callbacks of the layer's previous play; a restart also starts the time and the clip
// events anew, so nothing pending from the old play fires. A play, fade or restart made during the
// animation step (from an event) first advances in the next frame's step; one made earlier in the frame
// advances in that frame's step. Disabled or inactive animators do not advance at all (their fades wait
// too), and time scale 0 freezes them.
//
// Clip events reach `clipEvents` listeners and, with `sendEventsAsCalls`, named calls on the object
// (CallNamed with the event name). Callbacks may play, stop, fade, disable or destroy freely: the step
// re-checks the play after every callback.
//
// State-machine parameters (bools, floats, integers, triggers) are only stored; there are no states. A
// trigger stays set until ResetTrigger.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace engine {

class Animator;

/// What a clip event listener receives. Valid during the call only.
struct ClipEvent {
    const AnimationClip& clip;
    const std::string& name;  ///< the event's name; at the end, the clip's end event (may be empty)
    int layer;
    bool atEnd;
};

/// One Play call's handle, for adding callbacks to that play. Stale once the layer plays something else.
class ClipPlay {
public:
    ClipPlay() = default;
    /// Calls `callback` when this play crosses `normalizedTime` (0..1). A time the play has already passed
    /// waits for the next pass (looping clips only). With an owner, the callback dies with it.
    ClipPlay& At(float normalizedTime, std::function<void()> callback, const Object* owner = nullptr);
    /// Calls `callback` at the end of this play (each pass of a looping clip).
    ClipPlay& OnEnd(std::function<void()> callback, const Object* owner = nullptr);
    /// The animator lives and the layer is still running this play.
    bool IsPlaying() const;

private:
    friend class Animator;
    ClipPlay(Animator& animator, int layer, uint64_t serial);
    Ref<Animator> animator_;
    int layer_ = -1;
    uint64_t serial_ = 0;
};

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0;  ///< bools and triggers: 1 set, 0 clear
    static void Reflect(RecordBuilder<AnimatorParameter>& r);
};

/// A layer as scene data and automation see it. Only weight and mask are read back; the rest reports.
struct AnimatorLayerState {
    float weight = 0;
    std::string mask;
    std::string state;  ///< name of the playing clip or controller; empty when none
    float normalizedTime = 0;
    float fadeIn = 0;  ///< s, of the last Play
    bool playing = false;
    static void Reflect(RecordBuilder<AnimatorLayerState>& r);
};

class Animator : public Component {
public:
    static constexpr int kMaxLayers = 16;
    static void Reflect(ClassBuilder<Animator>& c);

    void OnEnable() override;
    void OnDisable() override;

    /// Plays `clip` on `layer`. Without `restart`, a clip that is already playing there keeps its time.
    ClipPlay Play(const AnimationClipRef& clip, int layer = 0, float fadeIn = 0, bool restart = true,
                  float speed = 1);
    /// Plays a blend controller on `layer`; its parameter keeps the layer's last value.
    void PlayController(const BlendControllerRef& controller, int layer = 0, float fadeIn = 0);
    /// Stops the layer's state and drops its pending callbacks.
    void Stop(int layer);
    bool IsPlaying(const AnimationClipRef& clip, int layer = 0) const;
    /// The clip of the layer's state (playing or ended); null for none or a controller.
    const AnimationClip* CurrentClip(int layer) const;
    const BlendController* CurrentController(int layer) const;
    /// Passes completed plus the fraction of the current one; 1 once a non-looping clip has ended.
    float NormalizedTime(int layer) const;

    /// The blend controller parameter of a layer (the `Speed` of the locomotion controllers).
    void SetBlendParameter(int layer, float value);
    float BlendParameter(int layer) const;
    /// Weight of each motion of the layer's controller at its parameter; empty without a controller.
    std::vector<float> BlendWeights(int layer) const;

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    float LayerWeight(int layer) const;
    /// Sets the weight at once and ends a running fade.
    void SetLayerWeight(int layer, float weight);
    /// Linear fade from the current weight to `target` over `duration` s of scaled time (<= 0: at once).
    void FadeLayerWeight(int layer, float target, float duration);
    void SetLayerMask(int layer, std::string mask);
    const std::string& LayerMask(int layer) const;

    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    /// Unknown names read as 0 / false.
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    bool GetTrigger(const std::string& name) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

    std::vector<AnimatorLayerState> LayerStates() const;
    void SetLayerStates(const std::vector<AnimatorLayerState>& layers);

    Event<const ClipEvent&> clipEvents;
    bool sendEventsAsCalls = false;  ///< also CallNamed(object, event name) for each clip event

    /// The animation step: advances every layer by `dt` s of scaled time and fires what is due.
    void Advance(float dt);

private:
    friend class ClipPlay;
    struct Pending {
        float time = 0;
        bool fromClip = false;           // a clip event (name) or a play callback (callback, owner)
        std::string name;
        std::function<void()> callback;
        Handle owner;
        bool owned = false;
        bool fired = false;
    };
    struct Callback {
        std::function<void()> call;
        Handle owner;
        bool owned = false;
    };
    struct Fade {
        bool active = false;
        float from = 0, target = 0, duration = 0, elapsed = 0;
        int64_t heldFrame = -1;
    };
    struct Layer {
        float weight = 0;
        Fade fade;
        std::string mask;
        AnimationClipRef clip;
        BlendControllerRef controller;
        float speed = 1;
        float fadeIn = 0;
        double time = 0;  // clip seconds since the play began, all passes
        int pass = 0;
        bool playing = false;
        uint64_t serial = 0;
        int64_t heldFrame = -1;
        std::vector<Pending> events;  // by time
        std::vector<Callback> endCallbacks;
        float blendParameter = 0;
    };

    Layer* LayerAt(int layer, const char* operation);
    const Layer* FindLayer(int layer) const;
    void BeginState(Layer& l, int layer, float fadeIn);
    void RestartClip(Layer& l);
    void AddCallback(int layer, uint64_t serial, float time, bool atEnd, std::function<void()> callback,
                     const Object* owner);
    void AdvanceFade(Fade& f, float& weight, float dt, int64_t frame);
    void AdvanceClip(int layer, float dt, int64_t frame);
    bool FireDue(int layer, uint64_t serial, double reach);
    bool FireEnd(int layer, uint64_t serial);
    void DeliverClipEvent(const AnimationClipRef& clip, const std::string& name, int layer, bool atEnd);
    bool IsCurrent(int layer, uint64_t serial) const;
    AnimatorParameter& Parameter(const std::string& name, AnimatorParameterType type);
    const AnimatorParameter* FindParameter(const std::string& name) const;

    std::vector<Layer> layers_;
    std::vector<AnimatorParameter> parameters_;
    uint64_t nextSerial_ = 1;
};

}  // namespace engine
