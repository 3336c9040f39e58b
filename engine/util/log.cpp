/*
 * Numbers every log line, hands it to the active captures and the console, then stores it in a
 * bounded history. One shared state object holds all of this: Write fills it, while Mark and Since
 * read it to answer what was logged after a given point. Captures link themselves into it as a
 * stack for as long as they live.
 */
#include "engine/util/log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {

constexpr size_t kHistory = 10000;

struct LogState {
    uint64_t seq = 0;
    std::deque<LogRecord> history;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    LogCapture* capture = nullptr;
};

// Built on first use, so a line logged during another file's static initialisation still finds a
// ready state.
LogState& State() {
    static LogState s;
    return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace log {

void Write(LogLevel level, std::string text) {
    LogState& s = State();
    LogRecord rec{++s.seq, level, std::move(text)};
    bool silenced = false;
    // Runs from the innermost capture outwards. Each one gets its own copy, and a single silencing
    // capture anywhere in the chain keeps the line off the console.
    for (LogCapture* c = s.capture; c; c = c->outer_) {
        c->lines_.push_back(rec);
        silenced = silenced || c->silence_;
    }
    if (s.consoleEnabled && !silenced && level >= s.consoleLevel)
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), rec.text.c_str());
    // The move has to come last, as the captures and the console print still read rec.
    s.history.push_back(std::move(rec));
    if (s.history.size() > kHistory) s.history.pop_front();
}

uint64_t Mark() { return State().seq; }

// After 10,500 lines the history starts at seq 501, so Since(0) returns 501 to 10,500.
std::vector<LogRecord> Since(uint64_t mark) {
    std::vector<LogRecord> out;
    for (const LogRecord& r : State().history)
        if (r.seq > mark) out.push_back(r);
    return out;
}

void SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

}  // namespace log

LogCapture::LogCapture(bool silence) : silence_(silence), outer_(State().capture) { State().capture = this; }

LogCapture::~LogCapture() {
    // Captures are scoped, so the innermost one is the one ending.
    State().capture = outer_;
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const LogRecord& r : lines_)
        if (r.level == level && (needle.empty() || r.text.find(needle) != std::string::npos)) ++n;
    return n;
}

}  // namespace engine
