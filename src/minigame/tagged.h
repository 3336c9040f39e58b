// The minigame's objects find each other by tag ("GM" the manager, "CC" the spawner, "CF" the camera rig,
// "Player" the police car); this is that lookup for a component on the tagged object.
#pragma once

#include <string_view>

#include "engine/world/api.h"

/// T on the first active object tagged `tag`; null when there is none or it lacks T.
template <class T>
T* FindTagged(std::string_view tag) {
    engine::SceneObject* o = engine::FindWithTag(tag);
    return o ? o->GetComponent<T>() : nullptr;
}
