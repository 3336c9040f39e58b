// The POI and shop rules: each POI of an area has an id of its own and the parts its lock needs, each shop sells
// something, and the catalogue's items can be owned, bought level by level and shown.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/world/api.h"
#include "src/game/task_manager.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_items.h"
#include "src/poi/chest_poi.h"
#include "src/poi/enter_shop_poi.h"
#include "src/poi/lighthouse_poi.h"
#include "src/poi/poi_base.h"
#include "src/poi/shop_item_database.h"
#include "src/save/player_profile.h"
#include "tools/content/checks.h"

namespace validator::checks {
namespace {

// The class name is asked of the POI itself, so rules that walk PoiBase components can name the
// field by the POI's own class.
std::string Label(const PoiBase& poi, const char* field) { return poi.classInfo().name() + "." + field; }

/// The ladder's levels, in ladder order.
std::vector<int> Levels(const UpgradeItem& item) {
    // Order and repeats are kept as written; ShopCatalogue sorts a copy to find gaps and doubles.
    std::vector<int> levels;
    for (const UpgradeLevel& entry : item.upgradeLevels) levels.push_back(entry.level);
    return levels;
}

/// The officer's gear lists on the scene's player template, read from a copy under the scratch object.
struct Gear {
    // Just the list sizes are kept, so a Gear stays usable after the template copy it was read
    // from is destroyed.
    size_t visualUpgrades = 0;
    size_t weaponUpgrades = 0;
};
// An empty result means the gear could not be read: no game manager, no player template, a failed
// copy or no PlayerItems on it. ShopCatalogue then skips its gear rule. That differs from a Gear
// of two zeros, which means the lists were found empty and gets reported.
std::optional<Gear> OfficerGear(const Unit& unit) {
    std::vector<ZEBGameManager*> games = unit.Components<ZEBGameManager>();
    if (games.empty() || games[0]->playerPrefab.empty()) return std::nullopt;
    engine::SceneObject* copy = engine::Instantiate(games[0]->playerPrefab, &unit.scratch());
    if (!copy) return std::nullopt;
    std::optional<Gear> gear;
    if (const PlayerItems* items = copy->GetComponentInChildren<PlayerItems>(true))
        gear = Gear{items->visualUpgrades.size(), items->weaponUpgrades.size()};
    // Runs whether or not PlayerItems was found, so the scratch object is left without the copy on
    // both paths.
    engine::Destroy(copy);
    return gear;
}

// Picks the items whose level values must be whole numbers. The gear rule further down tests for
// "damage" alone, as ship damage has no gear list there.
bool IsDamage(const std::string& id) { return id == "damage" || id == "shipDamage"; }

}  // namespace

void PoiIds(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::map<std::string, std::string> seen;  // id -> the first POI's path
    for (const PoiBase* poi : unit.Components<PoiBase>()) {
        const std::string object = unit.PathOf(poi->object());
        // Empty ids are reported here and kept out of the map; otherwise the second POI without an
        // id would also be reported as a duplicate of the first.
        if (poi->uniquePoiId.empty()) {
            out.Add(unit.file(), object, Label(*poi, "uniquePoiId"),
                    "is empty, so its deposits and shop items have no key");
            continue;
        }
        // emplace leaves an existing entry untouched, so the map keeps the first POI that used the
        // id. Three POIs with one id give two reports, both naming that first POI.
        auto [first, fresh] = seen.emplace(poi->uniquePoiId, object);
        if (!fresh)
            out.Add(unit.file(), object, Label(*poi, "uniquePoiId"),
                    Quoted(poi->uniquePoiId) + " is also the id of " + Quoted(first->second) +
                        ": the two share one deposit and one catalogue entry");
    }
}

void PoiParts(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const PoiBase* poi : unit.Components<PoiBase>()) {
        // A POI is skipped when it is neither locked nor sold for cash, since it then has no
        // locked state to show. Either flag alone is enough to need the visuals; the canvas and
        // deposit rules below also ask for the cash flag.
        if (!poi->isLocked && !poi->isUnlockableByCash) continue;
        const std::string object = unit.PathOf(poi->object());
        if (!poi->poiVisuals)
            out.Add(unit.file(), object, Label(*poi, "poiVisuals"),
                    "is not set on a POI that can be locked, so its locked look has no particles");
        if (poi->isUnlockableByCash && !poi->poiCanvas)
            out.Add(unit.file(), object, Label(*poi, "poiCanvas"),
                    "is not set on a POI bought with cash, so nobody sees its price");
        // Zero and negative deposits are reported; 1 is the smallest that passes.
        if (poi->isUnlockableByCash && poi->depositToUnlock < 1)
            out.Add(unit.file(), object, Label(*poi, "depositToUnlock"),
                    "is " + std::to_string(poi->depositToUnlock) + ": the POI unlocks with its first unit");
    }
}

