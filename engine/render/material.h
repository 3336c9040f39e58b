// Material: how a renderer looks, as a property bag the front end reads: a main colour, a main texture name,
// and float and colour properties by name ("_EffectAmount" 0 colour .. 1 grey, "_OutlineWidth",
// "_TintColor"). Shared materials are assets of the render system's table (config/materials.json:
// {"materials": [{"name": "Grass", "color": "#4caf50"}]}); a renderer hands out its own copies on request,
// so changing one renderer's material never changes another's (see renderer.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset_table.h"

namespace engine {

struct MaterialFloat {
    std::string name;
    float value = 0;
    static void Reflect(RecordBuilder<MaterialFloat>& r);
};

struct MaterialColor {
    std::string name;
    Color value;
    static void Reflect(RecordBuilder<MaterialColor>& r);
};

struct Material {
    static constexpr const char* kAssetKind = "material";
    std::string name;
    Color color = Color::White();
    std::string mainTexture;  ///< empty: no texture
    std::vector<MaterialFloat> floats;
    std::vector<MaterialColor> colors;

    /// Adds the property when missing.
    void SetFloat(std::string_view property, float value);
    /// 0 for a property the material does not have.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    /// White for a property the material does not have.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    static void Reflect(RecordBuilder<Material>& r);
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
