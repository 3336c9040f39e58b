#include "engine/data/scene_walker.h"

namespace engine {

const Value* SceneSource::Deref(const Value& v, std::string&) { return &v; }

bool SceneWalker::Object(const Value& desc, const std::string& file) { return Walk(desc, file, "", 0); }

void SceneWalker::Objects(const Value& list, const std::string& file) {
    std::vector<Entry> entries;
    if (!List(list, file, entries)) visitor_.Skipped(file, "\"objects\" must be a list");
    for (const Entry& e : entries) Walk(*e.desc, e.file, "", 0);
}

bool SceneWalker::Walk(const Value& desc, const std::string& file, const std::string& parentPath, int depth) {
    std::string name;
    if (!Layers(desc, file, parentPath, depth, name)) return false;
    visitor_.Leave();
    return true;
}

// Everything of `desc` but its Leave; `name` is the object's name once `desc` applies.
bool SceneWalker::Layers(const Value& desc, const std::string& file, const std::string& parentPath, int depth,
                         std::string& name) {
    if (depth > kMaxDataNesting) {
        visitor_.Skipped(file, "objects nested deeper than " + std::to_string(kMaxDataNesting) +
                                   " (a template that includes itself?)");
        return false;
    }
    if (!desc.IsObject()) {
        visitor_.Skipped(file, std::string("expected an object record, got ") + desc.TypeName());
        return false;
    }
    const Value* placed = desc.Find("$template");
    if (placed) {
        std::string templateFile = "templates/" + placed->AsString() + ".json";
        const Value* root = source_.File(templateFile);
        if (!root) {
            visitor_.Skipped(file, "unknown template \"" + placed->AsString() + "\"");
            return false;
        }
        if (!Layers(*root, templateFile, "", depth + 1, name)) return false;
    }
    const Value& ownName = desc.Get("name");
    if (ownName.IsString())
        name = ownName.AsString();
    else if (!placed)
        name = "Object";
    std::string path = parentPath + "/" + name;
    ObjectLayer layer{desc, file, name, path, placed != nullptr};
    if (!placed) visitor_.Enter(layer);
    visitor_.BeginLayer(layer);
    std::vector<Entry> entries;
    if (const Value* components = desc.Find("components")) {
        if (!List(*components, file, entries)) visitor_.Malformed(file, "\"components\" must be a list");
        for (const Entry& e : entries) visitor_.ComponentEntry(layer, *e.desc, e.file);
    }
    visitor_.EndLayer(layer);
    if (const Value* children = desc.Find("children")) {
        entries.clear();
        if (!List(*children, file, entries)) visitor_.Malformed(file, "\"children\" must be a list");
        for (const Entry& e : entries) Walk(*e.desc, e.file, e.file == file ? path : "", depth + 1);
    }
    static const char* const kKnown[] = {"$template", "name",     "tag",   "layer",      "active",
                                         "position",  "rotation", "scale", "components", "children"};
    for (const auto& [key, value] : desc.Members()) {
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known) visitor_.Malformed(file, "unknown key \"" + key + "\"");
    }
    return true;
}

// The entries of `list` (itself perhaps included); false when it stands for no list.
bool SceneWalker::List(const Value& list, const std::string& file, std::vector<Entry>& out) {
    std::string listFile = file;
    const Value* items = source_.Deref(list, listFile);
    if (!items || !items->IsArray()) return false;
    for (const Value& item : items->Items()) Splice(item, listFile, 1, out);
    return true;
}

// Adds what `entry` stands for: an included list stands for its own entries.
void SceneWalker::Splice(const Value& entry, std::string file, int depth, std::vector<Entry>& out) {
    const Value* v = source_.Deref(entry, file);
    if (!v) return;
    if (v == &entry || !v->IsArray()) {
        out.push_back({v, std::move(file)});
        return;
    }
    if (depth > kMaxDataNesting) return;
    for (const Value& item : v->Items()) Splice(item, file, depth + 1, out);
}

}  // namespace engine
