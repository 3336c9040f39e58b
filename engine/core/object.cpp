/*
 * Gives each Object a handle slot for its lifetime and recycles slots through a free list threaded
 * through nextFree, where 0 marks the end.
 */
#include "engine/core/object.h"

namespace engine {
namespace detail {

Handle HandleTable::Allocate(Object* object) {
    uint32_t index;
    if (freeHead != 0) {
        index = freeHead;
        freeHead = slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    ++live;
    // A reused slot keeps the generation that Release advanced, so handles to its former object
    // stay null.
    return {index, slots[index].generation};
}

void HandleTable::Release(Handle h) {
    // Stops a null or stale handle from putting a slot on the free list twice.
    if (Resolve(h) == nullptr) return;
    HandleSlot& s = slots[h.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;  // generation 0 would match a zero-initialised handle
    s.nextFree = freeHead;
    freeHead = h.index;
    --live;
}

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

}  // namespace detail

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : handle_(detail::Handles().Allocate(this)), instanceId_(g_nextInstanceId++) {}

Object::~Object() { detail::Handles().Release(handle_); }

}  // namespace engine
