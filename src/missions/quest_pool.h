// The quest pool: the quests a CSV text resource offers (columns "Id", "Desc", "rewardValue", "rewardType",
// "Type", "ReqLevel", "Target"; others are ignored), and which of them a player of a given level may draw.
// Progress starts at 0 and the flags false; the target area, NPC and attribute stay unset.
//
// Bad rows never reach the game: a row that lacks one of the seven columns, holds text where a number
// belongs (or a fraction where a whole number does) or names no quest kind or reward kind is left out with
// one warning naming the resource and the line. The content validator reads the pool the same way.
#pragma once

#include <string_view>
#include <vector>

#include "src/missions/game_quest_data.h"

/// The quests of the text resource `name`, in file order; empty (with the resource's warning) when it is missing.
std::vector<GameQuestData> ReadQuestPool(std::string_view name);
/// The quests of CSV `text`; `source` names it in the warnings.
std::vector<GameQuestData> ParseQuestPool(std::string_view text, std::string_view source);

/// Up to level 15 a quest may be drawn from one level before its ReqLevel; from level 16 on, at its ReqLevel.
bool IsEligibleAtLevel(const GameQuestData& quest, int playerLevel);
