// Helpers for the mission tests: the first island on a save folder that outlives a World (so a second World is a
// restart), its mission manager and quest window, and quests made up for a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/missions/mission_manager.h"
#include "src/missions/quest_item_view.h"
#include "src/missions/quest_window.h"

namespace missionstest {

inline GameQuestData Quest(std::string id, QuestType type, int target, float reward = 100,
                           QuestRewardType rewardType = QuestRewardType::Cash, int reqLevel = 1) {
    GameQuestData q;
    q.Id = std::move(id);
    q.Desc = "Quest " + q.Id;
    q.Type = type;
    q.Target = target;
    q.rewardValue = reward;
    q.rewardType = rewardType;
    q.ReqLevel = reqLevel;
    return q;
}

/// `q` at its target, completed: ready to be claimed.
inline GameQuestData Completed(GameQuestData q) {
    q.Progress = q.Target;
    q.isCompleted = true;
    return q;
}

class IslandTest : public ::testing::Test {
protected:
    /// Starts "HcGame_LVL1" on the test's save (again: a restart) and lets its first quests be drawn.
    void Start() {
        world.reset();
        world = gametest::WorldWithScene("HcGame_LVL1", 40, saves.Path().string());
    }
    /// `seconds` of frames; real time passes at the frame rate whatever the time scale.
    void Run(double seconds) { gametest::Step(*world, static_cast<int>(seconds * 30 + 0.5)); }

    static MissionManager& Missions() { return *MissionManager::Instance(); }
    static QuestWindow& Window() { return *Missions().qw; }
    static QuestItemView& Row(size_t slot) { return *Window().questPanels.at(slot); }

    /// The slots hold `quests` (shown in the rows too), and the pool is `pool` from now on.
    void Hold(const std::vector<GameQuestData>& quests, const std::vector<GameQuestData>& pool = {}) {
        if (!pool.empty()) Missions().csvQuests = pool;
        Missions().activeQuests = quests;
        for (size_t i = 0; i < Window().questPanels.size(); ++i)
            Row(i).Init(i < quests.size() ? quests[i] : GameQuestData::EmptySlot());
    }
    /// Every slot emptied and refilled from `pool`.
    void Redraw(const std::vector<GameQuestData>& pool) {
        Hold({}, pool);
        Missions().RefreshMissions();
        Run(1);
    }
    static std::vector<QuestType> Kinds() {
        std::vector<QuestType> kinds;
        for (const GameQuestData& q : Missions().activeQuests) kinds.push_back(q.Type);
        return kinds;
    }

    TempDir saves;
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
};

}  // namespace missionstest
