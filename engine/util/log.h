// Logging: three levels, a console sink, a bounded history that automation reads since a mark, and a
// capture for tests.
//
// Lines are plain diagnostics; failures are logged, never thrown to the player. Not thread-safe: the game
// runs on one thread. Messages are built by streaming every argument: log::Error("bad key ", key).
//
// Memory stays flat however long the game runs: the history is a ring of kHistoryLines lines over
// kHistoryBytes of text, both taken at the first line, that drops its oldest lines to make room (a line's text
// is kept up to kMaxHistoryLineBytes there; the console and captures get it whole). A capture keeps its
// first kMaxCaptureLines lines and counts the rest.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogRecord {
    uint64_t seq = 0;  ///< 1-based, increases by one per line
    LogLevel level = LogLevel::Info;
    std::string text;
};

const char* LogLevelName(LogLevel level);

namespace log {

inline constexpr size_t kHistoryLines = 10000;
inline constexpr size_t kHistoryBytes = 1 << 20;
inline constexpr size_t kMaxHistoryLineBytes = 4096;
inline constexpr size_t kMaxCaptureLines = 10000;

void Write(LogLevel level, std::string text);

template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream s;
    (s << ... << args);
    return s.str();
}

template <class... Args>
void Info(const Args&... args) { Write(LogLevel::Info, Concat(args...)); }
template <class... Args>
void Warning(const Args&... args) { Write(LogLevel::Warning, Concat(args...)); }
template <class... Args>
void Error(const Args&... args) { Write(LogLevel::Error, Concat(args...)); }

/// Sequence number of the last line written (0 before any); lines after it are "since the mark".
uint64_t Mark();
/// Lines written after `mark` that are still in the history (the last kHistoryLines that fit its text).
std::vector<LogRecord> Since(uint64_t mark);

/// Lines below this level are not printed to the console (they are still recorded). Default Info.
void SetConsoleLevel(LogLevel level);
/// Console output goes to stderr; automation keeps stdout for its replies.
void SetConsoleEnabled(bool enabled);

}  // namespace log

/// Collects the lines written while it lives (the first kMaxCaptureLines; later ones are only counted); with
/// `silence`, keeps them off the console. Nestable.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Lines() const { return lines_; }
    /// Lines written after the capture was full: counted, not kept.
    size_t Dropped() const { return dropped_; }
    /// Number of kept lines at `level` whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Has(LogLevel level, std::string_view needle) const { return Count(level, needle) > 0; }
    int Errors() const { return Count(LogLevel::Error); }
    void Clear() {
        lines_.clear();
        dropped_ = 0;
    }

private:
    friend void log::Write(LogLevel, std::string);
    void Add(const LogRecord& record);

    std::vector<LogRecord> lines_;
    size_t dropped_ = 0;
    bool silence_;
    LogCapture* outer_;
};

}  // namespace engine
