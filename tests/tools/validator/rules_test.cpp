// The content validator's rules on small broken data folders (tests/fixtures/validator/<rule>): each fixture
// reports exactly its faults and nothing about the sound objects beside them, and the clean fixture, which
// gives every rule something to look at, reports nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/util/log.h"
#include "tools/content/rules.h"

namespace {

// The name is a folder below validator/, so Fixture("limits") gives the fixture root followed by
// /validator/limits. IP_TEST_FIXTURES is a macro that none of the headers included here is seen to
// define, so the build has to supply it as something a std::string can be built from. Wrapping it
// in std::string first makes the joins string additions; two plain literals cannot be added with
// +.
std::string Fixture(const std::string& name) { return std::string(IP_TEST_FIXTURES) + "/validator/" + name; }

// Validates a whole fixture and flattens each problem to the text of its line, which puts the
// rule, file, object, field and message into one comparison. Nothing is filtered by rule or
// sorted: a fixture made for one rule also shows what the others say about it (shared_tables
// expects two load-log lines), and the order of the result is the order in which Validate returned
// the problems.
std::vector<std::string> Lines(const std::string& fixture) {
    std::vector<std::string> lines;
    // Line() leaves out the parts a problem does not have: a scene-index problem has no object or
    // field, so its file is followed directly by the message. The texts are stored as strings of
    // their own, so nothing here refers to the problems once the loop is over.
    for (const validator::Problem& p : validator::Validate(Fixture(fixture))) lines.push_back(p.Line());
    return lines;
}

// One row of the table below. It stays a plain aggregate so that a row can be written as nested
// braces; the values are matched by position, so the folder name comes first and the list of lines
// second.
struct Case {
    // Serves twice: as the folder name given to Fixture and as the label a failed comparison
    // prints. It points at a string literal, which lives as long as the program.
    const char* fixture;
    // Complete lines in the order the validator returns them, not fragments to search for. The
    // rows use raw strings because the lines are full of quotes; a raw string ends at the first
    // closing bracket directly followed by a quote, so a line with that pair inside its text needs
    // a delimiter of its own.
    std::vector<std::string> expected;
};

// Two tests read this table: one compares each row with a real run, the other takes the rule names
// from the start of the lines to see which rules have a fixture. A row may cover several rules:
// "pois" holds lines of poi-ids, poi-parts, shop-pois and shop-catalogue. One fault may also need
// several lines: the pool "thin" has three kinds at levels 1, 2 and 3 where four are needed, so
// "quests" expects one line for each of those levels and none from level 4 on.
const Case kCases[] = {
    // Opening the folder reads its configuration: those lines go under the file they name.
    {"load_log",
     {R"(load-log: config/physics.json: error: field "ignore[0]": unknown layer "NoSuchLayer")",
      R"(load-log: scenes/V_Broken.json: error: object "/Unknown": unknown component type "NoSuchComponent")",
      R"(load-log: scenes/V_Broken.json: error: object "/Slider": field "maxValue": expected a number, got text)",
      R"(load-log: scenes/V_Broken.json: error: unknown template "no_such_template")",
      R"(load-log: scenes/V_Broken.json: error: object "/Slider": field "fillImage": dangling reference "/Nowhere")"}},
    // Content limits: each number outside its field's range, wherever it is written (a template, an included
    // table, the configuration), is refused with the file and the field's path.
    {"limits",
     {R"(load-log: config/physics.json: error: field "gravity": expected a value from -1000 to 1000, got -10000)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "respawnTime": expected a value from 0 to 86400, got -1)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "spawnDataNpc[0].npcCount": expected a value from 0 to 100, got 2000000000)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "spawnDataNpc[1].npcLevel": expected a value from 1 to 1000, got 1e+308)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "spawnDataNpc[1].npcCount": expected a value from 0 to 100, got -1)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "npcLevels[0].npcHealthAtThisLevel": expected a value from 1 to 1000000, got 0)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "npcLevels[0].xpToGiveOnKilled": expected a value from 0 to 1000000, got -8)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "levelData[0].maxExp": expected a value from 1 to 1000000000, got 0)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "levelData[0].playerBaseHpAtThisLevel": expected a value from 1 to 1000000, got 1e+39)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "levelData[1].coinsReward": expected a value from 0 to 1000000000, got -15)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "poiItems[0].items[0].upgradeLevels[1].cost": expected a value from 0 to 1000000000, got -5)",
      R"(load-log: templates/limits.json: error: object "/Limits": field "globalTimescale": expected a value from 0 to 100, got 1e+308)"}},
    {"scene_index",
     {R"(scene-index: scenes/index.json: entry 3 is not a scene name)",
      R"(scene-index: scenes/index.json: lists "V_Missing", but scenes/V_Missing.json does not exist)",
      R"(scene-index: scenes/index.json: lists "V_Present" more than once)",
      R"(scene-index: scenes/V_Orphan.json: is not listed in scenes/index.json, so no load can reach it)"}},
    {"template_refs",
     {R"(template-refs: templates/fx.json: object "/FX": field "FXManager.audioSource": names template "no_such_sound", but templates/no_such_sound.json does not exist)"}},
    {"scene_names",
     {R"(scene-names: templates/menu.json: object "/Menu/Gone": field "Button.onClick[0].argument": names scene "V_Gone", which scenes/index.json does not list)",
      R"(scene-names: templates/reset.json: object "/Reset": field "FullReset.sceneToLoad": names scene "V_Nowhere", which scenes/index.json does not list)"}},
    {"task_callbacks",
     {R"(task-callbacks: templates/tasks.json: object "/Tasks/Unknown": field "DoubleCoins.templateGameTask.callbackMethodOnCompletion": "NoSuchMethod" is no registered method of a component of "/Tasks" that takes a GameTask or nothing)",
      R"(task-callbacks: templates/tasks.json: object "/Tasks/WrongArgument": field "PowerMode.templateGameTask.callbackMethodOnCompletion": "LoadSceneCleanly" is no registered method of a component of "/Tasks/Game" that takes a GameTask or nothing)",
      R"(task-callbacks: templates/tasks.json: object "/Tasks/NoReceiver": field "PowerMode.templateGameTask.callbackObjectOnCompletion": is not set, so nothing receives "InitTasks")",
      R"(task-callbacks: templates/tasks.json: object "/Tasks/NoMethod": field "PowerMode.templateGameTask.callbackMethodOnCompletion": is empty, so the task calls nothing on "/Tasks")"}},
    {"button_bindings",
     {R"(button-bindings: templates/panel.json: object "/Panel/Unknown": field "Button.onClick[0].method": no component of "/Panel" has a method "NoSuchMethod" taking 0 argument(s))",
      R"(button-bindings: templates/panel.json: object "/Panel/TooManyArguments": field "Button.onClick[0].method": no component of "/Panel" has a method "InitTasks" taking 1 argument(s))",
      R"(button-bindings: templates/panel.json: object "/Panel/NoTarget": field "Button.onClick[0].target": is not set, so "InitTasks" reaches nothing)"}},
    {"shared_tables",
     {R"(shared-tables: tables/unused.json: is included by no scene or template, so nothing reads it)",
      R"(shared-tables: templates/profile.json: object "/Profile": field "PlayerProfile.levelData": includes tables/player_levels.json, which does not exist)",
      R"(shared-tables: scenes/V_Tables.json: object "/Copied": field "TaskManager.gameTasks.persistent": copies tables/persistent_tasks.json inline instead of including it: {"$include": "tables/persistent_tasks.json"})",
      R"(shared-tables: scenes/V_Tables.json: object "/Changed": field "TaskManager.gameTasks.persistent": differs from tables/persistent_tasks.json, the shared table, instead of including it: {"$include": "tables/persistent_tasks.json"})",
      R"(shared-tables: scenes/V_Tables.json: object "/Unset": field "TaskManager.gameTasks.persistent": is not set, so it keeps the class default; set it to {"$include": "tables/persistent_tasks.json"})",
      R"(shared-tables: scenes/V_Tables.json: object "/Wrong": field "TaskManager.gameTasks.persistent": includes tables/more_tasks.json instead of tables/persistent_tasks.json)",
      R"(shared-tables: scenes/V_Tables.json: object "/AreasCopy": field "PersistentDataManager.areasProgress": copies tables/areas.json inline instead of including it: {"$include": "tables/areas.json"})",
      // The template's missing table also fails its load; a template's objects are named from its own root.
      R"(load-log: templates/profile.json: error: cannot include "tables/player_levels.json")",
      R"(load-log: templates/profile.json: error: object "/Profile": field "levelData": expected a list, got null)"}},
    {"view_list",
     {R"(view-list: scenes/V_NoCanvas.json: object "/GameManager": a game scene without a CanvasManager has no views)",
      R"(view-list: scenes/V_Short.json: object "/HUD": field "CanvasManager.allViewsCG": has 10 entries; the game needs at least 12)",
      R"(view-list: scenes/V_Short.json: object "/HUD": field "CanvasManager.allViewsCG[2]": is not set; the game opens the notice board there)",
      R"(view-list: scenes/V_Short.json: object "/HUD": field "CanvasManager.allViewsCG[10]": is not set; the game opens the death view there)",
      R"(view-list: scenes/V_Short.json: object "/HUD": field "CanvasManager.allViewsCG[11]": is not set; the game opens call allies there)",
      R"(view-list: scenes/V_Short.json: object "/HUD": field "CanvasManager.allViewsCG": has no view named "MapView")"}},
    {"harbour_first",
     {R"(harbour-first: scenes/V_GateFirst.json: object "/Gate": field "TransitionPoi.uniquePoiId": the scene's first TransitionPoi is "Gate", but the harbour must come first (it is "/Harbour"))",
      R"(harbour-first: scenes/V_NoHarbour.json: object "/Gate": field "TransitionPoi.uniquePoiId": the scene's first TransitionPoi is "Gate", but the harbour must come first; the scene has no TransitionPoi "Harbour")",
      R"(harbour-first: scenes/V_NoPoi.json: a land scene (Port) without a TransitionPoi has no harbour)"}},
    // Beside a dock that names its scene and a sound lighthouse: a completed task and a minigame button that
    // travel nowhere, and a lighthouse of another kind that nothing buys.
    {"transitions",
     {R"(transition-scenes: scenes/V_Travel.json: object "/Nowhere": field "TransitionPoi.sceneToLoadForNextRegion": is empty, but its completed task travels: the load is refused and the player stays)",
      R"(transition-scenes: scenes/V_Travel.json: object "/Gate": field "TransitionPoi.sceneToLoadForNextRegion": is empty, but its minigame button travels: the load is refused and the player stays)",
      R"(lighthouses: scenes/V_Travel.json: object "/WrongKind": field "LighthousePoi.poiType": is Looping, not Lighthouse, so a bought lighthouse is not revealed again at start)",
      R"(lighthouses: scenes/V_Travel.json: object "/WrongKind": field "LighthousePoi.isUnlockableByCash": is false, so badges are never taken and a purchase is not restored at start)"}},
    // Each fault once, beside a sound area, a placed guard, a ship entry at sea and a boss look found by its id.
    {"npc",
     {R"(npc-levels: scenes/V_Land.json: object "/Unknown": field "NpcArea.spawnDataNpc[0].npcLevel": level 9 has no row in NPCManager.npcLevels, so the NPC gets no health, damage or reward)",
      R"(npc-levels: scenes/V_Land.json: object "/Unknown": field "NpcArea.spawnDataNpc[0].charId": the look "npcLevel9" is not among the looks of "npc_thug", so the NPC stays invisible)",
      R"(npc-levels: scenes/V_Land.json: object "/Unknown": field "NpcArea.spawnDataNpc[1].charId": the look "npcNope1" is not among the looks of "npc_thug", so the NPC stays invisible)",
      R"(npc-levels: scenes/V_Land.json: object "/Guard": field "PlacedNpcSpawnData.spawnData.npcLevel": level 7 has no row in NPCManager.npcLevels, so the NPC gets no health, damage or reward)",
      R"(npc-levels: scenes/V_Land.json: object "/Guard": field "PlacedNpcSpawnData.spawnData.charId": the look "npcLevel7" is not among the looks of "npc_thug", so the NPC stays invisible)",
      R"(npc-areas: scenes/V_Land.json: object "/Crowded": field "NpcArea.spawnPointParent": has 2 free spawn point(s) for a group of 3, so the group spawns smaller)",
      R"(npc-areas: scenes/V_Land.json: object "/Tight": field "NpcArea.respawnTime": is 2.00 s; the bodies hold their points for 2 s, so the respawn finds no free point)",
      R"(npc-areas: scenes/V_Land.json: object "/Tight": field "NpcArea.blue": radius 8.00 is not inside the green radius 8.00, so the chase has no leash)",
      R"(npc-areas: scenes/V_Land.json: object "/Unknown": field "NpcArea.spawnDataNpc[2].isBoss": a boss in a scene without a ChestPoi: its death has no chest to reveal)",
      R"(npc-areas: scenes/V_Sea.json: object "/Pirates": field "NpcArea.spawnDataNpc[1].npcType": is not Ship at sea: the area makes it a ship after it chose a walking look)",
      R"(npc-levels: scenes/V_NoManager.json: object "/Lonely": field "NpcArea.spawnDataNpc[0]": spawns NPCs, but the scene has no NPCManager to spawn them with or to hold their levels)"}},
    // Inside its own sphere, a rotated and scaled box, and the capsule of an inactive chest; not reported: a
    // point the box only covers when unrotated, a solid wall, and the ship's own sensor.
    {"arrivals",
     {R"(arrivals-outside-triggers: scenes/V_Arrivals.json: object "/Harbour": field "TransitionPoi.placePlayerAtTransitionDoneTransform": "/Harbour/Arrival" at (0.00, 0.00, -28.50) lies inside the trigger of "/Harbour", so an arriving player sets it off)",
      R"(arrivals-outside-triggers: scenes/V_Arrivals.json: object "/Gate": field "TransitionPoi.placePlayerAtTransitionDoneTransform": "/ShopArrival" at (13.00, 0.00, 12.00) lies inside the trigger of "/Shop", so an arriving player sets it off)",
      R"(arrivals-outside-triggers: scenes/V_Arrivals.json: object "/Dock": field "TransitionPoi.placePlayerAtTransitionDoneTransform": "/HiddenArrival" at (-40.00, 0.00, 20.00) lies inside the trigger of "/BossChest", so an arriving player sets it off)"}},
    // Each fault beside a sound POI, shop and item: a shared id, an empty one, a cash POI without its parts and
    // price, a shop that sells nothing, a ladder past the gear, damage values that are fractions or nothing, an
    // item nobody owns with a gap in its ladder.
    {"pois",
     {R"(poi-ids: scenes/V_Pois.json: object "/JailB": field "ExchangePoi.uniquePoiId": "Jail" is also the id of "/JailA": the two share one deposit and one catalogue entry)",
      R"(poi-ids: scenes/V_Pois.json: object "/NoId": field "DonutShopPoi.uniquePoiId": is empty, so its deposits and shop items have no key)",
      R"(poi-parts: scenes/V_Pois.json: object "/ForSale": field "LoopingPoi.poiVisuals": is not set on a POI that can be locked, so its locked look has no particles)",
      R"(poi-parts: scenes/V_Pois.json: object "/ForSale": field "LoopingPoi.poiCanvas": is not set on a POI bought with cash, so nobody sees its price)",
      R"(poi-parts: scenes/V_Pois.json: object "/ForSale": field "LoopingPoi.depositToUnlock": is 0: the POI unlocks with its first unit)",
      R"(shop-pois: scenes/V_Pois.json: object "/EmptyShop": field "EnterShopPoi.uniquePoiId": the catalogue sells nothing at "Bare", so the shop opens empty)",
      R"(shop-catalogue: scenes/V_Pois.json: object "/ShopDb": field "ShopItemDatabase.poiItems[0].items[0].upgradeLevels": reaches level 2, but the officer's PlayerItems.visualUpgrades has 2 entries, so the higher levels show no gear)",
      R"(shop-catalogue: scenes/V_Pois.json: object "/ShopDb": field "ShopItemDatabase.poiItems[0].items[1].upgradeLevels[0].value": is not a whole number: the shop applies it truncated, a spawn as it is)",
      R"(shop-catalogue: scenes/V_Pois.json: object "/ShopDb": field "ShopItemDatabase.poiItems[0].items[1].upgradeLevels[0].value": is below 1 at level 0, so every hit deals nothing)",
      R"(shop-catalogue: scenes/V_Pois.json: object "/ShopDb": field "ShopItemDatabase.poiItems[0].items[1].upgradeLevels[1].value": is not a whole number: the shop applies it truncated, a spawn as it is)",
      R"(shop-catalogue: scenes/V_Pois.json: object "/ShopDb": field "ShopItemDatabase.poiItems[0].items[3].shopItemId": "mystery" has no attribute in the default profile, so its row stays empty)",
      R"(shop-catalogue: scenes/V_Pois.json: object "/ShopDb": field "ShopItemDatabase.poiItems[0].items[3].upgradeLevels": does not run from 0 without gaps or repeats: level 2 is missing or doubled, so the item stops there)"}},
    // Allies: a template without the look, one of the wrong side, one with no ally at all, one missing, and a
    // level the allies cannot be called at; the port is not checked. Coin chests: one that starts active, one
    // no task names, an empty entry, one the game manager does not list, a task without its chest.
    {"allies_chests",
     {R"(npc-allies: scenes/V_Land.json: object "/NPCManager": field "NPCManager.npcAllyMelee": "ally_nolook" has no look "AllyNPC", so the ally stays invisible)",
      R"(npc-allies: scenes/V_Land.json: object "/NPCManager": field "NPCManager.npcAllyRanged": "ally_red" is not a police-side ally of its kind (npcTeam Blue, npcAttackType Ranged))",
      R"(npc-allies: scenes/V_Land.json: object "/NPCManager": field "NPCManager.npcLevels": has no row for player level 3, so an ally called at that level gets no health or damage)",
      R"(npc-allies: scenes/V_Town.json: object "/NPCManager": field "NPCManager.npcAllyMelee": "marker" holds no AllyNPC, so what the video spawns never fights)",
      R"(npc-allies: scenes/V_Town.json: object "/NPCManager": field "NPCManager.npcAllyRanged": is not set, so the call-allies video spawns nobody)",
      R"(coin-chests: scenes/V_Sea.json: object "/Chest1": field "ChestRVPoi.uniquePoiId": starts active: it shows at every load, and its persistent task can never bring it back)",
      R"(coin-chests: scenes/V_Sea.json: object "/Lost": field "ChestRVPoi.uniquePoiId": "Lost" is the id of no persistent task, so the chest never appears)",
      R"(coin-chests: scenes/V_Sea.json: object "/GameManager": field "ZEBGameManager.chestPois[3]": names no chest)",
      R"(coin-chests: scenes/V_Sea.json: object "/Stray": field "ChestRVPoi.uniquePoiId": is not in ZEBGameManager.chestPois, so no persistent task reaches it)",
      R"(coin-chests: scenes/V_Sea.json: object "/GameManager": field "ZEBGameManager.chestPois": holds no chest for the persistent task "Chest3", so that task brings nothing back)"}},
    // A window short of a row and a row that starts full; a pool with a repeated id, the empty slot's id, a quest
    // of kind Any, a row the game leaves out (its own warning) and three kinds until level 4; a manager without
    // its window beside a sound pool.
    {"quests",
     {R"(load-log: scenes/V_Quests.json: warning: Quest pool thin, line 7: no "ReqLevel" column; the quest is left out)",
      R"(quest-window: scenes/V_Quests.json: object "/Window": field "QuestWindow.questPanels": has 2 rows; the game holds up to 3 quests and draws them into the rows)",
      R"(quest-window: scenes/V_Quests.json: object "/Window/Rows/Busy": field "QuestItemView.questData.Id": is "q_busy", not the empty slot "null", so the refresh never fills the row)",
      R"(quest-pool: scenes/V_Quests.json: object "/Missions": field "MissionManager.questCsvFileName": the pool "thin" has the id "hit" twice, so lookups by id find the first)",
      R"(quest-pool: scenes/V_Quests.json: object "/Missions": field "MissionManager.questCsvFileName": the pool "thin" has a quest with the empty slot's id "null", so its slot counts as empty and is drawn over)",
      R"(quest-pool: scenes/V_Quests.json: object "/Missions": field "MissionManager.questCsvFileName": the pool's quest "any" is of kind Any, which nothing advances: once drawn it holds its slot for good)",
      R"(quest-pool: scenes/V_Quests.json: object "/Missions": field "MissionManager.questCsvFileName": the pool "thin" offers 3 kind(s) at level 1; a refill after a claim needs 4, so a slot stays empty)",
      R"(quest-pool: scenes/V_Quests.json: object "/Missions": field "MissionManager.questCsvFileName": the pool "thin" offers 3 kind(s) at level 2; a refill after a claim needs 4, so a slot stays empty)",
      R"(quest-pool: scenes/V_Quests.json: object "/Missions": field "MissionManager.questCsvFileName": the pool "thin" offers 3 kind(s) at level 3; a refill after a claim needs 4, so a slot stays empty)",
      R"(quest-window: scenes/V_NoWindow.json: object "/Missions": field "MissionManager.qw": is not set, so the quests can be neither shown nor drawn)"}},
};

// Runs the validator once for each row of the table. The comparison is for equality, so a missing
// line, an additional one, a repeated one or a changed wording fails the row; whoever rewords a
// message or adds a fault to a fixture has to change the row with it.
TEST(ContentRules, EachBrokenFixtureReportsExactlyItsFaults) {
    for (const Case& c : kCases) {
        // Adds the folder name to whatever fails in this pass of the loop, and is dropped again
        // when the pass ends. Without it a mismatch would show two lists of lines but not which
        // fixture gave them, which matters most when the validator returned nothing.
        SCOPED_TRACE(c.fixture);
        // Order counts as well: running the rules in another sequence, or walking objects
        // differently inside a check, changes the result even when the same problems are found.
        // EXPECT rather than ASSERT lets the remaining fixtures run after a mismatch, so one run
        // shows the full effect of a change.
        EXPECT_EQ(Lines(c.fixture), c.expected);
    }
}

// Writes a data folder whose only scene logs the same error more often than a capture can hold,
// then expects two problems: the error itself and the count of lines that were dropped. LoadLog
// adds a problem for each record it is given, so the expected two also mean that repeats of one
// line are folded into a single problem by the time Validate returns.
TEST(ContentRules, AFloodOfLogLinesIsCountedNotKept) {
    // Far more lines than a capture keeps: the validator lists what it kept and counts the rest.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ip-validator-flood";
    // The folder has a fixed name, so a run that stopped halfway may have left files in it, and a
    // leftover scene would add problems of its own. Removing a path that does not exist is no
    // error, so the first run passes here too.
    std::filesystem::remove_all(dir);
    // Makes the root and the scenes folder in one call. An ofstream does not create folders:
    // without this step the writes below would fail without a word and the validator would find no
    // data.
    std::filesystem::create_directories(dir / "scenes");
    // The index has to list the scene to keep the scene-index rule quiet: with no index it reports
    // the missing file, and with an index that leaves V_Flood out it reports an unlisted scene.
    // Either would spoil the expected count of two. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before the validator reads it.
    std::ofstream(dir / "scenes/index.json") << R"({"scenes": ["V_Flood"]})";
    // Collects the inside of a JSON array; the brackets around it are written with the scene file
    // below.
    std::string components;
    // Derived from the capture limit, so the test still overflows when that limit changes. The
    // surplus of 2000 is also the smallest number of lines that must be dropped: with a limit of
    // 1000, for instance, there would be 3000 components and at least 2000 lines over the limit.
    const size_t lines = engine::log::kMaxCaptureLines + 2000;
    // The comma goes before each entry except the first, since JSON allows none after the last:
    // two entries give {"type": "Nope"},{"type": "Nope"}. The conversion to std::string is needed
    // because the comma and the entry are both plain literals, which + cannot join.
    for (size_t i = 0; i < lines; ++i) components += std::string(i ? "," : "") + R"({"type": "Nope"})";
    // The components sit on one object, so each of them is refused with the same text about "/O".
    // Spread over objects with different names, the lines would differ and could not end up as a
    // single problem.
    std::ofstream(dir / "scenes/V_Flood.json") << R"({"name": "V_Flood", "objects": [{"name": "O", "components": [)"
                                               << components << "]}]}";
    // The problems are kept in a vector of the test's own, so they can still be examined after the
    // folder they describe is gone.
    const std::vector<validator::Problem> problems = validator::Validate(dir.string());
    // Cleans up before the first assertion on purpose: a failed ASSERT returns from the test at
    // once, and a removal further down would then be skipped, leaving the large scene file behind.
    std::filesystem::remove_all(dir);
    // ASSERT and not EXPECT, because the lines below index the first and second problem, which
    // would read past the end of a shorter vector.
    ASSERT_EQ(problems.size(), 2u);
    // The error comes first because LoadLog reports the kept records before it adds the count. The
    // object's path is part of the message here, not a field of the problem: LoadLog passes an
    // empty object and field and puts the level name in front of the logged text.
    EXPECT_EQ(problems[0].Line(), R"(load-log: scenes/V_Flood.json: error: object "/O": unknown component type "Nope")");
    // The load's own lines ("Scene loaded") come after the flood and are counted with it.
    const std::string counted = problems[1].message.substr(4, problems[1].message.find(' ', 4) - 4);
    // The number is cut out of the message and put back into the expected line, so this checks the
    // wording around it and leaves its size to the two bounds below. "and " is four characters
    // long, so the digits start at position 4 and run to the next space: in "and 2003 more log
    // lines, not listed" that space is at 8, and 8 - 4 gives the four characters "2003".
    EXPECT_EQ(problems[1].Line(), "load-log: scenes/V_Flood.json: and " + counted + " more log lines, not listed");
    // Lower bound: even if the capture holds nothing but the components' errors, the 2000 written
    // beyond its limit cannot fit. stoul throws when the text does not start with a number, which
    // also fails the test.
    EXPECT_GE(std::stoul(counted), lines - engine::log::kMaxCaptureLines);
    // Upper bound: leaves room for up to five lines that the loader logs for itself, so a count
    // from 2000 to 2005 passes. A loader that logs more than that while it opens this scene needs
    // a wider margin here.
    EXPECT_LE(std::stoul(counted), lines - engine::log::kMaxCaptureLines + 5);
}

// The counterpart of the broken fixtures: those show that the rules speak up, this one that they
// stay silent on sound data. Comparing with an empty list instead of asking for a size of zero
// makes a failure print the unexpected lines. A rule that becomes stricter may need this fixture's
// data adjusted.
TEST(ContentRules, TheCleanFixtureHasNoProblem) { EXPECT_EQ(Lines("clean"), std::vector<std::string>{}); }

// Checks the rule table itself rather than any data. It walks the rules the validator registers,
// so a newly added rule fails here until it has a unique name, a description, a line in the table
// of fixtures and an entry in the document.
TEST(ContentRules, EveryRuleHasABrokenFixtureAndADocumentedName) {
    // An unopened file is not tested for separately: the document then stays empty and the search
    // at the end fails for each rule, so a wrong path cannot pass unnoticed. IP_SOURCE_DIR is
    // expected from the build, like the fixture path.
    std::ifstream in(std::string(IP_SOURCE_DIR) + "/docs/content-rules.md");
    std::stringstream doc;
    // Copies the whole file in one step, so a name can be searched for without caring about line
    // breaks.
    doc << in.rdbuf();
    // names grows while the rules are walked and reveals repeats; covered is filled completely
    // beforehand and is then only looked up.
    std::set<std::string> names, covered;
    // The rule name is what stands before the first colon of an expected line: "harbour-first:
    // scenes/V_NoPoi.json: ..." gives "harbour-first". This works as long as rule names hold no
    // colon. The names come from the expected text, not from a run; that the validator really
    // reports those lines is proved by the comparison test above.
    for (const Case& c : kCases)
        for (const std::string& line : c.expected) covered.insert(line.substr(0, line.find(':')));
    // The checks inside are all EXPECT, so one run lists everything a new rule still lacks instead
    // of stopping at the first gap.
    for (const validator::Rule& rule : validator::Rules()) {
        // A std::string copy, so that the name can be stored in the set and joined with the
        // backquotes below.
        std::string name(rule.name);
        // insert reports through second whether the name was new. Two rules with one name could
        // not be told apart in the problem lines, and a fixture for one of them would count as
        // covering both.
        EXPECT_TRUE(names.insert(name).second) << name << " is listed twice";
        EXPECT_FALSE(rule.description.empty()) << name;
        // Exact match of the whole name, so a fixture for npc-areas does nothing for npc-levels.
        EXPECT_TRUE(covered.count(name)) << name << " has no broken fixture";
        // The backquotes are part of the search: they stop a name from being found inside a longer
        // one, and a mention in running text without them does not count as documentation.
        EXPECT_NE(doc.str().find("`" + name + "`"), std::string::npos) << name << " is not in docs/content-rules.md";
    }
}

}  // namespace
