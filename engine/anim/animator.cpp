/*
 * Plays clips and blend controllers on numbered layers, moves layer weights through fades and
 * delivers timed events, with no poses involved. Play puts a clip on a layer under a fresh serial
 * number and returns a ClipPlay carrying that number, through which callbacks are attached. While
 * the component is enabled, the animation step drives Advance, which moves each layer's fade and
 * then its clip, firing due events and pass ends. Listeners may start, stop or disable things in
 * the middle of this, so the firing code looks layers up again by index and compares serials after
 * each call.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/current.h"
#include "engine/time/time.h"
#include "engine/core/call_named.h"
#include "engine/util/log.h"

namespace engine {

ENGINE_ENUM(AnimatorParameterType, {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});

void AnimatorParameter::Reflect(RecordBuilder<AnimatorParameter>& r) {
    r.Field("name", &AnimatorParameter::name).Field("type", &AnimatorParameter::type)
        .Field("value", &AnimatorParameter::value);
}

void AnimatorLayerState::Reflect(RecordBuilder<AnimatorLayerState>& r) {
    r.Field("weight", &AnimatorLayerState::weight)
        .Field("mask", &AnimatorLayerState::mask)
        .Field("state", &AnimatorLayerState::state)
        .Field("normalizedTime", &AnimatorLayerState::normalizedTime)
        .Field("fadeIn", &AnimatorLayerState::fadeIn)
        .Field("playing", &AnimatorLayerState::playing);
}

void Animator::Reflect(ClassBuilder<Animator>& c) {
    c.Field("sendEventsAsCalls", &Animator::sendEventsAsCalls)
        .Field("parameters", &Animator::parameters_)
        .Property("layers", &Animator::LayerStates, &Animator::SetLayerStates)
        .Method("SetFloat", &Animator::SetFloat)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("SetBool", &Animator::SetBool)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("GetFloat", &Animator::GetFloat)
        .Method("GetInteger", &Animator::GetInteger)
        .Method("GetBool", &Animator::GetBool)
        .Method("GetTrigger", &Animator::GetTrigger)
        .Method("SetLayerWeight", &Animator::SetLayerWeight)
        .Method("FadeLayerWeight", &Animator::FadeLayerWeight)
        .Method("LayerWeight", &Animator::LayerWeight)
        .Method("Stop", &Animator::Stop);
}
ENGINE_REGISTER(Animator, "Animator");

// ---- ClipPlay

ClipPlay::ClipPlay(Animator& animator, int layer, uint64_t serial)
    : animator_(animator), layer_(layer), serial_(serial) {}

// Does nothing if the animator is gone or another Play, PlayController or Stop has since taken the
// layer, so a stale handle cannot add callbacks to somebody else's play.
ClipPlay& ClipPlay::At(float normalizedTime, std::function<void()> callback, const Object* owner) {
    if (Animator* a = animator_.get()) a->AddCallback(layer_, serial_, normalizedTime, false, std::move(callback), owner);
    return *this;
}

// End callbacks stay registered after they run, so on a looping clip they fire at the end of every
// pass. The time of 1 passed here is not used for them.
ClipPlay& ClipPlay::OnEnd(std::function<void()> callback, const Object* owner) {
    if (Animator* a = animator_.get()) a->AddCallback(layer_, serial_, 1, true, std::move(callback), owner);
    return *this;
}

bool ClipPlay::IsPlaying() const {
    const Animator* a = animator_.get();
    // IsCurrent must come first: it proves that the layer exists, so the FindLayer result can be
    // dereferenced.
    return a && a->IsCurrent(layer_, serial_) && a->FindLayer(layer_)->playing;
}

// ---- lifecycle

void Animator::OnEnable() { Current<AnimationSystem>::Get().Add(*this); }
// Layers keep their time and events, so a play resumes where it stood when the component is
// enabled again.
void Animator::OnDisable() { Current<AnimationSystem>::Get().Remove(*this); }

// ---- layers

Animator::Layer* Animator::LayerAt(int layer, const char* operation) {
    if (layer < 0 || layer >= kMaxLayers) {
        log::Error("Animator ", object().Path(), ": ", operation, " on layer ", layer, " (layers are 0..",
                   kMaxLayers - 1, ")");
        return nullptr;
    }
    // Creates the missing layers up to the requested one: asking for layer 2 first makes 0, 1 and
    // 2. Growth may move the layers, so do not hold a Layer pointer across a call that can reach a
    // new index.
    while (static_cast<int>(layers_.size()) <= layer) {
        layers_.emplace_back();
        if (layers_.size() == 1) layers_.back().weight = 1;
    }
    return &layers_[layer];
}

const Animator::Layer* Animator::FindLayer(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) ? &layers_[layer] : nullptr;
}

float Animator::LayerWeight(int layer) const {
    const Layer* l = FindLayer(layer);
    // A layer that does not exist yet reads as weight 1 for the base layer, the value LayerAt
    // gives it on creation, and 0 for others.
    return l ? l->weight : (layer == 0 ? 1.0f : 0.0f);
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (Layer* l = LayerAt(layer, "SetLayerWeight")) {
        l->weight = weight;
        // A fade left running would overwrite the new weight in the next step.
        l->fade.active = false;
    }
}

void Animator::FadeLayerWeight(int layer, float target, float duration) {
    Layer* l = LayerAt(layer, "FadeLayerWeight");
    if (!l) return;
    if (duration <= 0) {
        SetLayerWeight(layer, target);
        return;
    }
    // Starts from the present weight, so replacing a running fade causes no jump. The held frame
    // keeps a fade begun during the step from advancing in that same step.
    l->fade = Fade{true, l->weight, target, duration, 0, Current<AnimationSystem>::Get().HeldFrame()};
}

void Animator::SetLayerMask(int layer, std::string mask) {
    if (Layer* l = LayerAt(layer, "SetLayerMask")) l->mask = std::move(mask);
}

const std::string& Animator::LayerMask(int layer) const {
    static const std::string none;
    const Layer* l = FindLayer(layer);
    return l ? l->mask : none;
}

// ---- playing

void Animator::BeginState(Layer& l, int layer, float fadeIn) {
    l.serial = nextSerial_++;
    l.fadeIn = fadeIn;
    l.playing = true;
    l.endCallbacks.clear();
    // The weight the layer is heading for decides. At 0.6 and fading to 0, it turns round and
    // fades from 0.6 to 1; at a steady 0.5 it stays there, because a non-zero weight is taken as
    // the caller's choice.
    float targetWeight = l.fade.active ? l.fade.target : l.weight;
    if (targetWeight == 0) FadeLayerWeight(layer, 1, fadeIn);
}

void Animator::RestartClip(Layer& l) {
    l.time = 0;
    l.pass = 0;
    l.heldFrame = Current<AnimationSystem>::Get().HeldFrame();
    l.events.clear();
    // Copies the clip's events so that each play has its own fired flags; the shared clip is
    // const.
    for (const AnimationEvent& e : l.clip->events) l.events.push_back(Pending{e.time, true, e.name, {}, {}, false, false});
    // Sorted because events fire in list order and AddCallback inserts by binary search. The
    // stable sort keeps events with equal times in the clip's order.
    std::stable_sort(l.events.begin(), l.events.end(), [](const Pending& a, const Pending& b) { return a.time < b.time; });
}

ClipPlay Animator::Play(const AnimationClipRef& clip, int layer, float fadeIn, bool restart, float speed) {
    if (!clip) {
        log::Error("Animator ", object().Path(), ": Play without a clip on layer ", layer);
        return {};
    }
    Layer* l = LayerAt(layer, "Play");
    if (!l) return {};
    // Must be read before the clip is overwritten below. Repeating Play with the same running clip
    // keeps its time and pass, but still takes a new serial, so earlier handles lose their
    // callbacks. A clip that has ended or been stopped starts over.
    const bool continues = !restart && l->playing && l->clip == clip;
    l->controller.reset();
    l->clip = clip;
    // Negative speeds become 0, so time never runs backwards and fired events stay behind the play
    // position.
    l->speed = std::max(0.0f, speed);
    // Only the play callbacks belong to one Play call; clip events keep their state while the play continues.
    std::erase_if(l->events, [](const Pending& p) { return !p.fromClip; });
    if (!continues) RestartClip(*l);
    BeginState(*l, layer, fadeIn);
    return ClipPlay(*this, layer, l->serial);
}

void Animator::PlayController(const BlendControllerRef& controller, int layer, float fadeIn) {
    if (!controller) {
        log::Error("Animator ", object().Path(), ": PlayController without a controller on layer ", layer);
        return;
    }
    Layer* l = LayerAt(layer, "PlayController");
    if (!l) return;
    // Without a clip, AdvanceClip skips the layer and IsCurrent is false for it, so a controller
    // has no running time and no events.
    l->clip.reset();
    l->controller = controller;
    l->events.clear();
    l->time = 0;
    l->pass = 0;
    BeginState(*l, layer, fadeIn);
}

void Animator::Stop(int layer) {
    Layer* l = LayerAt(layer, "Stop");
    if (!l) return;
    // The new serial cuts off old handles and ends any firing loop in progress. Clip and weight
    // stay, so CurrentClip still answers after a stop.
    l->serial = nextSerial_++;
    l->playing = false;
    l->events.clear();
    l->endCallbacks.clear();
}

bool Animator::IsPlaying(const AnimationClipRef& clip, int layer) const {
    const Layer* l = FindLayer(layer);
    return l && clip && l->playing && l->clip == clip;
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    const Layer* l = FindLayer(layer);
    // The layer's shared reference owns the clip; a later Play may release it, so do not store
    // this pointer.
    return l ? l->clip.get() : nullptr;
}

const BlendController* Animator::CurrentController(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->controller.get() : nullptr;
}

float Animator::NormalizedTime(int layer) const {
    const Layer* l = FindLayer(layer);
    if (!l || !l->clip) return 0;
    // Loops do not wrap here: a 0.8 s clip at 2.0 s gives 2.5, halfway through its third pass. A
    // clip without length counts as finished.
    return l->clip->length > 0 ? static_cast<float>(l->time / l->clip->length) : 1.0f;
}

void Animator::SetBlendParameter(int layer, float value) {
    if (Layer* l = LayerAt(layer, "SetBlendParameter")) l->blendParameter = value;
}

float Animator::BlendParameter(int layer) const {
    const Layer* l = FindLayer(layer);
    return l ? l->blendParameter : 0;
}

std::vector<float> Animator::BlendWeights(int layer) const {
    const Layer* l = FindLayer(layer);
    if (!l || !l->controller) return {};
    return l->controller->Weights(l->blendParameter);
}

void Animator::AddCallback(int layer, uint64_t serial, float time, bool atEnd, std::function<void()> callback,
                           const Object* owner) {
    // Also guarantees a clip on the layer, which the length lookup below needs.
    if (!IsCurrent(layer, serial)) return;
    Layer& l = layers_[layer];
    // The separate owned flag tells a callback given no owner, which always may run, from one
    // whose owner has been destroyed, which is skipped.
    Handle h = owner ? owner->handle() : Handle{};
    if (atEnd) {
        l.endCallbacks.push_back(Callback{std::move(callback), h, owner != nullptr});
        return;
    }
    time = std::clamp(time, 0.0f, 1.0f);
    // A time this pass has already left waits for the next pass.
    const double passed = l.clip->length > 0 ? l.time / l.clip->length - l.pass : 1.0;
    // With a 2 s looping clip at 5 s, pass is 2 and passed is 0.5. A callback at 0.25 is entered
    // as already fired and waits until the next pass clears the flags; one at 0.75 is still due in
    // this pass. Without looping there is no next pass, so a time already left is not called.
    Pending p{time, false, {}, std::move(callback), h, owner != nullptr, time < passed};
    // Goes after entries of equal time, so callbacks run in the order they were added, behind clip
    // events at that time.
    auto at = std::upper_bound(l.events.begin(), l.events.end(), time,
                               [](float t, const Pending& e) { return t < e.time; });
    l.events.insert(at, std::move(p));
}

bool Animator::IsCurrent(int layer, uint64_t serial) const {
    const Layer* l = FindLayer(layer);
    return l && l->serial == serial && l->clip;
}

// ---- the animation step

void Animator::Advance(float dt) {
    const int64_t frame = Current<TimeState>::Get().frameCount;
    // Size and active state are tested each round, since an event may add layers or disable the
    // animator.
    for (size_t i = 0; i < layers_.size() && IsActiveAndEnabled(); ++i) {
        AdvanceFade(layers_[i].fade, layers_[i].weight, dt, frame);
        AdvanceClip(static_cast<int>(i), dt, frame);
    }
}

void Animator::AdvanceFade(Fade& f, float& weight, float dt, int64_t frame) {
    if (!f.active || f.heldFrame == frame) return;
    f.elapsed += dt;
    if (f.elapsed >= f.duration) {
        // Lands exactly on the target, which the comparison with 0 in BeginState relies on. Before
        // that, a fade from 1 to 0 over 0.5 s stands at 0.8 after 0.1 s.
        weight = f.target;
        f.active = false;
    } else {
        weight = f.from + (f.target - f.from) * (f.elapsed / f.duration);
    }
}

void Animator::AdvanceClip(int layer, float dt, int64_t frame) {
    Layer& l = layers_[layer];
    if (!l.playing || !l.clip || l.heldFrame == frame) return;
    const uint64_t serial = l.serial;
    const double length = l.clip->length;
    // A clip without length is never looped; it fires its events and ends in its first step.
    const bool loop = l.clip->loop && length > 0;
    if (length > 0) l.time += static_cast<double>(dt) * l.speed;
    const double normalized = length > 0 ? l.time / length : 1.0;
    // One round per pass, so a long frame skips no events. A looping 0.5 s clip going from 0.4 s
    // to 1.2 s reaches 2.4: passes 0 and 1 fire up to 1 and end, then pass 2 fires up to 0.4 and
    // returns.
    for (;;) {
        const int pass = layers_[layer].pass;
        if (!FireDue(layer, serial, std::min(normalized - pass, 1.0))) return;
        if (normalized < pass + 1) return;
        if (!loop) {
            // Set before the end is delivered, so end listeners find the clip stopped at its full
            // length, and one that plays the same clip again gets a restart rather than a
            // continuation.
            layers_[layer].playing = false;
            layers_[layer].time = std::max(length, 0.0);
        }
        if (!FireEnd(layer, serial) || !loop) return;
        Layer& next = layers_[layer];
        ++next.pass;
        // Rearms the events for the new pass, including callbacks that were added too late for the
        // last one.
        for (Pending& p : next.events) p.fired = false;
    }
}

// Returns true once the whole list has been walked with the same play still current, and false if
// the play was replaced or the animator went inactive, which tells AdvanceClip to stop.
bool Animator::FireDue(int layer, uint64_t serial, double reach) {
    // By index and re-read after every call: a callback may add events, replace the play or grow layers_.
    for (size_t k = 0; IsCurrent(layer, serial) && IsActiveAndEnabled(); ++k) {
        Layer& l = layers_[layer];
        if (k >= l.events.size()) return true;
        Pending& p = l.events[k];
        if (p.fired || p.time > reach) continue;
        // Marked before the call, so an event cannot fire twice in a pass even if its listener
        // changes the list.
        p.fired = true;
        if (p.fromClip) {
            DeliverClipEvent(l.clip, p.name, layer, false);
        } else if (!p.owned || ResolveHandle(p.owner)) {
            // Called through a copy, because the callback may start another play, which erases the
            // entry holding it.
            std::function<void()> call = p.callback;
            call();
        }
    }
    return false;
}

bool Animator::FireEnd(int layer, uint64_t serial) {
    {
        const Layer& l = layers_[layer];
        // The clip's own end goes out before the end callbacks, even when it has no name. No
        // serial check is needed first: FireDue has just returned true.
        DeliverClipEvent(l.clip, l.clip->endEvent, layer, true);
    }
    for (size_t k = 0; IsCurrent(layer, serial) && IsActiveAndEnabled(); ++k) {
        const Layer& l = layers_[layer];
        if (k >= l.endCallbacks.size()) return true;
        if (l.endCallbacks[k].owned && !ResolveHandle(l.endCallbacks[k].owner)) continue;
        std::function<void()> call = l.endCallbacks[k].call;
        call();
    }
    return false;
}

void Animator::DeliverClipEvent(const AnimationClipRef& clip, const std::string& name, int layer, bool atEnd) {
    // Own copies: the listeners may replace the play that holds them.
    AnimationClipRef keep = clip;
    std::string eventName = name;
    clipEvents.Invoke(ClipEvent{*keep, eventName, layer, atEnd});
    // Checked after the listeners have run, since one of them may have disabled the animator.
    // Unnamed ends reach clipEvents only.
    if (sendEventsAsCalls && !eventName.empty() && IsActiveAndEnabled()) CallNamed(object(), eventName);
}

// ---- parameters

AnimatorParameter& Animator::Parameter(const std::string& name, AnimatorParameterType type) {
    for (AnimatorParameter& p : parameters_)
        if (p.name == name) {
            // The last setter decides the type: SetBool on a Float parameter turns it into a Bool.
            // Unknown names are created, so nothing has to be declared beforehand.
            p.type = type;
            return p;
        }
    parameters_.push_back(AnimatorParameter{name, type, 0});
    return parameters_.back();
}

const AnimatorParameter* Animator::FindParameter(const std::string& name) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetFloat(const std::string& name, float value) { Parameter(name, AnimatorParameterType::Float).value = value; }
void Animator::SetInteger(const std::string& name, int value) {
    // Values of all types share one float, so integers are exact only up to 16777216; 16777217
    // would read back as 16777216.
    Parameter(name, AnimatorParameterType::Int).value = static_cast<float>(value);
}
void Animator::SetBool(const std::string& name, bool value) {
    Parameter(name, AnimatorParameterType::Bool).value = value ? 1.0f : 0.0f;
}
// Stays set until ResetTrigger; GetTrigger reads it without clearing it.
void Animator::SetTrigger(const std::string& name) { Parameter(name, AnimatorParameterType::Trigger).value = 1; }
void Animator::ResetTrigger(const std::string& name) { Parameter(name, AnimatorParameterType::Trigger).value = 0; }

float Animator::GetFloat(const std::string& name) const {
    const AnimatorParameter* p = FindParameter(name);
    // A parameter never set reads as 0, and so as false through GetBool and GetTrigger.
    return p ? p->value : 0;
}
// Drops the fraction, so a Float parameter of 2.9 reads as 2.
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0; }
bool Animator::GetTrigger(const std::string& name) const { return GetBool(name); }

// ---- layers as data

std::vector<AnimatorLayerState> Animator::LayerStates() const {
    std::vector<AnimatorLayerState> out;
    for (size_t i = 0; i < layers_.size(); ++i) {
        const Layer& l = layers_[i];
        AnimatorLayerState s;
        s.weight = l.weight;
        s.mask = l.mask;
        // A layer holds a clip or a controller, never both, because each way of playing resets the
        // other.
        s.state = l.clip ? l.clip->name : l.controller ? l.controller->name : "";
        s.normalizedTime = NormalizedTime(static_cast<int>(i));
        s.fadeIn = l.fadeIn;
        s.playing = l.playing;
        out.push_back(std::move(s));
    }
    return out;
}

void Animator::SetLayerStates(const std::vector<AnimatorLayerState>& layers) {
    for (size_t i = 0; i < layers.size(); ++i) {
        // Only weight and mask are applied; the other fields report what is playing and start
        // nothing. Missing layers are created, running fades on the listed layers are cancelled,
        // and layers beyond the list stay as they are.
        SetLayerWeight(static_cast<int>(i), layers[i].weight);
        SetLayerMask(static_cast<int>(i), layers[i].mask);
    }
}

}  // namespace engine
