#include "tools/content/raw_data.h"

#include <algorithm>

#include "engine/data/json.h"
#include "engine/util/files.h"

namespace validator {
namespace {

// As deep as the loader follows templates and includes.
constexpr int kMaxNesting = 32;

bool InsideFolder(std::string_view p) {
    return !p.empty() && p[0] != '/' && p.find("..") == std::string_view::npos &&
           p.find('\\') == std::string_view::npos;
}

std::string NameOf(const engine::Value& desc, const std::string& fallback) {
    const engine::Value& name = desc.Get("name");
    return name.IsString() ? name.AsString() : fallback;
}

}  // namespace

struct RawData::Object {
    std::string name;
    std::vector<RawComponent> components;
    std::vector<Object> children;
};

const RawField* RawComponent::Find(std::string_view key) const {
    for (const auto& [name, field] : fields)
        if (name == key) return &field;
    return nullptr;
}

std::string IncludedFile(const engine::Value& v) {
    const engine::Value* inc = v.IsObject() && v.Size() == 1 ? v.Find("$include") : nullptr;
    return inc && inc->IsString() ? inc->AsString() : std::string();
}

const engine::Value* RawData::File(const std::string& relativePath) {
    auto it = files_.find(relativePath);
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
    for (int depth = 0; at && depth < kMaxNesting; ++depth) {
        std::string included = IncludedFile(*at);
        if (included.empty()) return at;
        at = File(included);
        file = included;
    }
    return nullptr;
}

std::vector<RawData::Item> RawData::Items(const engine::Value& list, const std::string& file, int depth) {
    std::vector<Item> out;
    std::string listFile = file;
    const engine::Value* items = Deref(list, listFile);
    if (!items || depth > kMaxNesting) return out;
    if (!items->IsArray()) return {{items, listFile}};
    for (const engine::Value& item : items->Items()) {
        // An included list inside a list stands for its elements.
        if (!IncludedFile(item).empty()) {
            for (Item& spliced : Items(item, listFile, depth + 1)) out.push_back(std::move(spliced));
        } else {
            out.push_back({&item, listFile});
        }
    }
    return out;
}

RawData::Object RawData::Build(const engine::Value& desc, const std::string& file, const std::string& parentInFile,
                               int depth) {
    Object o;
    if (depth > kMaxNesting || !desc.IsObject()) return o;
    bool placed = desc.Has("$template");
    if (placed) {
        std::string name = desc.Get("$template").AsString();
        std::string templateFile = "templates/" + name + ".json";
        if (const engine::Value* templ = File(templateFile)) o = Build(*templ, templateFile, "", depth + 1);
        o.name = NameOf(desc, o.name.empty() ? name : o.name);
    } else {
        o.name = NameOf(desc, "Object");
    }
    std::string path = parentInFile + "/" + o.name;
    for (const Item& item : Items(desc.Get("components"), file, depth)) {
        std::string type = item.desc->Get("type").AsString();
        // A placement's components set fields on the copy's root component of that type, as the loader does.
        RawComponent* target = nullptr;
        for (RawComponent& c : o.components)
            if (placed && !target && c.type == type) target = &c;
        if (!target) target = &o.components.emplace_back(RawComponent{type, "", {}});
        for (const auto& [key, value] : item.desc->Members()) {
            if (key == "type") continue;
            RawField field{value, item.file, path};
            auto existing = std::find_if(target->fields.begin(), target->fields.end(),
                                         [&key](const auto& f) { return f.first == key; });
            if (existing != target->fields.end())
                existing->second = std::move(field);
            else
                target->fields.emplace_back(key, std::move(field));
        }
    }
    for (const Item& item : Items(desc.Get("children"), file, depth))
        o.children.push_back(Build(*item.desc, item.file, item.file == file ? path : "", depth + 1));
    return o;
}

void RawData::Flatten(const Object& o, const std::string& parentPath, std::vector<RawComponent>& out) const {
    std::string path = parentPath + "/" + o.name;
    for (RawComponent c : o.components) {
        c.object = path;
        out.push_back(std::move(c));
    }
    for (const Object& child : o.children) Flatten(child, path, out);
}

std::vector<RawComponent> RawData::Components(const std::string& file) {
    std::vector<RawComponent> out;
    const engine::Value* data = File(file);
    if (!data) return out;
    if (file.rfind("templates/", 0) == 0) {
        Flatten(Build(*data, file, "", 0), "", out);
        return out;
    }
    for (const Item& item : Items(data->Get("objects"), file, 0)) Flatten(Build(*item.desc, item.file, "", 0), "", out);
    return out;
}

}  // namespace validator
