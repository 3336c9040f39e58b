// The four objects that live for the whole process (profile, login, services, haptics) start the same way:
// the first instance is kept (made a root and marked to survive scene loads); any later one is a duplicate
// and is destroyed at the end of the frame.
#pragma once

#include "engine/world/api.h"

/// True when `self` is (now) the kept instance of T; false for a duplicate, which is then destroyed.
template <class T>
bool KeepFirstInstance(T& self) {
    static engine::Ref<T> kept;
    if (kept && kept.get() != &self) {
        engine::Destroy(&self.object());
        return false;
    }
    kept = &self;
    self.transform().SetParent(nullptr);
    engine::DontDestroyOnLoad(self.object());
    return true;
}
