/*
 * Implements typed access to a variant that holds one JSON-shaped value. Const reads leave it
 * untouched and answer a wrong kind or a missing entry with the caller's default, a null pointer
 * or a shared empty constant, so Get and index calls can be chained without checks. Writes may
 * reshape the value: some turn only null into a container, others replace whatever was there.
 */
#include "engine/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Returned by reference from the const readers, so they must outlive every call and stay
// unmodified.
const Value kNull;
const std::string kEmpty;
const Value::Array kNoItems;
const Value::Object kNoMembers;

}  // namespace

Value::Value(float f) {
    char buf[32];
    // Widening 0.1f directly would give 0.10000000149...; going through the shortest text "0.1"
    // gives the double 0.1. to_chars writes no terminator, which strtod needs, hence the zero
    // added next.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = 0;
    v_ = std::strtod(buf, nullptr);
}

const char* Value::TypeName() const {
    // type() is the variant's index cast to the enum, so both must list their kinds in the same
    // order.
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Int: return "whole number";
        case Type::Float: return "number";
        case Type::String: return "text";
        case Type::Array: return "list";
        case Type::Object: return "record";
    }
    return "?";
}

// Only bools and whole numbers convert; a float such as 1.0 yields the default.
bool Value::AsBool(bool def) const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    if (auto* i = std::get_if<int64_t>(&v_)) return *i != 0;
    return def;
}

int64_t Value::AsInt(int64_t def) const {
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        // Only doubles inside the int64 range convert; the range check comes first (beyond it the conversion is
        // undefined). 2^63 itself is exact as a double and already out of range.
        constexpr double kTwo63 = 9223372036854775808.0;
        // 3.0 converts to 3, while 3.5 falls back to the default. The lower bound is inclusive
        // because -2^63 is a valid int64.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -kTwo63 && *d < kTwo63) return static_cast<int64_t>(*d);
        return def;
    }
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    return def;
}

double Value::AsDouble(double def) const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    // Whole numbers beyond 2^53 may be rounded here. Bools give the default, unlike in AsInt.
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    return def;
}

const std::string& Value::AsString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return kEmpty;
}

size_t Value::Size() const {
    if (auto* a = std::get_if<Array>(&v_)) return a->size();
    if (auto* o = std::get_if<Object>(&v_)) return o->size();
    return 0;
}

const Value& Value::operator[](size_t i) const {
    if (auto* a = std::get_if<Array>(&v_)) return i < a->size() ? (*a)[i] : kNull;
    return kNull;
}

Value& Value::operator[](size_t i) {
    if (!IsArray()) v_ = Array{};
    auto& a = std::get<Array>(v_);
    // Gaps are filled with nulls: index 3 on an empty list makes four elements. Growing can move
    // the elements, so earlier references may dangle.
    if (i >= a.size()) a.resize(i + 1);
    return a[i];
}

void Value::PushBack(Value v) {
    if (IsNull()) v_ = Array{};
    // On anything but a list or null the value is dropped silently.
    if (auto* a = std::get_if<Array>(&v_)) a->push_back(std::move(v));
}

const Value::Array& Value::Items() const {
    if (auto* a = std::get_if<Array>(&v_)) return *a;
    return kNoItems;
}

const Value* Value::Find(std::string_view key) const {
    if (auto* o = std::get_if<Object>(&v_))
        for (const Member& m : *o)
            if (m.first == key) return &m.second;
    return nullptr;
}

Value* Value::Find(std::string_view key) {
    if (auto* o = std::get_if<Object>(&v_))
        for (Member& m : *o)
            if (m.first == key) return &m.second;
    return nullptr;
}

const Value& Value::Get(std::string_view key) const {
    const Value* v = Find(key);
    return v ? *v : kNull;
}

void Value::Set(std::string_view key, Value v) {
    if (IsNull()) v_ = Object{};
    auto* o = std::get_if<Object>(&v_);
    // Text, numbers, bools and lists are left as they are rather than overwritten.
    if (!o) return;
    for (Member& m : *o)
        if (m.first == key) {
            // Replacing in place keeps the member's position in the order.
            m.second = std::move(v);
            return;
        }
    o->emplace_back(std::string(key), std::move(v));
}

bool Value::Erase(std::string_view key) {
    auto* o = std::get_if<Object>(&v_);
    if (!o) return false;
    for (auto it = o->begin(); it != o->end(); ++it)
        if (it->first == key) {
            // Returns right after erasing, as the iterator is no longer valid; the remaining
            // members keep their order.
            o->erase(it);
            return true;
        }
    return false;
}

const Value::Object& Value::Members() const {
    if (auto* o = std::get_if<Object>(&v_)) return *o;
    return kNoMembers;
}

Value::Object& Value::Members() {
    // Any earlier content of another kind is lost here. Members added through the returned
    // reference bypass Set's check for an existing key.
    if (!IsObject()) v_ = Object{};
    return std::get<Object>(v_);
}

}  // namespace engine
