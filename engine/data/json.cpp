#include "engine/data/json.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Converting recurses once per level; deeper input is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

// Unwinds the whole recursion at once; ParseJson catches it, so callers see an ordinary failure.
struct TooDeep {};

Value FromJson(const Json& j, int depth = 0) {
    if (depth > kMaxDepth) throw TooDeep{};
    switch (j.type()) {
        case Json::value_t::null: return {};
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer: return j.get<int64_t>();
        case Json::value_t::number_unsigned: {
            // Past the int64 range a whole number is kept as a double, so readers refuse it as too large
            // instead of seeing it wrap to a negative number.
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX)) return static_cast<double>(u);
            return static_cast<int64_t>(u);
        }
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return j.get<std::string>();
        case Json::value_t::array: {
            Value a = Value::MakeArray();
            for (const Json& e : j) a.PushBack(FromJson(e, depth + 1));
            return a;
        }
        case Json::value_t::object: {
            Value o = Value::MakeObject();
            auto& members = o.Members();
            members.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it)
                members.emplace_back(it.key(), FromJson(it.value(), depth + 1));
            return o;
        }
        default: return {};
    }
}

Json ToJsonValue(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return v.AsBool();
        case Value::Type::Int: return v.AsInt();
        case Value::Type::Float: return v.AsDouble();
        case Value::Type::String: return v.AsString();
        case Value::Type::Array: {
            Json a = Json::array();
            for (const Value& e : v.Items()) a.push_back(ToJsonValue(e));
            return a;
        }
        case Value::Type::Object: {
            Json o = Json::object();
            // Members() lets callers append a duplicate key; here the later value overwrites the
            // earlier one.
            for (const auto& [k, e] : v.Members()) o[k] = ToJsonValue(e);
            return o;
        }
    }
    return nullptr;
}

}  // namespace

bool ParseJson(std::string_view text, Value& out, std::string* error) {
    // With exceptions off, bad text yields a discarded value instead of a throw.
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (j.is_discarded()) {
        out = {};
        if (error) {
            // Re-parse with exceptions to get the position of the fault for the log line.
            try {
                Json ignored = Json::parse(text.begin(), text.end(), nullptr, true, true);
            } catch (const Json::exception& e) {
                *error = e.what();
            }
        }
        return false;
    }
    try {
        out = FromJson(j);
    } catch (const TooDeep&) {
        out = {};
        if (error) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    return true;
}

// A negative indent writes everything on one line. Non-ASCII characters stay as UTF-8 rather than
// becoming escapes.
std::string ToJson(const Value& value, int indent) {
    // Invalid UTF-8 in a text is replaced rather than thrown: saving must never fail on odd input.
    return ToJsonValue(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
