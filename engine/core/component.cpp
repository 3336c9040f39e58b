/*
 * Forwards a component's requests to whatever carries them out: transform and name to the owning
 * object, enable changes to that object's graph, timed calls and coroutines to the current
 * Scheduler. The object pointer starts null, so it must be set before the forwarding to it works.
 * Scheduling calls need a current Scheduler.
 */
#include "engine/core/component.h"

#include "engine/core/scene_graph.h"
#include "engine/core/current.h"
#include "engine/time/scheduler.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so before OnCreate, during destruction or under an inactive
    // object only the flag changes and the graph is not called.
    if (!created_ || destroying_ || !object_->activeInHierarchy()) return;
    if (enabled)
        object_->graph_->EnableComponent(*this);
    else
        object_->graph_->DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && object_->activeInHierarchy() && !object_->IsDestroying();
}

void Component::Invoke(std::string method, float delay) {
    Current<Scheduler>::Get().Invoke(*this, std::move(method), delay);
}

void Component::InvokeRepeating(std::string method, float delay, float period) {
    Current<Scheduler>::Get().InvokeRepeating(*this, std::move(method), delay, period);
}

void Component::CancelInvoke(std::string_view method) { Current<Scheduler>::Get().CancelInvoke(*this, method); }

void Component::CancelInvoke() { Current<Scheduler>::Get().CancelInvoke(*this); }

bool Component::IsInvoking(std::string_view method) const {
    return Current<Scheduler>::Get().IsInvoking(*this, method);
}

CoroutineId Component::StartCoroutine(Coroutine routine) {
    return Current<Scheduler>::Get().StartCoroutine(*this, std::move(routine));
}

// The id alone selects the routine; this component is not passed along.
void Component::StopCoroutine(CoroutineId id) { Current<Scheduler>::Get().StopCoroutine(id); }

void Component::StopAllCoroutines() { Current<Scheduler>::Get().StopAllCoroutines(*this); }

// True for a component whose own flag is still false once its object is being destroyed.
bool Component::IsDestroying() const { return destroying_ || object_->IsDestroying(); }

}  // namespace engine
