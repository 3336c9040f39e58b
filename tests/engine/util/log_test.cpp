/*
 * Checks the two places where logged lines can be looked up: the history, which drops its oldest
 * lines to stay within a line and a byte budget, and a LogCapture, which keeps its first lines and
 * counts those past its limit. Mark gives the current position in the history, and Since returns
 * the lines logged after such a mark.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/util/log.h"

using namespace engine;

namespace {

// A line of `n` bytes that names its number, so a torn or misplaced text shows.
std::string Line(int i, size_t n) {
    std::string text = "line " + std::to_string(i) + " ";
    text.resize(std::max(n, text.size()), static_cast<char>('a' + i % 26));
    return text;
}

}  // namespace

TEST(LogHistory, KeepsTheNewestLinesWholeAndInOrderWithinItsFixedBudget) {
    LogCapture quiet;
    const uint64_t start = log::Mark();
    // Short and long lines, far more than the history holds, so both rings wrap many times.
    const int total = static_cast<int>(log::kHistoryLines) * 3;
    for (int i = 0; i < total; ++i) log::Info(Line(i, i % 7 == 0 ? 900 : 20 + i % 50));
    const std::vector<LogRecord> kept = log::Since(start);
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), log::kHistoryLines);
    size_t bytes = 0;
    for (size_t k = 0; k < kept.size(); ++k) {
        // The newest line is total - 1, so k = 0 gives the oldest survivor. Its text is rebuilt
        // with the length formula used for logging above; the two must change together.
        const int i = total - static_cast<int>(kept.size()) + static_cast<int>(k);
        ASSERT_EQ(kept[k].seq, start + i + 1) << "consecutive, oldest first";
        ASSERT_EQ(kept[k].text, Line(i, i % 7 == 0 ? 900 : 20 + i % 50));
        bytes += kept[k].text.size();
    }
    EXPECT_LE(bytes, log::kHistoryBytes);
    // No line here is longer than 900 bytes, so making room for one leaves less than 1000 unused.
    EXPECT_GT(bytes, log::kHistoryBytes - 1000) << "the text budget, not the line count, bounds these lines";
    EXPECT_EQ(log::Since(log::Mark() - 2).size(), 2u);

    LogCapture capture;
    log::Info(std::string(log::kMaxHistoryLineBytes * 3, 'x'));
    EXPECT_EQ(log::Since(log::Mark() - 1).at(0).text.size(), log::kMaxHistoryLineBytes) << "cut in the history";
    EXPECT_EQ(capture.Lines().back().text.size(), log::kMaxHistoryLineBytes * 3) << "whole in a capture";
}

TEST(LogCapture_, KeepsItsFirstLinesAndCountsTheRest) {
    LogCapture capture;
    for (size_t i = 0; i < log::kMaxCaptureLines + 25; ++i) log::Warning("w ", i);
    EXPECT_EQ(capture.Lines().size(), log::kMaxCaptureLines);
    EXPECT_EQ(capture.Lines().front().text, "w 0");
    EXPECT_EQ(capture.Dropped(), 25u);
    capture.Clear();
    EXPECT_EQ(capture.Dropped(), 0u);
}