void ShopPois(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<EnterShopPoi*> shops = unit.Components<EnterShopPoi>();
    if (shops.empty()) return;
    std::vector<ShopItemDatabase*> catalogues = unit.Components<ShopItemDatabase>();
    for (const EnterShopPoi* shop : shops) {
        // With no catalogue in the scene the entry is null, so each shop is reported just as if
        // the catalogue had no entry for its id. Where there are several catalogues the first one
        // is used, as in ShopCatalogue.
        const PoiItems* entry = catalogues.empty() ? nullptr : catalogues[0]->GetItemsByPoiId(shop->uniquePoiId);
        if (!entry || entry->items.empty())
            out.Add(unit.file(), unit.PathOf(shop->object()), "EnterShopPoi.uniquePoiId",
                    "the catalogue sells nothing at " + Quoted(shop->uniquePoiId) + ", so the shop opens empty");
    }
}

void ShopCatalogue(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<ShopItemDatabase*> catalogues = unit.Components<ShopItemDatabase>();
    // Nothing to check without a catalogue; a scene that has shops but no catalogue is reported by
    // ShopPois.
    if (catalogues.empty()) return;
    const ShopItemDatabase& catalogue = *catalogues[0];
    const std::string object = unit.PathOf(catalogue.object());
    std::vector<PlayerProfile*> profiles = unit.Components<PlayerProfile>();
    // Read before the loops because it instantiates the player template; the result holds for all
    // items.
    std::optional<Gear> gear = OfficerGear(unit);
    for (size_t s = 0; s < catalogue.poiItems.size(); ++s)
        for (size_t i = 0; i < catalogue.poiItems[s].items.size(); ++i) {
            const UpgradeItem& item = catalogue.poiItems[s].items[i];
            const std::string field = "ShopItemDatabase.poiItems[" + std::to_string(s) + "].items[" + std::to_string(i) + "]";
            // An attribute in one profile is enough to count as owned. A scene without a
            // PlayerProfile cannot answer the question, so the report below is held back there.
            bool owned = false;
            for (const PlayerProfile* profile : profiles)
                for (const AttributeData& a : profile->player.attributes.values) owned = owned || a.key == item.shopItemId;
            if (!profiles.empty() && !owned)
                out.Add(unit.file(), object, field + ".shopItemId",
                        Quoted(item.shopItemId) + " has no attribute in the default profile, so its row stays empty");

            std::vector<int> levels = Levels(item);
            std::vector<int> sorted = levels;
            std::sort(sorted.begin(), sorted.end());
            // Once sorted, a proper ladder has each level equal to its index. Levels 0, 1, 3 fail
            // at index 2, where 3 stands instead of 2, and the report names level 2. An empty
            // ladder never enters the loop and is not reported here.
            for (int expected = 0; expected < static_cast<int>(sorted.size()); ++expected)
                if (sorted[expected] != expected) {
                    out.Add(unit.file(), object, field + ".upgradeLevels",
                            "does not run from 0 without gaps or repeats: level " + std::to_string(expected) +
                                " is missing or doubled, so the item stops there");
                    // After the first gap the later entries are shifted as well, so going on would
                    // repeat the same fault for each of them.
                    break;
                }
            if (IsDamage(item.shopItemId))
                for (size_t l = 0; l < item.upgradeLevels.size(); ++l) {
                    const UpgradeLevel& entry = item.upgradeLevels[l];
                    const std::string at = field + ".upgradeLevels[" + std::to_string(l) + "].value";
                    // A value of 2.5 differs from its truncation 2 and is reported; 3.0 passes.
                    if (entry.value != std::trunc(entry.value))
                        out.Add(unit.file(), object, at,
                                "is not a whole number: the shop applies it truncated, a spawn as it is");
                    // Tested apart from the whole-number rule, so 0.5 at level 0 gets both
                    // reports, while 0 gets just this one. Higher levels are not held to the
                    // minimum.
                    if (entry.level == 0 && entry.value < 1)
                        out.Add(unit.file(), object, at, "is below 1 at level 0, so every hit deals nothing");
                }

            // The highest level in the ladder, or 0 for an empty one. The max with 0 matters
            // because a negative level cast to size_t would turn into a huge number and make the
            // gear rule fail.
            const size_t top = sorted.empty() ? 0 : static_cast<size_t>(std::max(sorted.back(), 0));
            // Doubles as the switch for the gear rule: other items leave it null and are not
            // compared with a gear list.
            const char* list = item.shopItemId == "movementSpeedIncrease" ? "visualUpgrades"
                               : item.shopItemId == "damage"              ? "weaponUpgrades"
                                                                          : nullptr;
            if (list && gear) {
                const size_t have = item.shopItemId == "damage" ? gear->weaponUpgrades : gear->visualUpgrades;
                // Level 0 takes an entry too, so a ladder up to level 4 needs 5 entries. Having
                // more than that is accepted.
                if (have < top + 1)
                    out.Add(unit.file(), object, field + ".upgradeLevels",
                            "reaches level " + std::to_string(top) + ", but the officer's PlayerItems." + list +
                                " has " + std::to_string(have) + " entries, so the higher levels show no gear");
            }
        }
}

