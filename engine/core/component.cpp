/*
 * Applies a component's enable flag and forwards its timed calls and coroutines. SetEnabled stores
 * the flag, then asks the scene graph to run the hooks if the component is live. Scheduling goes
 * to the current World's scheduler with this component as the owner, except StopCoroutine, which
 * passes the id alone.
 */
#include "engine/core/component.h"

#include "engine/core/scene_graph.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so a change made while the object is inactive takes effect when
    // the graph's activation pass reads it.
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
    World::Current().scheduler().Invoke(*this, std::move(method), delay);
}

void Component::InvokeRepeating(std::string method, float delay, float period) {
    World::Current().scheduler().InvokeRepeating(*this, std::move(method), delay, period);
}

void Component::CancelInvoke(std::string_view method) { World::Current().scheduler().CancelInvoke(*this, method); }

void Component::CancelInvoke() { World::Current().scheduler().CancelInvoke(*this); }

bool Component::IsInvoking(std::string_view method) const {
    return World::Current().scheduler().IsInvoking(*this, method);
}

CoroutineId Component::StartCoroutine(Coroutine routine) {
    return World::Current().scheduler().StartCoroutine(*this, std::move(routine));
}

void Component::StopCoroutine(CoroutineId id) { World::Current().scheduler().StopCoroutine(id); }

void Component::StopAllCoroutines() { World::Current().scheduler().StopAllCoroutines(*this); }

// True as soon as Destroy is requested, well before the end-of-frame flush deletes anything.
bool Component::IsDestroying() const { return destroying_ || object_->IsDestroying(); }

}  // namespace engine
