// FirstWhere: the first element of a list that satisfies a predicate, as a pointer with the list's constness,
// or null when none does: the lookups that hand out an element for the caller to read or change in place.
// The pointer is valid until the list next changes.
#pragma once

#include <algorithm>
#include <iterator>

namespace engine {

template <class List, class Pred>
auto FirstWhere(List& list, Pred pred) -> decltype(&*std::begin(list)) {
    auto it = std::find_if(std::begin(list), std::end(list), pred);
    return it == std::end(list) ? nullptr : &*it;
}

}  // namespace engine
