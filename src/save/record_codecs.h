// Field codecs the game's records need beyond the engine's own: date-times as ISO 8601 text, optional records
// (written as null when unset) and shared records (timed tasks are held by their owners and the task list at
// once). Include this header wherever such a field is registered.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/registry.h"
#include "engine/util/datetime.h"

namespace engine {

/// ISO 8601 UTC text ("2026-12-23T10:15:30.0000000Z"); null reads as the zero date-time.
template <>
struct Codec<DateTime> {
    static bool Read(const Value& v, DateTime& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out = DateTime{};
            return true;
        }
        if (v.IsString() && DateTime::ParseIso8601(v.AsString(), out)) return true;
        ctx.Error(std::string("expected an ISO 8601 date-time, got ") + (v.IsString() ? "\"" + v.AsString() + "\"" : v.TypeName()));
        return false;
    }
    static Value Write(DateTime d, WriteContext&) { return d.ToIso8601(); }
};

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

template <class R>
struct Codec<std::shared_ptr<R>, std::enable_if_t<IsRecord<R>>> {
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

}  // namespace engine
