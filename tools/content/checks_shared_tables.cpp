// Shared tables: a table of tables/ stands in one file and every scene includes it. The owners of a table are
// the component fields that include it: the ones the game needs (kRequired) and any found in the data. Every
// scene holding an owner's component must get the field through {"$include": table}; a copy written inline is
// reported whether it still matches the table or not, and an owner's field left unset in a scene is reported too.
#include <algorithm>
#include <set>

#include "engine/core/registry.h"
#include "tools/content/checks.h"
#include "tools/content/fields.h"
#include "tools/content/raw_data.h"

namespace validator::checks {
namespace {

struct SharedTable {
    std::string table;  ///< "tables/x.json"
    std::string type;   ///< the owning component class
    FieldPath path;     ///< the field, and members inside it

    std::string Label() const {
        std::string label = type;
        for (const std::string& step : path) label += "." + step;
        return label;
    }
    bool operator==(const SharedTable&) const = default;
};

// Tables the game cannot do without; a new shared table adds its row here.
const SharedTable kRequired[] = {
    {"tables/default_profile.json", "PlayerProfile", {"player"}},
    {"tables/player_levels.json", "PlayerProfile", {"levelData"}},
    {"tables/persistent_tasks.json", "TaskManager", {"gameTasks", "persistent"}},
    {"tables/npc_levels.json", "NPCManager", {"npcLevels"}},
    {"tables/area_missions.json", "MissionManager", {"gameMissions"}},
};

/// Adds an owner for every table of tables/ that `v` includes (below `path`), and notes every table included.
void FindIncludes(const engine::Value& v, const std::string& type, FieldPath& path, std::vector<SharedTable>& owners,
                  std::set<std::string>& included) {
    std::string table = IncludedFile(v);
    if (table.rfind("tables/", 0) == 0) {
        included.insert(table);
        // One table per field: where scenes disagree, the first one found is the shared one.
        bool owned = std::any_of(owners.begin(), owners.end(),
                                 [&](const SharedTable& o) { return o.type == type && o.path == path; });
        if (!owned) owners.push_back({table, type, path});
        return;
    }
    if (!v.IsObject()) return;
    for (const auto& [member, value] : v.Members()) {
        path.push_back(member);
        FindIncludes(value, type, path, owners, included);
        path.pop_back();
    }
}

class SharedTableCheck {
public:
    SharedTableCheck(const RuleInput& in, Report& out) : in_(in), out_(out), raw_(in.data.dir) {
        // Scene files outside the index too: the index's own faults are another rule's.
        for (const std::string& scene : in.data.sceneFiles) AddUnit(DataFolder::SceneFile(scene), true);
        for (const std::string& name : in.data.templates) AddUnit(DataFolder::TemplateFile(name), false);
    }

    void Run() {
        std::vector<SharedTable> owners(std::begin(kRequired), std::end(kRequired));
        std::set<std::string> included;
        for (const UnitFile& u : units_)
            for (const RawComponent& c : u.components)
                for (const auto& [key, field] : c.fields) {
                    FieldPath path{key};
                    FindIncludes(field.value, c.type, path, owners, included);
                }
        for (const std::string& table : in_.data.tables)
            if (!included.count(table))
                out_.Add(table, "", "", "is included by no scene or template, so nothing reads it");
        for (const SharedTable& owner : owners)
            for (const UnitFile& u : units_)
                for (const RawComponent& c : u.components)
                    if (c.type == owner.type) Check(owner, u, c);
    }

private:
    struct UnitFile {
        std::string file;
        bool scene;
        std::vector<RawComponent> components;
    };

    void AddUnit(std::string file, bool scene) {
        std::vector<RawComponent> components = raw_.Components(file);
        units_.push_back({std::move(file), scene, std::move(components)});
    }

    void Check(const SharedTable& owner, const UnitFile& unit, const RawComponent& c) {
        const RawField* field = c.Find(owner.path[0]);
        engine::Value at = field ? field->value : engine::Value();
        std::string file = field ? field->file : unit.file;
        for (size_t i = 1; field && i < owner.path.size(); ++i) {
            const engine::Value* record = raw_.Deref(at, file);
            const engine::Value* member = record && record->IsObject() ? record->Find(owner.path[i]) : nullptr;
            if (!member) {
                field = nullptr;
                break;
            }
            at = *member;
        }
        std::string include = "{\"$include\": \"" + owner.table + "\"}";
        if (!field) {
            // Templates are completed where they are placed; a scene's own component must get the table.
            if (unit.scene)
                out_.Add(unit.file, c.object, owner.Label(),
                         "is not set, so it keeps the class default; set it to " + include);
            return;
        }
        std::string included = IncludedFile(at);
        std::string object = file == field->file ? field->object : "";
        if (included == owner.table) {
            // The engine logs the failed include too; this line says which table the game is missing.
            if (std::find(in_.data.tables.begin(), in_.data.tables.end(), owner.table) == in_.data.tables.end())
                out_.Add(file, object, owner.Label(), "includes " + owner.table + ", which does not exist");
            return;
        }
        if (!included.empty()) {
            out_.Add(file, object, owner.Label(), "includes " + included + " instead of " + owner.table);
            return;
        }
        bool same = SameValue(owner, at);
        out_.Add(file, object, owner.Label(),
                 (same ? "copies " + owner.table + " inline" : "differs from " + owner.table + ", the shared table,") +
                     " instead of including it: " + include);
    }

    /// Whether `v` holds what the table holds, compared in the field's own form (so 2 and 2.0 agree).
    bool SameValue(const SharedTable& owner, const engine::Value& v) {
        const engine::Value* table = raw_.File(owner.table);
        if (!table) return false;
        const engine::ClassInfo* type = engine::Registry::Find(owner.type);
        const engine::FieldInfo* field = type ? type->FindField(owner.path[0]) : nullptr;
        if (field) {
            FieldPath inside(owner.path.begin() + 1, owner.path.end());
            std::optional<engine::Value> a = Canonical(*type, *field, inside, v, in_.unit.scratch());
            std::optional<engine::Value> b = Canonical(*type, *field, inside, *table, in_.unit.scratch());
            if (a && b) return *a == *b;
        }
        return v == *table;
    }

    const RuleInput& in_;
    Report& out_;
    RawData raw_;
    std::vector<UnitFile> units_;
};

}  // namespace

void SharedTables(const RuleInput& in, Report& out) { SharedTableCheck(in, out).Run(); }

}  // namespace validator::checks
