// Value: a small JSON-shaped document (null, bool, whole number, number, text, array, object with ordered
// members). It is the common currency of the reflection registry: scene data, saved records, automation and
// the content validator all read and write fields as Values. Converting to and from JSON text lives in
// engine/data/json.h, so this header stays cheap to include.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Object };
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Value(int64_t i) : v_(i) {}
    Value(uint64_t i) : v_(static_cast<int64_t>(i)) {}
    /// Floats are stored as the double of their shortest text, so 0.05f reads back as 0.05 in JSON.
    Value(float f);
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Object o) : v_(std::move(o)) {}

    static Value MakeArray() { return Value(Array{}); }
    static Value MakeObject() { return Value(Object{}); }

    Type type() const { return static_cast<Type>(v_.index()); }
    const char* TypeName() const;
    bool IsNull() const { return type() == Type::Null; }
    bool IsBool() const { return type() == Type::Bool; }
    bool IsInt() const { return type() == Type::Int; }
    bool IsNumber() const { return type() == Type::Int || type() == Type::Float; }
    bool IsString() const { return type() == Type::String; }
    bool IsArray() const { return type() == Type::Array; }
    bool IsObject() const { return type() == Type::Object; }

    bool AsBool(bool def = false) const;
    int64_t AsInt(int64_t def = 0) const;     ///< whole numbers; floats with no fraction within int64 also convert
    double AsDouble(double def = 0) const;    ///< any number
    const std::string& AsString() const;       ///< empty text when not a string

    // Arrays
    size_t Size() const;                       ///< elements or members; 0 for scalars
    const Value& operator[](size_t i) const;   ///< null Value when out of range
    Value& operator[](size_t i);               ///< grows the list; a non-list becomes an empty list first
    void PushBack(Value v);
    const Array& Items() const;

    // Objects (members keep insertion order)
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    const Value& Get(std::string_view key) const;  ///< null Value when missing
    /// Sets (or adds at the end) a member; turns a null Value into an object first.
    void Set(std::string_view key, Value v);
    bool Erase(std::string_view key);
    const Object& Members() const;
    Object& Members();                         ///< a non-record becomes an empty record first

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> v_;
};

}  // namespace engine
