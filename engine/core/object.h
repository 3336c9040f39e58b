// Object: the common base of scene objects and components. It owns nothing; it only holds the handle slot
// and a process-unique instance id (never reused; the game uses it as a tween tag).
#pragma once

#include "engine/core/handle.h"

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle handle() const { return handle_; }
    int GetInstanceID() const { return instanceId_; }

protected:
    Object();

private:
    Handle handle_;
    int instanceId_;
};

template <class T>
Ref<T>::Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}

template <class T>
T* Ref<T>::get() const {
    return static_cast<T*>(ResolveHandle(h_));
}

template <class T>
template <class U>
Ref<U> Ref<T>::As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
}

/// Drops the references whose target is gone, keeping the order of the rest.
template <class T>
void EraseNull(std::vector<Ref<T>>& refs) {
    std::erase_if(refs, [](const Ref<T>& r) { return !r; });
}

}  // namespace engine
