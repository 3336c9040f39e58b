// Current<T>: the live instance of one engine system (the scene graph, the clocks, the physics world, ...).
// The World that owns a system makes it current for its lifetime; code below the World reaches its own system,
// or one on a lower floor, through Get, without knowing the World that composes them all. One World exists at
// a time, so each system has at most one current instance; none between Worlds.
#pragma once

#include <cassert>

namespace engine {

template <class T>
class Current {
public:
    static T& Get() {
        assert(instance_ && "no World exists");
        return *instance_;
    }
    static T* GetOrNull() { return instance_; }
    /// For the owner only: `instance` is current from now on (null: none).
    static void Set(T* instance) { instance_ = instance; }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace engine
