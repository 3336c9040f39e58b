/*
 * Translates between layer names, indices and bit masks through one shared table, which starts
 * with only layer 0 named.
 */
#include "engine/core/layers.h"

#include <array>
#include <cstdint>

namespace engine::Layers {
namespace {

std::array<std::string, kCount>& Table() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i)
        if (t[i] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[layer];
}

void SetNames(const std::vector<std::string>& names) {
    auto& t = Table();
    // Names beyond the 32nd are dropped, and layers beyond the end of a shorter list become
    // unnamed.
    for (int i = 0; i < kCount; ++i) t[i] = i < static_cast<int>(names.size()) ? names[i] : std::string();
    if (t[0].empty()) t[0] = "Default";
}

uint32_t MaskOf(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    // Names on layers 0 and 3 give 1 | 8 = 9.
    for (const std::string& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace engine::Layers
