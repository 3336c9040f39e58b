/*
 * Keeps a material's named float and colour properties in two plain vectors, searched from the
 * front by name. Both kinds go through the same two templates and so follow the same rules:
 * setting overwrites the entry or appends one, and reading never adds any.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {
namespace {

// List is a property vector, const or not; the result has the same constness.
template <class List>
auto FindProperty(List& list, std::string_view name) -> decltype(list.data()) {
    auto it = std::find_if(list.begin(), list.end(), [name](const auto& p) { return p.name == name; });
    // The pointer goes into the vector's own storage, so it must not be kept once the list grows.
    // If a name occurs twice, the first entry is found.
    return it == list.end() ? nullptr : &*it;
}

// The append relies on P declaring its name before its value.
template <class P, class V>
void SetProperty(std::vector<P>& list, std::string_view name, V value) {
    if (P* p = FindProperty(list, name))
        p->value = value;
    else
        list.push_back(P{std::string(name), value});
}

}  // namespace

void MaterialFloat::Reflect(RecordBuilder<MaterialFloat>& r) {
    r.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
}

void MaterialColor::Reflect(RecordBuilder<MaterialColor>& r) {
    r.Field("name", &MaterialColor::name).Field("value", &MaterialColor::value);
}

void Material::Reflect(RecordBuilder<Material>& r) {
    r.Field("name", &Material::name)
        .Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture)
        .Field("floats", &Material::floats)
        .Field("colors", &Material::colors);
}

void Material::SetFloat(std::string_view property, float value) { SetProperty(floats, property, value); }

float Material::GetFloat(std::string_view property) const {
    const MaterialFloat* p = FindProperty(floats, property);
    return p ? p->value : 0.0f;
}

// Tells a stored 0 from a missing property, which GetFloat cannot.
bool Material::HasFloat(std::string_view property) const { return FindProperty(floats, property) != nullptr; }

void Material::SetColor(std::string_view property, Color value) { SetProperty(colors, property, value); }

Color Material::GetColor(std::string_view property) const {
    const MaterialColor* p = FindProperty(colors, property);
    return p ? p->value : Color::White();
}

bool Material::HasColor(std::string_view property) const { return FindProperty(colors, property) != nullptr; }

}  // namespace engine
