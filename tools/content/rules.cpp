/*
 * Holds the table of content rules and the driver that applies them to a data folder. Validate
 * reads the folder's listing, then builds one Unit after another: the startup unit, the indexed
 * scenes, the templates. Each unit goes to the rules whose scope fits it, and the scope in the
 * table is all that decides this. The rules share one Report, so problems are grouped by unit
 * first and follow table order within a unit.
 */
#include "tools/content/rules.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "tools/content/checks.h"

namespace validator {

// The table is built on the first call and shared from then on, so the returned reference stays
// good while the program runs.
const std::vector<Rule>& Rules() {
    using S = RuleScope;
    // A row gives name, description, scope and check, in the order of Rule's members. The scope
    // sets how often a check runs: with two indexed scenes that have files and three templates, an
    // EveryUnit rule runs 1 + 2 + 3 = 6 times, a Scenes rule twice and a DataFolder rule once. A
    // check marked EveryUnit must therefore cope with a startup unit that has loaded neither a
    // scene nor a template.
    static const std::vector<Rule> rules = {
        {"load-log", "every warning or error logged while a scene or template loads (unknown type or field, "
                     "dangling reference, bad value)", S::EveryUnit, checks::LoadLog},
        {"scene-index", "every scene of scenes/index.json has a file, once; every scene file is in the index",
         S::DataFolder, checks::SceneIndex},
        {"template-refs", "every template reference (TemplateRef field) names a file of templates/", S::EveryUnit,
         checks::TemplateRefs},
        {"scene-names", "every text in a field whose name contains \"scene\", and every text argument of a button "
                        "binding to a method whose name does, names a scene of the index",
         S::EveryUnit, checks::SceneNames},
        {"task-callbacks", "every timed task's callbackMethodOnCompletion is a registered method of a component of "
                           "its callbackObjectOnCompletion that takes the task or nothing", S::EveryUnit,
         checks::TaskCallbacks},
        {"button-bindings", "every Button scene binding's target has a component with that method and argument count",
         S::EveryUnit, checks::ButtonBindings},
        {"shared-tables", "every table of tables/ is included, never copied: each owning field gets it through "
                          "\"$include\" in every scene", S::DataFolder, checks::SharedTables},
        {"view-list", "every game scene's CanvasManager lists at least 12 views, sets 0, 2, 3, 9, 10 and 11, and has "
                      "\"MapView\" and \"RewardForAreaCompletedView\"", S::Scenes, checks::ViewList},
        {"harbour-first", "every land scene (and the port) lists its harbour first among its TransitionPois",
         S::Scenes, checks::HarbourFirst},
        {"arrivals-outside-triggers", "no TransitionPoi's arrival or first-load transform lies inside a trigger of "
                                      "its scene", S::Scenes, checks::ArrivalsOutsideTriggers},
        {"transition-scenes", "every TransitionPoi that travels (its main task completes on itself, or it has a minigame "
                              "or next-region button) names the scene it travels to", S::Scenes,
         checks::TransitionScenes},
        {"npc-levels", "every level an area or placed NPC spawns has a row in NPCManager.npcLevels, and its look "
                       "(boss: its id; ship: \"npcShip\"; others: id + level) is on the criminal template",
         S::Scenes, checks::NpcLevelsAndLooks},
        {"npc-areas", "every NPC area has a free spawn point per member, a blue radius inside the green one, a "
                      "respawn time over 2 s, only ships at sea and bosses only beside a ChestPoi",
         S::Scenes, checks::NpcAreas},
        {"npc-allies", "every island's NPCManager names a melee and a ranged ally template (Blue AllyNPCs of their "
                       "kind with the look \"AllyNPC\") and has an NPC level row for every player level",
         S::Scenes, checks::Allies},
        {"poi-ids", "every POI has a uniquePoiId, and no two POIs of a scene share one", S::Scenes, checks::PoiIds},
        {"poi-parts", "every POI that starts locked or is bought with cash has its poiVisuals, and a cash one its "
                      "poiCanvas and a price of at least one unit", S::Scenes, checks::PoiParts},
        {"shop-pois", "every shop POI's uniquePoiId has catalogue items", S::Scenes, checks::ShopPois},
        {"lighthouses", "every LighthousePoi is of poiType Lighthouse and bought by deposits (isUnlockableByCash)",
         S::Scenes, checks::Lighthouses},
        {"shop-catalogue", "every shopItemId has a default-profile attribute, every ladder runs from 0 without gaps, "
                           "damage values are whole and at least 1 at level 0, and the officer's gear lists cover "
                           "every level", S::Scenes, checks::ShopCatalogue},
        {"quest-window", "every MissionManager has its quest window, with a row for each quest it holds (at least 3), "
                         "each starting as the empty slot \"null\"", S::Scenes, checks::QuestWindowRows},
        {"quest-pool", "every MissionManager's quest pool has distinct ids, no quest of kind Any, and at least four "
                       "kinds that each level from 1 to 20 may draw", S::Scenes, checks::QuestPool},
        {"coin-chests", "the open sea's chestPois are its coin chests, each inactive at start with a persistent task "
                        "of its id, and every persistent task has its chest", S::Scenes, checks::CoinChests},
    };
    return rules;
}

// An empty result means that no rule reported anything. An index that cannot be read leaves no
// scene to load, but the startup unit and the templates are still checked.
std::vector<Problem> Validate(const std::string& dataDir) {
    // What the engine logs is the rules' material, not output.
    engine::LogCapture quiet;
    DataFolder data = DataFolder::Read(dataDir);
    Report report;
    auto run = [&](const Unit& unit, std::initializer_list<RuleScope> scopes) {
        for (const Rule& rule : Rules()) {
            // A rule has one scope, so it runs at most once per unit, and the order of `scopes`
            // does not matter. For the startup unit this gives load-log, scene-index,
            // template-refs and so on, as in the table.
            if (std::find(scopes.begin(), scopes.end(), rule.scope) == scopes.end()) continue;
            // Has to come before the check, because the Report files what is added under the rule
            // set last.
            report.SetRule(rule.name);
            // The RuleInput holds references only, and the unit is gone once the calling statement
            // ends, so a check must not keep either the input or pointers into the unit.
            rule.check({data, unit}, report);
        }
    };
    // The temporary Unit lives until the end of this statement. Its World is torn down before the
    // next one is built, so the units made here never overlap; the loops below work the same way.
    run(*Unit::Startup(data), {RuleScope::DataFolder, RuleScope::EveryUnit});
    std::set<std::string> loaded;
    // insert(...).second is true only the first time a name comes up. With an index of A, B, A and
    // no file for B, just A is loaded, once. A scene file that the index does not list is not
    // loaded at all.
    for (const std::string& scene : data.sceneIndex)
        if (data.sceneFiles.count(scene) && loaded.insert(scene).second)
            run(*Unit::Scene(data, scene), {RuleScope::EveryUnit, RuleScope::Scenes});
    for (const std::string& name : data.templates) run(*Unit::Template(data, name), {RuleScope::EveryUnit});
    return report.problems();
}

}  // namespace validator
