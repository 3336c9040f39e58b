// Reflection registry: one entry per component class, made once next to the class's definition.
//
//   void Spinner::Reflect(engine::ClassBuilder<Spinner>& c) {
//       c.Base<Component>().Field("speed", &Spinner::speed).Method("Spin", &Spinner::Spin);
//   }
//   ENGINE_REGISTER(Spinner, "Spinner");
//
// An entry gives the type name, the base, a factory, the fields (name -> member, in declared order; base
// fields come first) and the named methods. The scene loader, saved records, named calls (timed tasks,
// invocations, button bindings), automation and the content validator all read it; nothing else lists a
// class's data keys. Methods of shape void() and void(A&) can be called by name with a native argument;
// methods with scalar, text or reference arguments and a result can be called with Values (automation).
// Derived classes find their bases' fields and methods, and virtual methods dispatch to the override.
//
// Records (plain structs saved as JSON or embedded in components) describe their fields the same way with
// `static void Reflect(engine::RecordBuilder<R>&)`; they need no registration.
//
// Range(min, max) after a field gives it a content limit: a value with any number outside [min, max] (the
// number itself, or the elements of a list or vector) is refused with a log line naming the field, and the
// field keeps its value. The limits are listed in docs/content-rules.md.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/codec.h"

namespace engine {

class Registry {
public:
    template <class C>
    static bool Register(const char* name, void (*reflect)(ClassBuilder<C>&));
    static const ClassInfo* Find(std::string_view name);
    /// Every registered class, sorted by name.
    static std::vector<const ClassInfo*> All();

private:
    static void Add(ClassInfo& info);
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class F>
struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    static constexpr int arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

template <class... A>
struct NativeArg {
    static constexpr bool callable = sizeof...(A) == 0;
    static std::type_index Type() { return typeid(void); }
};
template <class A>
struct NativeArg<A&> {
    static constexpr bool callable = !std::is_const_v<A>;
    static std::type_index Type() { return typeid(A); }
};

template <class C, class F, class R, class... A, size_t... I>
Value CallWithValues(C* self, F fn, const std::vector<Value>& args, ReadContext& ctx,
                     std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> converted;
    bool ok = true;
    ((ok = ok && (I < args.size()) && Codec<std::decay_t<A>>::Read(args[I], std::get<I>(converted), ctx)), ...);
    if (!ok || args.size() != sizeof...(A)) {
        ctx.Error("expected " + std::to_string(sizeof...(A)) + " argument(s) of the right types");
        return {};
    }
    if constexpr (std::is_void_v<R>) {
        (self->*fn)(std::get<I>(converted)...);
        return {};
    } else {
        WriteContext w;
        return Codec<std::decay_t<R>>::Write((self->*fn)(std::get<I>(converted)...), w);
    }
}

/// Gives the last field of `fields` the range; its reads refuse numbers outside it.
void LimitLastField(std::vector<FieldInfo>& fields, NumberRange range);

template <class T, class M>
FieldInfo MakeField(const char* name, M T::* member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](void* self, const Value& v, ReadContext& ctx) {
        return Codec<M>::Read(v, static_cast<T*>(self)->*member, ctx);
    };
    f.write = [member](const void* self, WriteContext& ctx) {
        return Codec<M>::Write(static_cast<const T*>(self)->*member, ctx);
    };
    return f;
}

}  // namespace detail

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, C>);
        info_.base_ = &MutableInfoOf<B>();
        return *this;
    }

    template <class M>
    ClassBuilder& Field(const char* name, M C::* member) {
        FieldInfo f = detail::MakeField<C>(name, member);
        f.declaringClass = &info_;
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    /// A field declared in a plain C++ base class that is not registered itself.
    template <class M, class B>
        requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C>)
    ClassBuilder& Field(const char* name, M B::* member) {
        return Field(name, static_cast<M C::*>(member));
    }

    /// A field read and written through accessors: `getter` returns T, `setter` takes T.
    template <class G, class S>
    ClassBuilder& Property(const char* name, G getter, S setter) {
        using T = std::decay_t<std::invoke_result_t<G, const C&>>;
        static_assert(!detail::IsRef<T>::value, "a reference needs a member field: it is resolved after loading");
        FieldInfo f;
        f.name = name;
        f.declaringClass = &info_;
        f.read = [getter, setter](void* self, const Value& v, ReadContext& ctx) {
            C* c = static_cast<C*>(self);
            T t = (c->*getter)();
            if (!Codec<T>::Read(v, t, ctx)) return false;
            (c->*setter)(t);
            return true;
        };
        f.write = [getter](const void* self, WriteContext& ctx) {
            return Codec<T>::Write((static_cast<const C*>(self)->*getter)(), ctx);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    /// The content limit of the field just added (see above).
    ClassBuilder& Range(double min, double max) {
        detail::LimitLastField(info_.fields_, {min, max});
        return *this;
    }

    template <class F>
    ClassBuilder& Method(const char* name, F fn) {
        using Traits = detail::MethodTraits<F>;
        static_assert(std::is_base_of_v<typename Traits::Class, C>);
        MethodInfo m;
        m.name = name;
        m.declaringClass = &info_;
        m.arity = Traits::arity;
        AddInvokers(m, fn);
        info_.methods_.push_back(std::move(m));
        return *this;
    }

private:
    template <class K, class R, class... A>
    void AddInvokers(MethodInfo& m, R (K::*fn)(A...) const) {
        m.callWithValues = [fn](void* self, const std::vector<Value>& args, ReadContext& ctx) {
            return detail::CallWithValues<K, decltype(fn), R, A...>(static_cast<K*>(static_cast<C*>(self)), fn, args,
                                                                    ctx, std::index_sequence_for<A...>{});
        };
    }

    template <class K, class R, class... A>
    void AddInvokers(MethodInfo& m, R (K::*fn)(A...)) {
        m.callWithValues = [fn](void* self, const std::vector<Value>& args, ReadContext& ctx) {
            return detail::CallWithValues<K, decltype(fn), R, A...>(static_cast<K*>(static_cast<C*>(self)), fn, args,
                                                                    ctx, std::index_sequence_for<A...>{});
        };
        if constexpr (std::is_void_v<R> && detail::NativeArg<A...>::callable) {
            m.nativeCallable = true;
            m.nativeArg = detail::NativeArg<A...>::Type();
            m.callNative = [fn](void* self, void* arg) {
                K* k = static_cast<K*>(static_cast<C*>(self));
                if constexpr (sizeof...(A) == 0) {
                    (void)arg;
                    (k->*fn)();
                } else {
                    (k->*fn)(*static_cast<std::remove_reference_t<A>*>(arg)...);
                }
            };
        }
    }

    ClassInfo& info_;
};

template <class R>
const std::vector<FieldInfo>& RecordFields();

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

    template <class B>
    RecordBuilder& Base() {
        static_assert(std::is_base_of_v<B, R>);
        for (const FieldInfo& f : RecordFields<B>()) {
            FieldInfo copy = f;
            copy.read = [r = f.read](void* self, const Value& v, ReadContext& ctx) {
                return r(static_cast<B*>(static_cast<R*>(self)), v, ctx);
            };
            copy.write = [w = f.write](const void* self, WriteContext& ctx) {
                return w(static_cast<const B*>(static_cast<const R*>(self)), ctx);
            };
            fields_.push_back(std::move(copy));
        }
        return *this;
    }

    template <class M>
    RecordBuilder& Field(const char* name, M R::* member) {
        fields_.push_back(detail::MakeField<R>(name, member));
        return *this;
    }

    /// The content limit of the field just added (see above).
    RecordBuilder& Range(double min, double max) {
        detail::LimitLastField(fields_, {min, max});
        return *this;
    }

private:
    std::vector<FieldInfo>& fields_;
};

