// JSON text <-> Value. Objects keep their members' order both ways, so records are written with their fields
// in declared order. Floats written from float fields print in their shortest form ("0.05").
#pragma once

#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace engine {

/// Parses `text`; on failure returns false, leaves `out` null and describes the problem in `error`.
bool ParseJson(std::string_view text, Value& out, std::string* error = nullptr);
/// Compact text (no indentation) unless `indent` >= 0.
std::string ToJson(const Value& value, int indent = -1);

}  // namespace engine
