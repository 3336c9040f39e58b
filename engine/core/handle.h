// Handles: how anything outside one call refers to a scene object or component.
//
// A Handle is a slot index plus a generation. Every Object takes a slot when it is constructed and frees it
// when it is deleted at the end-of-frame flush; freeing bumps the slot's generation, so an old handle reads
// as null from then on, also after the slot is reused. The table is process-wide and generations never
// repeat (zero is skipped on wrap), so a Ref kept across worlds in tests reads null too.
//
// Ref<T> is the typed handle every stored reference uses (members, lists, callbacks that outlive a frame).
// A default Ref is null. Resolving is two loads and a compare. Not thread-safe: the game has one thread.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

struct Handle {
    uint32_t index = 0;       ///< 0 is never used: a zero handle is null
    uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
    static Handle FromPacked(uint64_t p) { return {uint32_t(p & 0xffffffffu), uint32_t(p >> 32)}; }
    bool operator==(const Handle&) const = default;
};

namespace detail {

struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

struct HandleTable {
    std::vector<HandleSlot> slots{HandleSlot{}};  // slot 0 stays empty
    uint32_t freeHead = 0;
    std::size_t live = 0;

    Handle Allocate(Object* object);
    void Release(Handle h);
    Object* Resolve(Handle h) const {
        if (h.index == 0 || h.index >= slots.size()) return nullptr;
        const HandleSlot& s = slots[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }
};

HandleTable& Handles();

}  // namespace detail

inline Object* ResolveHandle(Handle h) { return detail::Handles().Resolve(h); }

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);  // defined in object.h, where T is complete
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& o) : h_(o.handle()) {}

    T* get() const;
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a null Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return h_ == o.h_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    Handle handle() const { return h_; }
    static Ref FromHandle(Handle h) {
        Ref r;
        r.h_ = h;
        return r;
    }
    /// The same target seen as a more derived type; null when it is not one.
    template <class U>
    Ref<U> As() const;
    void Reset() { h_ = {}; }

private:
    Handle h_;
};

}  // namespace engine
