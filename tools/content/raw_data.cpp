/*
 * Serves data files as parsed JSON with their includes still in place, and works out from them
 * which component fields each object ends up with. Components hands a file to the engine's
 * SceneWalker, which uses RawData as its source of files and a ComponentCollector as its visitor.
 * The collector grows a tree of objects during the walk and flattens it only afterwards, because a
 * later layer can still rename an object.
 */
#include "tools/content/raw_data.h"

#include <algorithm>

#include "engine/data/json.h"
#include "engine/util/files.h"

namespace validator {
namespace {

// A purely textual test: ".." is refused anywhere, so even "a..b.json" counts as outside.
bool InsideFolder(std::string_view p) {
    return !p.empty() && p[0] != '/' && p.find("..") == std::string_view::npos &&
           p.find('\\') == std::string_view::npos;
}

// The components of one walk, merged as the loader merges a placement's components into its template's copy:
// into the copy's root component of the same type, else added.
class ComponentCollector : public engine::SceneVisitor {
public:
    /// Every component, objects in scene order, each with the path its object ends up with.
    std::vector<RawComponent> Components() const {
        std::vector<RawComponent> out;
        for (const Object& o : roots_) Flatten(o, "", out);
        return out;
    }

private:
    struct Object {
        std::string name;
        std::vector<RawComponent> components;
        std::vector<Object> children;
    };

    void Enter(const engine::ObjectLayer& object) override {
        std::vector<Object>& siblings = open_.empty() ? roots_ : open_.back()->children;
        open_.push_back(&siblings.emplace_back(Object{object.name, {}, {}}));
    }
    // Needs an open object, and an index that counts its children in the order Enter added them.
    void Reenter(size_t index) override { open_.push_back(&open_.back()->children[index]); }
    void BeginLayer(const engine::ObjectLayer& layer) override { open_.back()->name = layer.name; }
    void ComponentEntry(const engine::ObjectLayer& layer, const engine::Value& component,
                        const std::string& file) override {
        std::vector<RawComponent>& components = open_.back()->components;
        std::string type = component.Get("type").AsString();
        // Only a placement layer merges; elsewhere a second component of the same type stays
        // separate. If a template writes type T with a = 1 and b = 2, and the placement writes T
        // with b = 3, the result is one T whose a comes from the template's file and whose b is 3
        // from the placement's.
        auto target = layer.placement ? std::find_if(components.begin(), components.end(),
                                                     [&type](const RawComponent& c) { return c.type == type; })
                                      : components.end();
        RawComponent& c = target != components.end() ? *target : components.emplace_back(RawComponent{type, "", {}});
        for (const auto& [key, value] : component.Members()) {
            if (key == "type") continue;
            RawField field{value, file, layer.path};
            // A later write replaces the whole field, value and origin together; records are not
            // merged member by member. The key keeps its first position.
            auto existing = std::find_if(c.fields.begin(), c.fields.end(),
                                         [&key](const auto& f) { return f.first == key; });
            if (existing != c.fields.end())
                existing->second = std::move(field);
            else
                c.fields.emplace_back(key, std::move(field));
        }
    }
    void Leave() override { open_.pop_back(); }

    static void Flatten(const Object& o, const std::string& parentPath, std::vector<RawComponent>& out) {
        std::string path = parentPath + "/" + o.name;
        // Works on a copy, since the object path stays empty during the walk and is filled in
        // here. A child B of root A gets "/A/B".
        for (RawComponent c : o.components) {
            c.object = path;
            out.push_back(std::move(c));
        }
        for (const Object& child : o.children) Flatten(child, path, out);
    }

    std::vector<Object> roots_;
    std::vector<Object*> open_;  // entered, not yet left; each lives in its parent, which gets no sibling meanwhile
};

}  // namespace

const RawField* RawComponent::Find(std::string_view key) const {
    for (const auto& [name, field] : fields)
        if (name == key) return &field;
    return nullptr;
}

std::string IncludedFile(const engine::Value& v) {
    // A record with any member beside "$include" is an ordinary value, not an include.
    const engine::Value* inc = v.IsObject() && v.Size() == 1 ? v.Find("$include") : nullptr;
    return inc && inc->IsString() ? inc->AsString() : std::string();
}

const engine::Value* RawData::File(const std::string& relativePath) {
    auto it = files_.find(relativePath);
    // A stored null is a remembered failure, so a missing or broken file is tried only once.
    // Entries are never removed, so returned pointers hold as long as this RawData.
    if (it != files_.end()) return it->second.get();
    // A file that cannot be read is reported by the engine's own log line when it is loaded.
    std::unique_ptr<engine::Value> value;
    std::string text, problem;
    if (InsideFolder(relativePath) &&
        engine::ReadWholeFile(dir_ + "/" + relativePath, text, problem) == engine::FileFault::None) {
        value = std::make_unique<engine::Value>();
        if (!engine::ParseJson(text, *value)) value.reset();
    }
    return files_.emplace(relativePath, std::move(value)).first->second.get();
}

const engine::Value* RawData::Deref(const engine::Value& v, std::string& file) {
    const engine::Value* at = &v;
    // The depth limit ends include cycles: a file that includes itself gives null. `file` moves on
    // at each step, so after a failed include it names the file that could not be had.
    for (int depth = 0; at && depth < engine::kMaxDataNesting; ++depth) {
        std::string included = IncludedFile(*at);
        if (included.empty()) return at;
        at = File(included);
        file = included;
    }
    return nullptr;
}

std::vector<RawComponent> RawData::Components(const std::string& file) {
    ComponentCollector collector;
    if (const engine::Value* data = File(file)) {
        engine::SceneWalker walker(*this, collector);
        // Searching from position 0 makes this a prefix test. A template file is itself one
        // object, while a scene file keeps a list under "objects".
        if (file.rfind("templates/", 0) == 0)
            walker.Object(*data, file);
        else
            walker.Objects(data->Get("objects"), file);
    }
    return collector.Components();
}

}  // namespace validator
