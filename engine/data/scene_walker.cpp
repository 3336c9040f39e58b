/*
 * Turns nested scene descriptions into a flat sequence of visitor calls. Layers does most of the
 * work and calls itself on a placement's template before applying the placement's own record; Walk
 * then closes with Leave what Layers opened. Alongside the calls it fills a tree of Made records,
 * names and children, in which a later layer finds the child it changes. List and Splice flatten
 * included lists into entries that remember their file, on which messages and paths depend.
 */
#include "engine/data/scene_walker.h"

namespace engine {

const Value* SceneSource::Deref(const Value& v, std::string&) { return &v; }

bool SceneWalker::Object(const Value& desc, const std::string& file) {
    Made made;
    return Walk(desc, file, "", 0, made);
}

void SceneWalker::Objects(const Value& list, const std::string& file) {
    std::vector<Entry> entries;
    if (!List(list, file, entries)) visitor_.Skipped(file, "\"objects\" must be a list");
    for (const Entry& e : entries) {
        Made made;
        Walk(*e.desc, e.file, "", 0, made);
    }
}

bool SceneWalker::Walkable(const Value& desc, const std::string& file, int depth) {
    // Templates and children both add one to depth, so a template that places itself ends here:
    // depth 32 is still walked, 33 is skipped.
    if (depth > kMaxDataNesting) {
        visitor_.Skipped(file, "objects nested deeper than " + std::to_string(kMaxDataNesting) +
                                   " (a template that includes itself?)");
        return false;
    }
    if (!desc.IsObject()) {
        visitor_.Skipped(file, std::string("expected an object record, got ") + desc.TypeName());
        return false;
    }
    return true;
}

bool SceneWalker::Walk(const Value& desc, const std::string& file, const std::string& parentPath, int depth,
                       Made& made) {
    // Layers fails only before anything has been entered, so a failed walk must send no Leave.
    if (!Layers(desc, file, parentPath, depth, made, false)) return false;
    visitor_.Leave();
    return true;
}

bool SceneWalker::Layers(const Value& desc, const std::string& file, const std::string& parentPath, int depth,
                         Made& made, bool over) {
    if (!Walkable(desc, file, depth)) return false;
    const Value* placed = desc.Find("$template");
    if (placed) {
        std::string templateFile = "templates/" + placed->AsString() + ".json";
        const Value* root = source_.File(templateFile);
        if (!root) {
            visitor_.Skipped(file, "unknown template \"" + placed->AsString() + "\"");
            return false;
        }
        // The template fills the same made record and has sent its Enter before the placement's
        // own keys are read. A placement without a name therefore keeps the template's name.
        if (!Layers(*root, templateFile, "", depth + 1, made, false)) return false;
    }
    const bool onExisting = over || placed;
    const Value& ownName = desc.Get("name");
    if (ownName.IsString())
        made.name = ownName.AsString();
    else if (!onExisting)
        made.name = "Object";
    std::string path = parentPath + "/" + made.name;
    ObjectLayer layer{desc, file, made.name, path, onExisting};
    if (!onExisting) visitor_.Enter(layer);
    visitor_.BeginLayer(layer);
    std::vector<Entry> entries;
    if (const Value* components = desc.Find("components")) {
        if (!List(*components, file, entries)) visitor_.Malformed(file, "\"components\" must be a list");
        for (const Entry& e : entries) visitor_.ComponentEntry(layer, *e.desc, e.file);
    }
    visitor_.EndLayer(layer);
    if (const Value* children = desc.Find("children")) {
        // List appends, so the component entries must go before the vector is reused.
        entries.clear();
        if (!List(*children, file, entries)) visitor_.Malformed(file, "\"children\" must be a list");
        // Only children from earlier layers can be changed. With A and B from the template, before
        // is 2: an entry named A changes the first, while two entries named C add two children,
        // since the first C sits at index 2, outside the search.
        const size_t before = onExisting ? made.children.size() : 0;
        for (const Entry& e : entries) {
            const std::string childPath = e.file == file ? path : "";
            if (Made* changed = ChangedChild(*e.desc, made, before)) {
                // Checked before Reenter, so that a refused entry opens nothing. Layers cannot
                // fail after this, as ChangedChild never matches an entry with a $template.
                if (!Walkable(*e.desc, e.file, depth + 1)) continue;
                // Failed walks add nothing to made.children, so an index here follows the order of
                // the visitor's Enter calls under this object.
                visitor_.Reenter(static_cast<size_t>(changed - made.children.data()));
                Layers(*e.desc, e.file, childPath, depth + 1, *changed, true);
                visitor_.Leave();
            } else if (Made child; Walk(*e.desc, e.file, childPath, depth + 1, child)) {
                made.children.push_back(std::move(child));
            }
        }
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

SceneWalker::Made* SceneWalker::ChangedChild(const Value& entry, Made& made, size_t before) {
    const Value* name = entry.IsObject() && !entry.Has("$template") ? entry.Find("name") : nullptr;
    if (!name || !name->IsString()) return nullptr;
    for (size_t i = 0; i < before; ++i)
        if (made.children[i].name == name->AsString()) return &made.children[i];
    return nullptr;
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
    // Only an included list is spliced; a list written in place stays a single entry.
    if (v == &entry || !v->IsArray()) {
        out.push_back({v, std::move(file)});
        return;
    }
    if (depth > kMaxDataNesting) return;
    // Each item gets its own copy of file, so an include in one does not change the file recorded
    // for the next.
    for (const Value& item : v->Items()) Splice(item, file, depth + 1, out);
}

}  // namespace engine
