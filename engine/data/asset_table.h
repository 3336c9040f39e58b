// AssetTable<T>: the named, shared assets of one kind (animation clips, blend controllers, audio clips,
// materials, meshes). The engine system of that kind owns the table; users hold std::shared_ptr, so an asset
// outlives its replacement in the table for as long as someone still uses it.
//
// A field of type std::shared_ptr<T> (or <const T>) reads from data either as the asset's name, looked up in
// the current table of its kind (an unknown name is a log line and leaves the field as it was), or as an
// inline record: a new asset that belongs to that field alone. It writes the name when it holds the table's
// asset of that name and the whole record otherwise, so a clone of an object with its own material or
// procedural mesh gets a copy of it rather than a dangling name.
//
// The current table of a kind is the newest one alive (one World exists at a time). An asset type is a
// record (static Reflect) with a `name` member and a `kAssetKind` text for log lines.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

class SceneManager;

template <class T>
concept AssetType = IsRecord<T> && requires(T t) {
    { t.name } -> std::convertible_to<std::string>;
    { T::kAssetKind } -> std::convertible_to<const char*>;
};

/// A data file of asset lists (`config/animations.json` ...); null when there is no data folder or no file.
const Value* LoadAssetFile(SceneManager& scenes, const std::string& relativePath);

namespace detail {
/// Calls `read` for each element of `list` with a context that names `source` and the index.
void ForEachAssetRecord(const Value& list, const std::string& source, const char* kind,
                        const std::function<void(const Value&, ReadContext&)>& read);
}  // namespace detail

template <class T>
class AssetTable {
public:
    AssetTable() : previous_(current_) { current_ = this; }
    ~AssetTable() {
        if (current_ == this) current_ = previous_;
    }
    AssetTable(const AssetTable&) = delete;
    AssetTable& operator=(const AssetTable&) = delete;

    static AssetTable* Current() { return current_; }

    /// Adds the asset, replacing one of the same name; returns the stored asset.
    std::shared_ptr<T> Add(T asset) {
        auto stored = std::make_shared<T>(std::move(asset));
        assets_[stored->name] = stored;
        return stored;
    }
    std::shared_ptr<T> Find(std::string_view name) const {
        auto it = assets_.find(name);
        return it == assets_.end() ? nullptr : it->second;
    }
    /// Whether `asset` is the table's asset of its name (and not an own copy with the same name).
    bool Holds(const T& asset) const {
        auto it = assets_.find(asset.name);
        return it != assets_.end() && it->second.get() == &asset;
    }
    /// Names in sorted order (for the content validator and automation).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, asset] : assets_) names.push_back(name);
        return names;
    }
    size_t size() const { return assets_.size(); }

    /// Adds every record of a data file's list; a bad entry gets a log line naming `source` and is skipped.
    void AddFrom(const Value& list, const std::string& source) {
        detail::ForEachAssetRecord(list, source, T::kAssetKind, [this](const Value& v, ReadContext& ctx) {
            T asset;
            if (!Codec<T>::Read(v, asset, ctx)) return;
            if (asset.name.empty())
                ctx.Error(std::string(T::kAssetKind) + " without a name");
            else
                Add(std::move(asset));
        });
    }

private:
    std::map<std::string, std::shared_ptr<T>, std::less<>> assets_;
    AssetTable* previous_;
    inline static AssetTable* current_ = nullptr;
};

template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<AssetType<std::remove_const_t<T>>>> {
    using A = std::remove_const_t<T>;

    static bool Read(const Value& v, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        if (v.IsString()) {
            AssetTable<A>* table = AssetTable<A>::Current();
            std::shared_ptr<A> found = table ? table->Find(v.AsString()) : nullptr;
            if (!found) {
                ctx.Error(std::string("unknown ") + A::kAssetKind + " \"" + v.AsString() + "\"");
                return false;
            }
            out = std::move(found);
            return true;
        }
        if (v.IsObject()) {
            auto own = std::make_shared<A>();
            if (!Codec<A>::Read(v, *own, ctx)) return false;
            out = std::move(own);
            return true;
        }
        ctx.Error(std::string("expected a ") + A::kAssetKind + " name or record, got " + v.TypeName());
        return false;
    }

    static Value Write(const std::shared_ptr<T>& asset, WriteContext& ctx) {
        if (!asset) return {};
        AssetTable<A>* table = AssetTable<A>::Current();
        if (table && table->Holds(*asset)) return asset->name;
        return Codec<A>::Write(*asset, ctx);
    }
};

}  // namespace engine