/// Field list of a record type, built on first use.
template <class R>
const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> f;
        RecordBuilder<R> b(f);
        R::Reflect(b);
        return f;
    }();
    return fields;
}

Value WriteRecordFields(const std::vector<FieldInfo>& fields, const void* self, WriteContext& ctx);
bool ReadRecordFields(const std::vector<FieldInfo>& fields, void* self, const Value& v, ReadContext& ctx);

template <class R>
struct Codec<R, std::enable_if_t<IsRecord<R>>> {
    static bool Read(const Value& v, R& out, ReadContext& ctx) { return ReadRecordFields(RecordFields<R>(), &out, v, ctx); }
    static Value Write(const R& r, WriteContext& ctx) { return WriteRecordFields(RecordFields<R>(), &r, ctx); }
};

/// An optional record: unset is written as null.
template <class R>
struct Codec<std::optional<R>, std::enable_if_t<IsRecord<R>>> {
    static bool Read(const Value& v, std::optional<R>& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        // Read in place: references inside the record are resolved later, into this storage.
        out.emplace();
        return Codec<R>::Read(v, *out, ctx);
    }
    static Value Write(const std::optional<R>& r, WriteContext& ctx) { return r ? Codec<R>::Write(*r, ctx) : Value(); }
};

/// Assets (meshes, materials, clips) are records too, but a shared asset reads by name: engine/data/asset_table.h.
template <class R>
constexpr bool IsNamedAsset = requires { R::kAssetKind; };

/// A record held through a shared pointer (several owners see one record); null when unset.
template <class R>
struct Codec<std::shared_ptr<R>, std::enable_if_t<IsRecord<R> && !IsNamedAsset<std::remove_const_t<R>>>> {
    static bool Read(const Value& v, std::shared_ptr<R>& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        out = std::make_shared<R>();
        return Codec<R>::Read(v, *out, ctx);
    }
    static Value Write(const std::shared_ptr<R>& r, WriteContext& ctx) { return r ? Codec<R>::Write(*r, ctx) : Value(); }
};


template <class C>
bool Registry::Register(const char* name, void (*reflect)(ClassBuilder<C>&)) {
    ClassInfo& info = MutableInfoOf<C>();
    info.name_ = name;
    info.registered_ = true;
    if constexpr (!std::is_abstract_v<C>) info.create_ = [] { return std::unique_ptr<Component>(new C()); };
    ClassBuilder<C> b(info);
    reflect(b);
    Add(info);
    return true;
}

/// Registers a component class under its game name. Put it in the class's .cpp, once.
#define ENGINE_REGISTER(Class, Name) \
    [[maybe_unused]] static const bool ENGINE_CONCAT(kEngineRegistered_, __LINE__) = \
        ::engine::Registry::Register<Class>(Name, &Class::Reflect)

}  // namespace engine
