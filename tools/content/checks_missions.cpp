// The quests' rules: the quest window has a row for every quest the game holds, each starting as an empty slot,
// and the pool offers enough kinds at every level for a refill after a claim to find one (the claimed kind and
// the other slots' kinds are barred). The pool's bad rows are the load log's: the game reports them as it reads.
#include <algorithm>
#include <set>

#include "src/missions/mission_manager.h"
#include "src/missions/quest_pool.h"
#include "src/missions/quest_window.h"
#include "tools/content/checks.h"

namespace validator::checks {
namespace {

// A floor: a manager with a lower maxActiveQuests is still held to this many rows.
constexpr int kMinRows = 3;
// With three slots a refill may not use the claimed kind or the kinds of the two other slots, so
// only a fourth kind is sure to fit.
constexpr int kMinKinds = 4;
// Both ends are included, so one thin pool can give up to twenty problems.
constexpr int kFirstLevel = 1, kLastLevel = 20;

std::string Number(int n) { return std::to_string(n); }

}  // namespace

// Goes from each manager to its window and on to the rows, and blames the object that holds the
// faulty field: the manager for a missing window, the window for missing rows, the row for its own
// quest data.
void QuestWindowRows(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const MissionManager* missions : unit.Components<MissionManager>()) {
        const std::string object = unit.PathOf(missions->object());
        const QuestWindow* window = missions->qw.get();
        if (!window) {
            out.Add(unit.file(), object, "MissionManager.qw", "is not set, so the quests can be neither shown nor drawn");
            continue;
        }
        // A maxActiveQuests of 5 asks for 5 rows, one of 2 still for 3.
        const int needed = std::max(kMinRows, missions->maxActiveQuests);
        const std::string windowPath = unit.PathOf(window->object());
        if (static_cast<int>(window->questPanels.size()) < needed)
            out.Add(unit.file(), windowPath, "QuestWindow.questPanels",
                    "has " + Number(static_cast<int>(window->questPanels.size())) + " rows; the game holds up to " +
                        Number(needed) + " quests and draws them into the rows");
        // Covers the rows beyond the needed number too.
        for (size_t i = 0; i < window->questPanels.size(); ++i) {
            const QuestItemView* row = window->questPanels[i].get();
            const std::string field = "QuestWindow.questPanels[" + Number(static_cast<int>(i)) + "]";
            // The null test has to come first, since the next branch reads through the pointer.
            if (!row)
                out.Add(unit.file(), windowPath, field, "is not set, so its slot never gets a quest");
            else if (!row->questData.IsEmptySlot())
                out.Add(unit.file(), unit.PathOf(row->object()), "QuestItemView.questData.Id",
                        "is " + Quoted(row->questData.Id) + ", not the empty slot " + Quoted(GameQuestData::kEmptySlotId) +
                            ", so the refresh never fills the row");
        }
    }
}

// Works on the quests the manager has already read, so a row left out while reading is not seen
// here. An empty pool passes the first loop and is then reported at every level.
void QuestPool(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const MissionManager* missions : unit.Components<MissionManager>()) {
        const std::string object = unit.PathOf(missions->object());
        const std::string field = "MissionManager.questCsvFileName";
        const std::string pool = Quoted(missions->questCsvFileName);
        std::set<std::string> ids;
        for (const GameQuestData& q : missions->csvQuests) {
            // Quests with the empty slot's id never enter ids, so they are not reported as
            // duplicates as well.
            if (q.IsEmptySlot())
                out.Add(unit.file(), object, field,
                        "the pool " + pool + " has a quest with the empty slot's id " + Quoted(q.Id) +
                            ", so its slot counts as empty and is drawn over");
            else if (!ids.insert(q.Id).second)
                out.Add(unit.file(), object, field,
                        "the pool " + pool + " has the id " + Quoted(q.Id) + " twice, so lookups by id find the first");
            // A separate test, because such a quest can have an id problem too.
            if (q.Type == QuestType::Any)
                out.Add(unit.file(), object, field,
                        "the pool's quest " + Quoted(q.Id) + " is of kind Any, which nothing advances: once drawn it "
                                                             "holds its slot for good");
        }
        for (int level = kFirstLevel; level <= kLastLevel; ++level) {
            std::set<QuestType> kinds;
            // The set counts kinds, not quests: five eligible quests of two kinds count as 2. Any
            // is left out because it cannot be completed.
            for (const GameQuestData& q : missions->csvQuests)
                if (q.Type != QuestType::Any && IsEligibleAtLevel(q, level)) kinds.insert(q.Type);
            if (static_cast<int>(kinds.size()) < kMinKinds)
                out.Add(unit.file(), object, field,
                        "the pool " + pool + " offers " + Number(static_cast<int>(kinds.size())) + " kind(s) at level " +
                            Number(level) + "; a refill after a claim needs " + Number(kMinKinds) +
                            ", so a slot stays empty");
        }
    }
}

}  // namespace validator::checks
