// The NPC rules: what the areas and placed NPCs spawn must be something the level table and the criminal
// template can make, and each area must be able to hold, wake and respawn its group.
#include <numeric>
#include <set>

#include "engine/core/codec.h"
#include "engine/world/api.h"
#include "engine/util/format.h"
#include "src/game/zeb_game_manager.h"
#include "src/npc/ally_npc.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/npc/npc_manager.h"
#include "src/npc/placed_npc_initializer.h"
#include "src/poi/chest_poi.h"
#include "src/poi/poi_base.h"
#include "src/save/player_profile.h"
#include "tools/content/checks.h"

namespace validator::checks {
namespace {

// Dead bodies hold their spawn points this long.
constexpr float kBodyTime = NPC::kDespawnDelay;

/// One spawn entry with where it is written.
struct Spawn {
    // Borrowed from the component that holds the entry, so a Spawn is valid just as long as the
    // unit's components and their spawn vectors are left alone.
    const SpawnDataNPC* data;
    std::string object;
    std::string field;
};

// Area groups come first, then placed NPCs, so the missing-manager report, which names spawns[0],
// points at an area's entry where there is one. The field text carries the index: the third entry
// of an area reads "NpcArea.spawnDataNpc[2]".
std::vector<Spawn> Spawns(const Unit& unit) {
    std::vector<Spawn> out;
    for (const NpcArea* area : unit.Components<NpcArea>())
        for (size_t i = 0; i < area->spawnDataNpc.size(); ++i)
            out.push_back({&area->spawnDataNpc[i], unit.PathOf(area->object()),
                           "NpcArea.spawnDataNpc[" + std::to_string(i) + "]"});
    for (const PlacedNpcSpawnData* placed : unit.Components<PlacedNpcSpawnData>())
        out.push_back({&placed->spawnData, unit.PathOf(placed->object()), "PlacedNpcSpawnData.spawnData"});
    return out;
}

/// The look the criminal's Init picks for `data`.
std::string LookId(const SpawnDataNPC& data) {
    // The ship test has to come first: a ship has one look whatever its charId, level or boss flag
    // say. After it, a boss uses its bare charId and others get the level appended, so charId
    // "thug" at level 3 looks for "thug3", and the same entry marked as a boss looks for "thug".
    if (data.npcType == NPCType::Ship) return "npcShip";
    return data.isBoss ? data.charId : data.charId + std::to_string(data.npcLevel);
}

/// The look ids of the template's NPC, read from a copy under the scratch object (no hook runs there).
std::set<std::string> LookIds(const Unit& unit, const engine::TemplateRef& prefab) {
    std::set<std::string> ids;
    engine::SceneObject* copy = engine::Instantiate(prefab, &unit.scratch());
    // A copy that cannot be made gives an empty set, as does a template without an NPC. The caller
    // then reports the look of every spawn as absent.
    if (!copy) return ids;
    if (const NPC* npc = copy->GetComponentInChildren<NPC>(true))
        for (const NPCMesh& look : npc->npcMeshes) ids.insert(look.charId);
    // The ids are string copies, so they outlive the NPC they were read from. Without this call
    // the copy would stay under the scratch object, which other rules use too.
    engine::Destroy(copy);
    return ids;
}

}  // namespace

void NpcLevelsAndLooks(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<Spawn> spawns = Spawns(unit);
    if (spawns.empty()) return;
    std::vector<NPCManager*> managers = unit.Components<NPCManager>();
    // Without a manager there is neither a level table nor a template to compare with, so one
    // report naming the first spawn stands for the whole scene. Past this point managers[0]
    // exists; further managers are not consulted.
    if (managers.empty()) {
        out.Add(unit.file(), spawns[0].object, spawns[0].field,
                "spawns NPCs, but the scene has no NPCManager to spawn them with or to hold their levels");
        return;
    }
    const NPCManager& manager = *managers[0];
    // Read once before the loop, so the template is instantiated once per scene and not once per
    // spawn.
    std::set<std::string> looks = LookIds(unit, manager.npcPrefab);
    for (const Spawn& s : spawns) {
        // Level and look are tested separately, so one entry can give two reports: a non-boss at
        // level 9 fails both when the table has no row 9 and the template has no look with that
        // suffix.
        if (!manager.FindLevel(s.data->npcLevel))
            out.Add(unit.file(), s.object, s.field + ".npcLevel",
                    "level " + std::to_string(s.data->npcLevel) +
                        " has no row in NPCManager.npcLevels, so the NPC gets no health, damage or reward");
        std::string look = LookId(*s.data);
        if (!looks.count(look))
            out.Add(unit.file(), s.object, s.field + ".charId",
                    "the look " + Quoted(look) + " is not among the looks of " + Quoted(manager.npcPrefab.name) +
                        ", so the NPC stays invisible");
    }
}

void NpcAreas(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<ZEBGameManager*> games = unit.Components<ZEBGameManager>();
    // A scene without a ZEBGameManager counts as not at sea, which switches off the ship rule
    // below and leaves the other area rules running.
    bool atSea = !games.empty() && games[0]->activeArea == Area::OpenSeaWater;
    // Asked of the whole scene: one ChestPoi anywhere satisfies the boss rule for all its areas.
    bool hasBossChest = !unit.Components<ChestPoi>().empty();
    for (const NpcArea* area : unit.Components<NpcArea>()) {
        std::string object = unit.PathOf(area->object());
        // The int64_t start value makes the sum run in 64 bits, so large counts do not overflow an
        // int. Entries of 2 and 3 NPCs make a group of 5.
        int64_t group = std::accumulate(area->spawnDataNpc.begin(), area->spawnDataNpc.end(), int64_t{0},
                                        [](int64_t sum, const SpawnDataNPC& d) { return sum + d.npcCount; });
        // Points that hold nothing but this area's own spawns (the scene has run, so the group stands there).
        int64_t points = 0;
        // Without a parent the count stays 0, so an area with a group to place is reported and one
        // whose counts add up to 0 passes.
        if (area->spawnPointParent)
            for (const engine::SceneObject* point : area->spawnPointParent->object().children()) {
                bool free = true;
                // A point with no children stays free. Otherwise each child must contain an NPC: a
                // point holding one spawned NPC counts, a point that also holds a crate does not.
                for (const engine::SceneObject* child : point->children())
                    free = free && child->GetComponentInChildren<NPC>(true);
                points += free ? 1 : 0;
            }
        if (points < group)
            out.Add(unit.file(), object, "NpcArea.spawnPointParent",
                    "has " + std::to_string(points) + " free spawn point(s) for a group of " + std::to_string(group) +
                        ", so the group spawns smaller");
        // Equality is reported as well, because a respawn at the very moment the bodies expire is
        // not counted on to find a point.
        if (area->respawnTime <= kBodyTime)
            out.Add(unit.file(), object, "NpcArea.respawnTime",
                    "is " + engine::FormatFixed(area->respawnTime, 2) + " s; the bodies hold their points for " +
                        engine::FormatFixed(kBodyTime, 0) + " s, so the respawn finds no free point");
        // When both are unset the report names blue. This branch must stay ahead of the radius
        // comparison, which reads through both references. Equal radii are reported too, since
        // blue has to be strictly smaller.
        if (!area->blue || !area->green)
            out.Add(unit.file(), object, area->blue ? "NpcArea.green" : "NpcArea.blue",
                    "is not set, so the group never wakes or never gives up");
        else if (area->blue->radius >= area->green->radius)
            out.Add(unit.file(), object, "NpcArea.blue",
                    "radius " + engine::FormatFixed(area->blue->radius, 2) + " is not inside the green radius " +
                        engine::FormatFixed(area->green->radius, 2) + ", so the chase has no leash");
        for (size_t i = 0; i < area->spawnDataNpc.size(); ++i) {
            const SpawnDataNPC& d = area->spawnDataNpc[i];
            std::string field = "NpcArea.spawnDataNpc[" + std::to_string(i) + "]";
            if (atSea && d.npcType != NPCType::Ship)
                out.Add(unit.file(), object, field + ".npcType",
                        "is not Ship at sea: the area makes it a ship after it chose a walking look");
            if (d.isBoss && !hasBossChest)
                out.Add(unit.file(), object, field + ".isBoss",
                        "a boss in a scene without a ChestPoi: its death has no chest to reveal");
        }
    }
}

void Allies(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<ZEBGameManager*> games = unit.Components<ZEBGameManager>();
    std::vector<NPCManager*> managers = unit.Components<NPCManager>();
    // Allies are called on the islands only: the call-allies button is hidden at sea and in the port.
    if (games.empty() || managers.empty() || games[0]->activeArea == Area::OpenSeaWater ||
        games[0]->activeArea == Area::Port)
        return;
    const NPCManager& manager = *managers[0];
    const std::string object = unit.PathOf(manager.object());
    // Refers to the manager's own template instead of copying it, and pairs the slot with the
    // attack type its ally must have, so swapped melee and ranged templates are caught.
    struct Kind {
        const engine::TemplateRef& prefab;
        NPCAttackType attack;
        const char* field;
    };
    for (const Kind& kind : {Kind{manager.npcAllyMelee, NPCAttackType::Melee, "NPCManager.npcAllyMelee"},
                             Kind{manager.npcAllyRanged, NPCAttackType::Ranged, "NPCManager.npcAllyRanged"}}) {
        // An empty slot ends the work for that kind alone; the other kind and the level rows below
        // are still checked.
        if (kind.prefab.empty()) {
            out.Add(unit.file(), object, kind.field, "is not set, so the call-allies video spawns nobody");
            continue;
        }
        engine::SceneObject* copy = engine::Instantiate(kind.prefab, &unit.scratch());
        // A failed copy also leaves this null and ends in the same report as a template without an
        // AllyNPC.
        const AllyNPC* ally = copy ? copy->GetComponentInChildren<AllyNPC>(true) : nullptr;
        if (!ally)
            out.Add(unit.file(), object, kind.field,
                    Quoted(kind.prefab.name) + " holds no AllyNPC, so what the video spawns never fights");
        else if (ally->npcTeam != NpcTeam::Blue || ally->npcAttackType != kind.attack)
            out.Add(unit.file(), object, kind.field,
                    Quoted(kind.prefab.name) + " is not a police-side ally of its kind (npcTeam Blue, npcAttackType " +
                        engine::EnumName(kind.attack) + ")");
        else if (std::ranges::none_of(ally->npcMeshes, [](const NPCMesh& m) { return m.charId == AllyNPC::kLookId; }))
            out.Add(unit.file(), object, kind.field,
                    Quoted(kind.prefab.name) + " has no look " + Quoted(AllyNPC::kLookId) + ", so the ally stays invisible");
        // The ally pointer leads into the copy, so the copy can go only after the chain of tests
        // has finished with it.
        if (copy) engine::Destroy(copy);
    }
    // An ally takes the player's level, so each levelData row needs a partner in npcLevels. With
    // player rows 1 to 5 and NPC rows 1 to 3, levels 4 and 5 are reported.
    for (const PlayerProfile* profile : unit.Components<PlayerProfile>())
        for (const PlayerLevel& row : profile->levelData)
            if (!manager.FindLevel(row.level))
                out.Add(unit.file(), object, "NPCManager.npcLevels",
                        "has no row for player level " + std::to_string(row.level) +
                            ", so an ally called at that level gets no health or damage");
}

}  // namespace validator::checks