void Lighthouses(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const LighthousePoi* lighthouse : unit.Components<LighthousePoi>()) {
        const std::string object = unit.PathOf(lighthouse->object());
        // The type and the cash flag are tested independently, so a lighthouse with both wrong
        // gets two reports.
        if (lighthouse->poiType != PoiType::Lighthouse)
            out.Add(unit.file(), object, Label(*lighthouse, "poiType"),
                    "is " + engine::EnumName(lighthouse->poiType) +
                        ", not Lighthouse, so a bought lighthouse is not revealed again at start");
        if (!lighthouse->isUnlockableByCash)
            out.Add(unit.file(), object, Label(*lighthouse, "isUnlockableByCash"),
                    "is false, so badges are never taken and a purchase is not restored at start");
    }
}

void CoinChests(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<ZEBGameManager*> games = unit.Components<ZEBGameManager>();
    if (games.empty() || games[0]->activeArea != Area::OpenSeaWater) return;
    const ZEBGameManager& game = *games[0];
    const std::string gameObject = unit.PathOf(game.object());
    // Gathered from every TaskManager in the scene, passing over managers without a task set and
    // null tasks. An id used by two tasks stays in the list twice.
    std::vector<std::string> taskIds;
    for (const TaskManager* tasks : unit.Components<TaskManager>())
        if (tasks->gameTasks)
            for (const std::shared_ptr<PeristentGameTask>& task : tasks->gameTasks->persistent)
                if (task) taskIds.push_back(task->taskId);
    std::vector<std::string> chestIds;
    for (size_t i = 0; i < game.chestPois.size(); ++i) {
        const std::string field = "ZEBGameManager.chestPois[" + std::to_string(i) + "]";
        const ChestRVPoi* chest = game.chestPois[i].get();
        // An empty slot is reported under the game manager, since there is no chest object to
        // name, and adds no id to chestIds.
        if (!chest) {
            out.Add(unit.file(), gameObject, field, "names no chest");
            continue;
        }
        // Recorded before the tests below, so a chest that starts active still counts as the chest
        // of its task in the last loop.
        chestIds.push_back(chest->uniquePoiId);
        const std::string object = unit.PathOf(chest->object());
        if (chest->object().activeSelf())
            out.Add(unit.file(), object, "ChestRVPoi.uniquePoiId",
                    "starts active: it shows at every load, and its persistent task can never bring it back");
        // Chest and task are tied together by equal ids: a listed chest "c2" needs a persistent
        // task "c2". The last loop asks the same question from the task's side.
        if (std::ranges::find(taskIds, chest->uniquePoiId) == taskIds.end())
            out.Add(unit.file(), object, "ChestRVPoi.uniquePoiId",
                    Quoted(chest->uniquePoiId) + " is the id of no persistent task, so the chest never appears");
    }
    // Compares the components themselves, not their ids, so a second chest that copies the id of a
    // listed one is still reported as unlisted.
    for (const ChestRVPoi* chest : unit.Components<ChestRVPoi>())
        if (std::ranges::none_of(game.chestPois, [chest](const engine::Ref<ChestRVPoi>& c) { return c.get() == chest; }))
            out.Add(unit.file(), unit.PathOf(chest->object()), "ChestRVPoi.uniquePoiId",
                    "is not in ZEBGameManager.chestPois, so no persistent task reaches it");
    for (const std::string& id : taskIds)
        if (std::ranges::find(chestIds, id) == chestIds.end())
            out.Add(unit.file(), gameObject, "ZEBGameManager.chestPois",
                    "holds no chest for the persistent task " + Quoted(id) + ", so that task brings nothing back");
}

}  // namespace validator::checks
