// ClassInfo: what the engine knows about a component class: its name, base, hooks it overrides, fields and
// named methods. Filled by the class's registration (engine/core/registry.h); hooks are detected at compile
// time for every class, registered or not, so an unregistered class still gets its per-frame hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Value;
struct ReadContext;
struct WriteContext;
template <class C>
class ClassBuilder;

enum HookBits : uint32_t {
    kHookFixedStep = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookAppPause = 1u << 3,
    kHookTrigger = 1u << 4,  ///< any of OnTriggerEnter, OnTriggerStay, OnTriggerExit
};

class ClassInfo;

/// For component classes, `self` is the component seen as its declaring class: declaringClass->Cast(c).
/// For records, `self` is the record.
struct FieldInfo {
    std::string name;
    const ClassInfo* declaringClass = nullptr;
    std::function<bool(void* self, const Value& v, ReadContext& ctx)> read;
    std::function<Value(const void* self, WriteContext& ctx)> write;
};

struct MethodInfo {
    std::string name;
    const ClassInfo* declaringClass = nullptr;
    int arity = 0;
    /// For void(A&) methods: typeid(A). typeid(void) otherwise.
    std::type_index nativeArg = typeid(void);
    bool nativeCallable = false;  ///< void() or void(A&)
    std::function<void(void* self, void* arg)> callNative;
    std::function<Value(void* self, const std::vector<Value>& args, ReadContext& ctx)> callWithValues;
};

class ClassInfo {
public:
    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    bool registered() const { return registered_; }
    bool IsA(const ClassInfo& other) const;
    uint32_t hooks() const { return hooks_; }
    bool CanCreate() const { return create_ != nullptr; }
    /// A new instance, not yet attached to any object; null for abstract or unregistered classes.
    std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }

    /// Fields of this class and its bases, base first, in declared order.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    /// The most derived registration of a method name.
    const MethodInfo* FindMethod(std::string_view name) const;
    std::vector<const MethodInfo*> AllMethods() const;

    /// `c` as a pointer to this class, for calling this class's field and method accessors.
    void* Cast(Component* c) const { return cast_(c); }
    const void* Cast(const Component* c) const { return cast_(const_cast<Component*>(c)); }

private:
    template <class C>
    friend class ClassBuilder;
    template <class T>
    friend ClassInfo& MutableInfoOf();
    friend class Registry;

    std::string name_;
    const ClassInfo* base_ = nullptr;
    bool registered_ = false;
    uint32_t hooks_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    void* (*cast_)(Component*) = nullptr;
    std::unique_ptr<Component> (*create_)() = nullptr;
};

namespace detail {

template <class C, class F>
constexpr bool Overrides(F C::*) { return !std::is_same_v<C, Component>; }

template <class C>
constexpr uint32_t DetectHooks() {
    // &C::OnUpdate names the class that last declared the hook; anything but Component means an override.
    // Comparing types is well defined (unlike comparing virtual member-function pointers).
    uint32_t m = 0;
    if (Overrides(&C::OnFixedStep)) m |= kHookFixedStep;
    if (Overrides(&C::OnUpdate)) m |= kHookUpdate;
    if (Overrides(&C::OnLateUpdate)) m |= kHookLateUpdate;
    if (Overrides(&C::OnAppPause)) m |= kHookAppPause;
    if (Overrides(&C::OnTriggerEnter) || Overrides(&C::OnTriggerStay) || Overrides(&C::OnTriggerExit))
        m |= kHookTrigger;
    return m;
}

}  // namespace detail

template <class T>
ClassInfo& MutableInfoOf() {
    static ClassInfo info = [] {
        ClassInfo i;
        i.hooks_ = detail::DetectHooks<T>();
        i.cast_ = [](Component* c) -> void* { return static_cast<T*>(c); };
        return i;
    }();
    return info;
}

/// Reflection info of a component class; hooks are known even for classes that never registered.
template <class T>
const ClassInfo& InfoOf() {
    return MutableInfoOf<T>();
}

}  // namespace engine
