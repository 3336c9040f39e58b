// The saved records' exact JSON layout: declared field order, enums as numbers, unset text as null,
// date-times as ISO 8601, float fields as JSON floats ("10.0"), and a lossless way back.
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/util/log.h"
#include "src/game/game_task.h"
#include "src/missions/area_mission_data.h"
#include "src/missions/game_quest_data.h"
#include "src/save/area_progress.h"
#include "src/save/data_manager.h"
#include "src/save/player_level.h"
#include "src/save/player_records.h"

namespace {

// Compares JSON text in both directions, so a record type needs no equality operator. The failed
// ASSERT leaves only this helper, not the calling test, and keeps the empty optional from being
// dereferenced.
template <class T>
void ExpectLayout(const T& record, const std::string& json) {
    EXPECT_EQ(DataManager::ToJson(record), json);
    std::optional<T> back = DataManager::FromJson<T>(json);
    ASSERT_TRUE(back.has_value()) << json;
    EXPECT_EQ(DataManager::ToJson(*back), json) << "reading back loses nothing";
}

}  // namespace

TEST(SavedRecords, PlayerKeepsItsListsInOrderAndTheAreaAsANumber) {
    Player p;
    p.playerId = "local-player";
    p.playerName = "Officer";
    p.playerLevel = 3;
    p.playerExp = 175;
    // The second item has no name. Its key is still written, with null as the value, so every item
    // has the same three fields.
    p.inventory.items = {{"cash", "12", "Cash"}, {"skulls", "4", std::nullopt}};
    p.attributes.values = {{"stat_totalDied", "2", std::nullopt}, {"damage", "1", "Power"}};
    // The enum is written as its underlying number, 4 for Port, so renumbering the enumerators
    // would change the meaning of existing saves.
    p.lastVisitedArea = Area::Port;
    ExpectLayout(p,
                 R"({"playerId":"local-player","playerName":"Officer","playerLevel":3,"playerExp":175,)"
                 R"("inventory":{"items":[{"key":"cash","value":"12","name":"Cash"},)"
                 R"({"key":"skulls","value":"4","name":null}]},)"
                 R"("attributes":{"values":[{"key":"stat_totalDied","value":"2","name":null},)"
                 R"({"key":"damage","value":"1","name":"Power"}]},"lastVisitedArea":4})");
}

TEST(SavedRecords, QuestMissionProgressAndLevelRows) {
    // isClaimed and NpcId are left unset to show that defaults are written too, as false and null.
    // The three enums come out as 1, 4 and 2, in the order they appear in the text.
    GameQuestData q;
    q.Id = "q7";
    q.Desc = "Walk 100 m";
    q.isCompleted = true;
    q.rewardValue = 2.5f;
    q.rewardType = QuestRewardType::Xp;
    q.Type = QuestType::Travel;
    q.TargetArea = Area::Area3;
    q.AttributeId = "damage";
    q.ReqLevel = 2;
    q.Progress = 40;
    q.Target = 100;
    ExpectLayout(q, R"({"Id":"q7","Desc":"Walk 100 m","isCompleted":true,"isClaimed":false,"rewardValue":2.5,)"
                    R"("rewardType":1,"Type":4,"TargetArea":2,"NpcId":null,"AttributeId":"damage",)"
                    R"("ReqLevel":2,"Progress":40,"Target":100})");

    // The missions are a nested list and keep their order. Their counters are whole numbers, so 3
    // is written without a decimal part.
    AreaMissionData m{"Area1", {{"catch_criminals", 3, 12}, {"jail_badges", 0, 10}}};
    ExpectLayout(m, R"({"areaId":"Area1","missionData":[{"missionId":"catch_criminals","currentProgress":3,)"
                    R"("maxProgress":12},{"missionId":"jail_badges","currentProgress":0,"maxProgress":10}]})");

    // The float fields given as 10 and 100 are written as 10.0 and 100.0, while 37.5 needs no
    // padding.
    AreaProgress ap{"Area1", "crimeRate", 37.5f, 10, 100, false};
    ExpectLayout(ap, R"({"areaId":"Area1","taskId":"crimeRate","currentProgress":37.5,"startingProgress":10.0,)"
                     R"("maxProgress":100.0,"isCompleted":false})");

    PlayerLevel row;
    row.level = 2;
    row.minExp = 60;
    row.maxExp = 160;
    row.playerBaseHpAtThisLevel = 120;
    row.playerBaseHpAtThisLevelShip = 230;
    row.hpRegenRate = 2.5f;
    // 0.6f is not exactly 0.6; widened to double it is about 0.60000002. The expected "0.6"
    // therefore requires floats to be written with the shortest digits that read back to the same
    // float.
    row.weaponStats = {{WeaponType::Gun, {9, 0.6f}}};
    row.coinsReward = 15;
    row.coinsRewardRvChest = 25;
    ExpectLayout(row, R"({"level":2,"minExp":60,"maxExp":160,"playerBaseHpAtThisLevel":120.0,)"
                      R"("playerBaseHpAtThisLevelShip":230.0,"hpRegenRate":2.5,)"
                      R"("weaponStats":[{"weaponType":1,"weaponLevel":{"baseDamage":9.0,"speed":0.6}}],)"
                      R"("coinsReward":15,"coinsRewardRvChest":25})");
}

