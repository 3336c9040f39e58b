// Field values as the registry gives them, for rules that look inside components without knowing their classes:
// walking written values, reading a value into a field's own form, and finding which fields hold template
// references. FieldInfo carries no type, so template references are found by probing: a TemplateRef field
// reads text and writes the same text back, but writes empty text back as null, which no other codec does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"

namespace validator {

/// Steps into a field's value: record member names, or kEach for every element of a list.
using FieldPath = std::vector<std::string>;
inline constexpr std::string_view kEach = "[]";

/// "Type.field" for reports.
std::string FieldLabel(const engine::ClassInfo& type, const engine::FieldInfo& field);

/// Calls `visit` with every value at `path` inside `v` (each element for kEach) and its label (`label` with
/// ".member" and "[i]" added).
void ForEachAt(const engine::Value& v, const FieldPath& path, const std::string& label,
               const std::function<void(const engine::Value&, const std::string&)>& visit);

/// Calls `visit` for `v` and every value inside it, depth first, with its label and the name of the record
/// member it is (`key`; empty for list elements).
void Walk(const engine::Value& v, const std::string& label, std::string_view key,
          const std::function<void(const engine::Value&, const std::string& label, std::string_view key)>& visit);

/// `v`, placed at `path` inside the field, read into a fresh instance of `type` and written back: the value in
/// the field's own form (defaults filled in, numbers and enums as the codec writes them). Nothing when it does
/// not read cleanly or `type` cannot be added. References are accepted unresolved and written as null.
/// The instance is added to `scratch`, an inactive object, so no hook runs and accessors have their object.
std::optional<engine::Value> Canonical(const engine::ClassInfo& type, const engine::FieldInfo& field,
                                       const FieldPath& path, const engine::Value& v, engine::SceneObject& scratch);

struct TemplateRefField {
    const engine::FieldInfo* field;
    FieldPath path;  ///< where inside the field's value the template names sit
};

/// The template references in the fields of `type` (its bases' included), found once per class.
const std::vector<TemplateRefField>& TemplateRefFields(const engine::ClassInfo& type, engine::SceneObject& scratch);

}  // namespace validator
