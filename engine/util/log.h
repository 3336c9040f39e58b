// Logging: three levels, a console sink, a bounded history that automation reads since a mark, and a
// capture for tests.
//
// Lines are plain diagnostics; failures are logged, never thrown to the player. Not thread-safe: the game
// runs on one thread. Messages are built by streaming every argument: log::Error("bad key ", key).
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
/// Lines written after `mark` that are still in the history (the last 10,000 are kept).
std::vector<LogRecord> Since(uint64_t mark);

/// Lines below this level are not printed to the console (they are still recorded). Default Info.
void SetConsoleLevel(LogLevel level);
/// Console output goes to stderr; automation keeps stdout for its replies.
void SetConsoleEnabled(bool enabled);

}  // namespace log

/// Collects every line written while it lives; with `silence`, keeps them off the console. Nestable.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Lines() const { return lines_; }
    /// Number of lines at `level` whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Has(LogLevel level, std::string_view needle) const { return Count(level, needle) > 0; }
    int Errors() const { return Count(LogLevel::Error); }
    void Clear() { lines_.clear(); }

private:
    friend void log::Write(LogLevel, std::string);
    std::vector<LogRecord> lines_;
    bool silence_;
    LogCapture* outer_;
};

}  // namespace engine
