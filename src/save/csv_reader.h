// CSVReader: the quest pool's table reader. Read(name) loads a text resource (engine/data/text_resources.h)
// and Parse turns its text into one dictionary per row, from column name to a whole number, a float or text.
//
// Splitting follows two patterns exactly, by hand-written code (a regular-expression engine would backtrack
// on long quoted lines): lines split at LINE_SPLIT_RE, trying "\r\n", then "\n\r", then a lone "\n" or "\r";
// fields split at every comma followed by an even number of double quotes up to the end of the line
// (SPLIT_RE). Both keep empty pieces, also trailing ones: "a,b," has three fields.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using CsvValue = std::variant<int, float, std::string>;
using CsvRow = std::map<std::string, CsvValue, std::less<>>;

/// A data row with its line in the text (1 is the header), for messages that point at the line.
struct CsvLine {
    int number = 0;
    CsvRow row;
};

class CSVReader {
public:
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    static constexpr std::string_view LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    static constexpr char TRIM_CHARS[] = {'"'};

    /// The rows of the named text resource; empty when it is missing or has no rows below its header.
    static std::vector<CsvRow> Read(std::string_view file);
    static std::vector<CsvRow> Parse(std::string_view text);
    /// Read and Parse with each row's line number. A row shorter than the header lacks the columns it misses.
    static std::vector<CsvLine> ReadLines(std::string_view file);
    static std::vector<CsvLine> ParseLines(std::string_view text);

    static std::vector<std::string> SplitLines(std::string_view text);
    static std::vector<std::string> SplitFields(std::string_view line);
    /// A cell without its surrounding double quotes and backslashes, as a whole number, else a float, else text.
    static CsvValue ParseCell(std::string_view cell);
};
