/*
 * Turns CSV lines into quests and decides by level which ones a player may draw. Both public
 * readers pass their parsed lines to QuestsOf, which gives each line a fresh quest and a fresh
 * RowReader. The reader fills the quest column by column and stops at the first problem, whose
 * text goes into the warning. Rows that pass keep the order of the input.
 */
#include "src/missions/quest_pool.h"

#include <optional>
#include <string>

#include "engine/util/format.h"
#include "engine/util/log.h"
#include "src/save/csv_reader.h"

namespace {

constexpr int kLastLevelWithAllowance = 15;

/// A cell as it was written: the reader turns numeric cells into numbers.
std::string CellText(const CsvValue& cell) {
    if (const int* i = std::get_if<int>(&cell)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&cell)) return engine::ShortestFloat(*f);
    // std::get throws when the cell holds another type, so a further type in CsvValue would need
    // its own branch above.
    return std::get<std::string>(cell);
}

/// Why a row cannot be a quest, or nothing; the quest is filled from the row as far as it goes.
class RowReader {
public:
    explicit RowReader(const CsvRow& row) : row_(row) {}

    std::optional<std::string> Read(GameQuestData& q) {
        // The chain stops at the first column that fails, so problem_ describes that one alone and
        // the fields after it keep their defaults.
        if (!Text("Id", q.Id) || !Text("Desc", q.Desc) || !Number("rewardValue", q.rewardValue) ||
            !Kind("rewardType", q.rewardType) || !Kind("Type", q.Type) || !Whole("ReqLevel", q.ReqLevel) ||
            !Whole("Target", q.Target))
            return problem_;
        return std::nullopt;
    }

private:
    const CsvValue* Cell(const char* column) {
        auto it = row_.find(column);
        if (it != row_.end()) return &it->second;
        problem_ = engine::Format("no \"{0}\" column", column);
        return nullptr;
    }
    bool Text(const char* column, std::string& out) {
        const CsvValue* cell = Cell(column);
        if (cell) out = CellText(*cell);
        return cell != nullptr;
    }
    // Takes both numeric types, since a whole reward such as 50 arrives as an int and is stored as
    // 50.0f.
    bool Number(const char* column, float& out) {
        const CsvValue* cell = Cell(column);
        if (!cell) return false;
        if (const int* i = std::get_if<int>(cell)) out = static_cast<float>(*i);
        else if (const float* f = std::get_if<float>(cell)) out = *f;
        else return Fail(column, "is not a number", *cell);
        return true;
    }
    bool Whole(const char* column, int& out) {
        const CsvValue* cell = Cell(column);
        if (!cell) return false;
        const int* i = std::get_if<int>(cell);
        if (!i) return Fail(column, "is not a whole number", *cell);
        out = *i;
        return true;
    }
    template <class E>
    bool Kind(const char* column, E& out) {
        int value = 0;
        if (!Whole(column, value)) return false;
        // The number counts as a kind only if its name parses back. The parsed value serves as the
        // test alone; the result is cast from the number.
        std::string name = engine::EnumName(static_cast<E>(value));
        if (E parsed; !engine::ParseEnum(name, parsed)) {
            problem_ = engine::Format("\"{0}\" is {1}, which names no kind", column, value);
            return false;
        }
        out = static_cast<E>(value);
        return true;
    }
    bool Fail(const char* column, const char* what, const CsvValue& cell) {
        problem_ = engine::Format("\"{0}\" {1}: \"{2}\"", column, what, CellText(cell));
        return false;
    }

    // Held by reference: the row must outlive the reader, which QuestsOf ensures by using the
    // reader within a single expression.
    const CsvRow& row_;
    std::string problem_;
};

std::vector<GameQuestData> QuestsOf(const std::vector<CsvLine>& lines, std::string_view source) {
    std::vector<GameQuestData> quests;
    for (const CsvLine& line : lines) {
        GameQuestData q;
        if (std::optional<std::string> problem = RowReader(line.row).Read(q)) {
            engine::log::Warning("Quest pool ", source, ", line ", line.number, ": ", *problem,
                                 "; the quest is left out");
            continue;
        }
        quests.push_back(std::move(q));
    }
    return quests;
}

}  // namespace

std::vector<GameQuestData> ReadQuestPool(std::string_view name) { return QuestsOf(CSVReader::ReadLines(name), name); }

std::vector<GameQuestData> ParseQuestPool(std::string_view text, std::string_view source) {
    return QuestsOf(CSVReader::ParseLines(text), source);
}

bool IsEligibleAtLevel(const GameQuestData& quest, int playerLevel) {
    // At level 15 the limit is 16, and at level 16 it is still 16; level 17 is the next to raise
    // it.
    return quest.ReqLevel <= (playerLevel <= kLastLevelWithAllowance ? playerLevel + 1 : playerLevel);
}
