// Named layers (0..31). Layer 0 is "Default". Names come from data/config/layers.json at start-up; the
// physics layer matrix and camera culling masks refer to them. Unknown names map to -1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace Layers {
constexpr int kCount = 32;
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
/// Replaces the table: names[i] is layer i (empty = unnamed). "Default" is kept at 0 when names[0] is empty.
void SetNames(const std::vector<std::string>& names);
/// Bit mask of the named layers; unknown names are ignored.
uint32_t MaskOf(const std::vector<std::string>& names);
}  // namespace Layers

}  // namespace engine
