// Broad phase: sweep and prune along x over two sets, colliders of bodies ("moving") and static ones.
//
// Only pairs with at least one moving collider can matter (two static colliders never pair or touch), so
// static-static pairs are never looked at: moving entries are swept against each other, and the two sets
// against each other, each pair found from whichever of the two starts first along x. Each set stays
// sorted by its lower x bound with an insertion sort, which costs about one pass while things move a
// little per step. For the same input the pairs come out in the same order. An entry with an empty box
// (Aabb::Empty) sorts last and pairs with nothing.
#pragma once

#include <vector>

#include "engine/physics/shapes.h"

namespace engine {

class Collider;

class SweepAndPrune {
public:
    struct Entry {
        Aabb box;
        Collider* collider;
    };
    enum Set { kStatic = 0, kMoving = 1 };

    void Insert(Collider* c, Set set, const Aabb& box) { sets_[set].push_back({box, c}); }
    void Erase(const Collider* c, Set set);
    /// Visits every entry (of the moving set only, when asked); boxes are written by the owner, then Sort()
    /// restores the order.
    template <class F>
    void ForEachEntry(F&& f, bool movingOnly = false) {
        for (int set = movingOnly ? kMoving : kStatic; set <= kMoving; ++set)
            for (Entry& e : sets_[set]) f(e);
    }
    void Sort();

    /// Calls f(a, b) once for every overlapping pair of boxes with at least one moving entry (`a` is one).
    template <class F>
    void ForEachOverlap(F&& f) const {
        const std::vector<Entry>& moving = sets_[kMoving];
        const std::vector<Entry>& statics = sets_[kStatic];
        for (size_t i = 0; i < moving.size(); ++i)
            for (size_t j = i + 1; j < moving.size() && moving[j].box.min.x <= moving[i].box.max.x; ++j)
                if (moving[i].box.Overlaps(moving[j].box)) f(moving[i].collider, moving[j].collider);
        // Static entries starting at or after a moving one's start, within its reach...
        size_t first = 0;
        for (const Entry& m : moving) {
            while (first < statics.size() && statics[first].box.min.x < m.box.min.x) ++first;
            for (size_t k = first; k < statics.size() && statics[k].box.min.x <= m.box.max.x; ++k)
                if (m.box.Overlaps(statics[k].box)) f(m.collider, statics[k].collider);
        }
        // ...and moving entries starting strictly after a static one's start, within its reach.
        first = 0;
        for (const Entry& s : statics) {
            while (first < moving.size() && moving[first].box.min.x <= s.box.min.x) ++first;
            for (size_t k = first; k < moving.size() && moving[k].box.min.x <= s.box.max.x; ++k)
                if (moving[k].box.Overlaps(s.box)) f(moving[k].collider, s.collider);
        }
    }

private:
    std::vector<Entry> sets_[2];
};

}  // namespace engine
