/*
 * Keeps each set ascending by lower x bound, the order the sweeps' early exits depend on.
 */
#include "engine/physics/broad_phase.h"

#include <algorithm>

namespace engine {

void SweepAndPrune::Erase(const Collider* c, Set set) {
    std::vector<Entry>& entries = sets_[set];
    // The collider must be in this set, since erasing end() is undefined.
    entries.erase(std::find_if(entries.begin(), entries.end(), [c](const Entry& e) { return e.collider == c; }));
}

void SweepAndPrune::Sort() {
    for (std::vector<Entry>& entries : sets_)
        for (size_t i = 1; i < entries.size(); ++i) {
            Entry e = entries[i];
            size_t j = i;
            // Strict comparison leaves equal bounds in their previous order.
            for (; j > 0 && entries[j - 1].box.min.x > e.box.min.x; --j) entries[j] = entries[j - 1];
            entries[j] = e;
        }
}

}  // namespace engine