TEST(SavedRecords, PersistentTaskWritesTheZeroDateTimes) {
    // The two date-times are never set, so they are written as the first instant of year 1 with
    // seven fractional digits. isActive, processPeriod, valueOnComplete and taskCost also come
    // from the type's defaults.
    PeristentGameTask t;
    t.taskId = "CoinChest1";
    t.areaId = "OpenSeaWater";
    t.affectingAttributes = {"cash"};
    t.type = GameTaskType::Persistent;
    t.updatePeriod = 120;
    t.currentTaskTime = 0.05f;
    ExpectLayout(t, R"({"isActive":true,"processPeriod":true,"taskId":"CoinChest1","areaId":"OpenSeaWater",)"
                    R"("affectingAttributes":["cash"],"type":3,"updatePeriod":120.0,"currentTaskTime":0.05,)"
                    R"("utcStartTime":"0001-01-01T00:00:00.0000000Z","utcEndTime":"0001-01-01T00:00:00.0000000Z",)"
                    R"("valueOnComplete":10.0,"taskCost":250.0})");
    // Lists of shared pointers are written by the objects they point to, and reading makes new
    // objects. The time is then compared on the one read back, not on t.
    std::vector<std::shared_ptr<PeristentGameTask>> list{std::make_shared<PeristentGameTask>(t)};
    auto back = DataManager::JsonToList<std::shared_ptr<PeristentGameTask>>(DataManager::ListToJson(list));
    ASSERT_TRUE(back && back->size() == 1);
    EXPECT_FLOAT_EQ((*back)[0]->currentTaskTime, 0.05f);
}

TEST(SavedRecords, MissingFieldsReadAsDefaultsAndUnknownOnesAreIgnored) {
    engine::LogCapture log;
    // startingProgress and maxProgress are absent and keep their defaults of 10 and 100. The extra
    // oldField raises no error, so a record with a field the type does not have still loads.
    std::optional<AreaProgress> ap = DataManager::FromJson<AreaProgress>(R"({"areaId":"Area2","oldField":5})");
    ASSERT_TRUE(ap.has_value());
    EXPECT_EQ(ap->areaId, "Area2");
    EXPECT_FLOAT_EQ(ap->startingProgress, 10);
    EXPECT_FLOAT_EQ(ap->maxProgress, 100);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(SavedRecords, TextThatIsNotTheRecordYieldsNone) {
    struct Case {
        const char* text;
        const char* why;
    };
    // "[1,2]" and the record with "three" are valid JSON but not a Player, so parsing alone is not
    // enough to accept a text.
    for (const Case& c : {Case{"not json", "not JSON"}, Case{"[1,2]", "a list"},
                          Case{R"({"playerLevel":"three"})", "a field of the wrong type"}, Case{"", "empty"}}) {
        // A new capture for each case keeps one case's errors from satisfying the next. At least
        // one line is required, as the number may differ between kinds of failure.
        engine::LogCapture log;
        EXPECT_FALSE(DataManager::FromJson<Player>(c.text).has_value()) << c.why;
        EXPECT_GE(log.Errors(), 1) << c.why;
    }
}

TEST(SavedRecords, AStoredTextThatIsNotARecordIsKeptAside) {
    engine::World world;
    engine::Store().SetString("playerProfile", "{broken");
    engine::LogCapture log;
    // The failed load also copies the raw text to a second key, so the broken data is not lost
    // when the profile is saved again.
    EXPECT_FALSE(DataManager::LoadData<Player>("playerProfile").has_value());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "playerProfile.corrupt-"));
    std::vector<std::string> keys = engine::Store().Keys();
    // Only the start of the key is known here. rfind with position 0 can match only at the
    // beginning, which makes it a prefix test.
    auto aside = std::find_if(keys.begin(), keys.end(), [](const std::string& k) {
        return k.rfind("playerProfile.corrupt-", 0) == 0;
    });
    // Must stop the test on failure, because the next line dereferences the iterator.
    ASSERT_NE(aside, keys.end());
    EXPECT_EQ(engine::Store().GetString(*aside), "{broken");
    EXPECT_FALSE(DataManager::LoadData<Player>("missingKey").has_value()) << "an absent key yields no record";
}
