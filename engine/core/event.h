// Event<Args...>: a multicast callback list. A subscriber may name an owner object; once the owner is gone
// its callbacks are dropped silently. Invoking works on a snapshot, so callbacks may subscribe or unsubscribe.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    /// Returns an id for Unsubscribe. With a null owner the callback lives until unsubscribed.
    uint64_t Subscribe(const Object* owner, Callback callback) {
        uint64_t id = nextId_++;
        subs_.push_back({id, owner ? owner->handle() : Handle{}, owner != nullptr, std::move(callback)});
        return id;
    }
    void Unsubscribe(uint64_t id) {
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [id](const Sub& s) { return s.id == id; }), subs_.end());
    }
    void UnsubscribeAll(const Object* owner) {
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(),
                                   [owner](const Sub& s) { return s.owned && s.owner == owner->handle(); }),
                    subs_.end());
    }
    void Invoke(Args... args) {
        auto snapshot = subs_;
        for (const Sub& s : snapshot) {
            if (s.owned && !ResolveHandle(s.owner)) continue;
            if (!Contains(s.id)) continue;  // unsubscribed by an earlier callback of this invocation
            s.callback(args...);
        }
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(),
                                   [](const Sub& s) { return s.owned && !ResolveHandle(s.owner); }),
                    subs_.end());
    }
    size_t Count() const { return subs_.size(); }
    void Clear() { subs_.clear(); }

private:
    struct Sub {
        uint64_t id;
        Handle owner;
        bool owned;
        Callback callback;
    };
    bool Contains(uint64_t id) const {
        return std::any_of(subs_.begin(), subs_.end(), [id](const Sub& s) { return s.id == id; });
    }
    std::vector<Sub> subs_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
