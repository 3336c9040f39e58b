/*
 * Turns CSV text into typed rows in one pass of stages: lines, then fields, then cells. ParseLines
 * drives the stages and uses the first line as the column names; the other entry points load the
 * text for it or strip the line numbers from its result. No state is kept between calls.
 */
#include "src/save/csv_reader.h"

#include <algorithm>
#include <cmath>

#include "engine/data/text_resources.h"
#include "engine/util/format.h"

// Blank lines come back as empty strings, which keeps an index equal to the line's place in the
// text. "a\r\n\r\nb" gives "a", "" and "b"; a final line break adds one empty last line.
std::vector<std::string> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// In a,"b,c",d the count starts at 2, so the first comma splits; after the opening quote it is 1,
// so the inner comma stays; after the closing quote it is 0 and the last comma splits.
std::vector<std::string> CSVReader::SplitFields(std::string_view line) {
    // A comma splits when the quotes after it, to the end of the line, come in pairs.
    size_t quotesAfter = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAfter;
        } else if (line[i] == ',' && quotesAfter % 2 == 0) {
            fields.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

CsvValue CSVReader::ParseCell(std::string_view cell) {
    const std::string_view trim(TRIM_CHARS, sizeof(TRIM_CHARS));
    size_t first = cell.find_first_not_of(trim);
    std::string_view inner = first == std::string_view::npos ? std::string_view{} : cell.substr(first);
    // For a cell of nothing but quotes, inner is empty and find_last_not_of gives npos; adding 1
    // wraps to 0, so the result stays empty.
    inner = inner.substr(0, inner.find_last_not_of(trim) + 1);
    std::string text;
    std::copy_if(inner.begin(), inner.end(), std::back_inserter(text), [](char c) { return c != '\\'; });

    // Numbers may stand between spaces; the text itself is kept as it is.
    std::string_view number = text;
    while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) number.remove_prefix(1);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
    int i;
    // The whole number is tried first, since a float parse would also take "3". An infinite or NaN
    // result stays text.
    if (engine::ParseInt(number, i)) return i;
    float f;
    if (engine::ParseFloat(number, f) && std::isfinite(f)) return f;
    return text;
}

std::vector<CsvLine> CSVReader::ParseLines(std::string_view text) {
    std::vector<CsvLine> rows;
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() <= 1) return rows;
    std::vector<std::string> header = SplitFields(lines[0]);
    for (size_t l = 1; l < lines.size(); ++l) {
        std::vector<std::string> values = SplitFields(lines[l]);
        if (values.empty() || values[0].empty()) continue;
        CsvLine row{static_cast<int>(l) + 1, {}};
        // Values beyond the header's width are dropped, and a repeated column name keeps its last
        // value.
        for (size_t j = 0; j < header.size() && j < values.size(); ++j) row.row[header[j]] = ParseCell(values[j]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CsvRow> CSVReader::Parse(std::string_view text) {
    std::vector<CsvRow> rows;
    for (CsvLine& line : ParseLines(text)) rows.push_back(std::move(line.row));
    return rows;
}

std::vector<CsvLine> CSVReader::ReadLines(std::string_view file) {
    std::optional<std::string> text = engine::GlobalTextResources().Load(file);
    return text ? ParseLines(*text) : std::vector<CsvLine>{};
}

std::vector<CsvRow> CSVReader::Read(std::string_view file) {
    std::vector<CsvRow> rows;
    for (CsvLine& line : ReadLines(file)) rows.push_back(std::move(line.row));
    return rows;
}
