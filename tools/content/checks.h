// The checks behind the rule table (rules.cpp), grouped by what they read. Each reports through `out` with the
// file, object and field it blames.
#pragma once

#include "tools/content/rules.h"

namespace validator::checks {

// Loading (checks_loading.cpp)
void LoadLog(const RuleInput& in, Report& out);
void SceneIndex(const RuleInput& in, Report& out);

// References and named methods (checks_references.cpp)
void TemplateRefs(const RuleInput& in, Report& out);
void SceneNames(const RuleInput& in, Report& out);
void TaskCallbacks(const RuleInput& in, Report& out);
void ButtonBindings(const RuleInput& in, Report& out);

// Shared tables (checks_shared_tables.cpp)
void SharedTables(const RuleInput& in, Report& out);

// The game's scene rules (checks_scenes.cpp)
void ViewList(const RuleInput& in, Report& out);
void HarbourFirst(const RuleInput& in, Report& out);
void ArrivalsOutsideTriggers(const RuleInput& in, Report& out);
void TransitionScenes(const RuleInput& in, Report& out);

// NPC areas and what they spawn (checks_npcs.cpp)
void NpcLevelsAndLooks(const RuleInput& in, Report& out);
void NpcAreas(const RuleInput& in, Report& out);
void Allies(const RuleInput& in, Report& out);

// Points of interest and the shop (checks_pois.cpp)
void PoiIds(const RuleInput& in, Report& out);
void PoiParts(const RuleInput& in, Report& out);
void ShopPois(const RuleInput& in, Report& out);
void ShopCatalogue(const RuleInput& in, Report& out);
void Lighthouses(const RuleInput& in, Report& out);
void CoinChests(const RuleInput& in, Report& out);

// The quests (checks_missions.cpp)
void QuestWindowRows(const RuleInput& in, Report& out);
void QuestPool(const RuleInput& in, Report& out);

}  // namespace validator::checks
