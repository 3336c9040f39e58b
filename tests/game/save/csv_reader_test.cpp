/*
 * Checks the CSV reader from the smallest step to the largest: splitting text into lines and
 * fields, turning a cell into a typed value, building rows keyed by column name, and loading a
 * named resource. The two splitters are compared with a regex split that uses the reader's own
 * pattern constants, so the expected pieces are computed and not written by hand. The later tests
 * use fixed expected values.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/data/text_resources.h"
#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "src/save/csv_reader.h"

namespace {

// What splitting at every match of `pattern` gives, empty pieces kept: the reference for the hand-written
// splitters.
std::vector<std::string> RegexSplit(const std::string& text, std::string_view pattern) {
    // std::regex cannot be built from a string_view, hence the copy into a string.
    std::regex re{std::string(pattern)};
    std::vector<std::string> pieces;
    auto begin = text.cbegin();
    std::smatch m;
    // The pattern must not match empty text, as `begin` would then stay where it is and the loop
    // would never end.
    while (std::regex_search(begin, text.cend(), m, re)) {
        pieces.emplace_back(begin, m[0].first);
        begin = m[0].second;
    }
    // The rest after the last match is always added, so "a,b," split at commas gives "a", "b" and
    // "", and empty text gives one empty piece.
    pieces.emplace_back(begin, text.cend());
    return pieces;
}

}  // namespace

TEST(CsvSplitting, FieldsSplitExactlyWhereTheCommaPatternMatches) {
    // Besides ordinary rows the list has unclosed, doubled and mid-field quotes, where a
    // hand-written splitter is most likely to part from the pattern.
    const char* lines[] = {
        "a,b,c",  "a,b,", ",", "", "\"x,y\",z", "q1,\"Hit 5, then run\",10", "\"a\",\"b\"", "odd \"quote,here",
        "a,\"b,c", "\"\"\",\",x", "trailing,,,", "no commas", "\"one\"\"two\",3",
    };
    for (const char* line : lines)
        EXPECT_EQ(CSVReader::SplitFields(line), RegexSplit(line, CSVReader::SPLIT_RE)) << "line: " << line;
}

TEST(CsvSplitting, LinesSplitAtEachKindOfBreakAndKeepEmptyOnes) {
    const char* texts[] = {"a\nb", "a\r\nb", "a\n\rb", "a\rb", "a\r\n\rb", "a\n\nb", "a\n", "\n", "", "a\r\r\nb"};
    for (const char* text : texts)
        EXPECT_EQ(CSVReader::SplitLines(text), RegexSplit(text, CSVReader::LINE_SPLIT_RE)) << "text: " << text;
}

TEST(CsvCells, NumbersBecomeNumbersAndQuotesAndBackslashesGo) {
    struct Case {
        const char* cell;
        CsvValue value;
    };
    // Whole numbers are expected as int and fractions or exponents as float. 99999999999 does not
    // fit a 32-bit int and becomes a float, while "nan" and "3 apples" stay text.
    const Case cases[] = {
        {"7", 7},        {"-3", -3},        {"2.5", 2.5f},       {"abc", std::string("abc")},
        {"\"7\"", 7},    {"\"\"x\"\"", std::string("x")},    {"a\\,b", std::string("a,b")},
        {" 12 ", 12},    {"1e3", 1000.0f}, {"", std::string()}, {"nan", std::string("nan")},
        {"3 apples", std::string("3 apples")}, {"99999999999", 99999999999.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(CSVReader::ParseCell(c.cell), c.value) << "cell: " << c.cell;
}

TEST(CsvTable, RowsBecomeDictionariesByColumnName) {
    // Five lines follow the header, and two of them give no row: the one with an empty first cell
    // and the blank one. So rows[1] is q2, with five of the seven columns, and rows[2] is q3, with
    // two fields too many.
    const std::string text =
        "Id,Desc,rewardValue,rewardType,Type,ReqLevel,Target\r\n"
        "q1,\"Hit criminals, 5 times\",50,0,1,1,5\r\n"
        ",skipped because the first cell is empty,1,1,1,1,1\r\n"
        "\r\n"
        "q2,Walk,2.5,1,4\r\n"
        "q3,Extra,1,1,1,1,1,ignored,also ignored\r\n";
    std::vector<CsvRow> rows = CSVReader::Parse(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("Desc"), CsvValue(std::string("Hit criminals, 5 times")));
    EXPECT_EQ(rows[0].at("rewardValue"), CsvValue(50));
    EXPECT_EQ(rows[0].at("Target"), CsvValue(5));
    EXPECT_EQ(rows[1].at("rewardValue"), CsvValue(2.5f));
    EXPECT_EQ(rows[1].size(), 5u) << "a short row lacks the missing columns";
    EXPECT_FALSE(rows[1].contains("Target"));
    EXPECT_EQ(rows[2].size(), 7u) << "fields beyond the header are dropped";

    EXPECT_TRUE(CSVReader::Parse("Id,Desc\n").empty()) << "a header and an empty line";
    EXPECT_TRUE(CSVReader::Parse("Id,Desc").empty()) << "only a header";
    EXPECT_TRUE(CSVReader::Parse("").empty());
}

TEST(CsvTable, ReadLoadsANamedTextResource) {
    TempDir dir;
    dir.Write("quests.csv", "Id,Target\nq1,3\n");
    engine::TextResources& resources = engine::GlobalTextResources();
    // The root is global state, so it is put back before the ASSERT below, which could otherwise
    // leave the test early with the temporary folder still set.
    std::string oldRoot = resources.Root();
    resources.SetRoot(dir.Path().string());
    // The resource name leaves out the ".csv" of the file written above.
    std::vector<CsvRow> rows = CSVReader::Read("quests");
    {
        engine::LogCapture log;
        EXPECT_TRUE(CSVReader::Read("missing").empty());
        EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
    }
    resources.SetRoot(oldRoot);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Target"), CsvValue(3));
}
