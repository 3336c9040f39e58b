/*
 * Keeps the program's log lines in a fixed-size ring, prints them to stderr and hands them to the
 * captures that are alive. A line enters through Write, which numbers it, passes it along the
 * chain of captures from the innermost outwards, prints it if nothing silences it, and stores it
 * in the ring. Readers take a Mark first and later ask Since for the lines numbered above it. The
 * counter, ring, console settings and head of the capture chain share one state object.
 */
#include "engine/util/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// The last lines, in storage taken once: a ring of line entries over a ring of text bytes. A line's text may
// wrap from the end of the text ring to its start.
class History {
public:
    History() : entries_(log::kHistoryLines), text_(log::kHistoryBytes) {}

    void Add(uint64_t seq, LogLevel level, std::string_view text) {
        // The cut to kMaxHistoryLineBytes also guarantees that the loop below ends: an emptied
        // ring has room for a line of that length, so DropOldest never runs with no entries.
        text = text.substr(0, log::kMaxHistoryLineBytes);
        while (count_ == entries_.size() || usedBytes_ + text.size() > text_.size()) DropOldest();
        const size_t at = (textStart_ + usedBytes_) % text_.size();
        // The part that fits before the end of the ring; the rest goes to its start. With 1048576
        // bytes, a 10-byte line placed at 1048570 puts 6 bytes there and 4 at offset 0.
        const size_t first = std::min(text.size(), text_.size() - at);
        std::memcpy(&text_[at], text.data(), first);
        std::memcpy(&text_[0], text.data() + first, text.size() - first);
        entries_[(head_ + count_) % entries_.size()] = {seq, level, text.size()};
        ++count_;
        usedBytes_ += text.size();
    }

    std::vector<LogRecord> Since(uint64_t mark) const {
        std::vector<LogRecord> out;
        size_t at = textStart_;
        for (size_t i = 0; i < count_; ++i) {
            const Entry& e = entries_[(head_ + i) % entries_.size()];
            if (e.seq > mark) {
                LogRecord r{e.seq, e.level, std::string(e.length, '\0')};
                const size_t first = std::min(e.length, text_.size() - at);
                std::memcpy(r.text.data(), &text_[at], first);
                std::memcpy(r.text.data() + first, &text_[0], e.length - first);
                out.push_back(std::move(r));
            }
            // Skipped lines move the offset too, because an entry stores only its length and its
            // position is the sum of the lengths before it.
            at = (at + e.length) % text_.size();
        }
        return out;
    }

private:
    struct Entry {
        uint64_t seq = 0;
        LogLevel level = LogLevel::Info;
        size_t length = 0;
    };

    // Needs at least one entry. The text bytes stay where they are; moving the start past them is
    // enough to let later lines overwrite them.
    void DropOldest() {
        const Entry& e = entries_[head_];
        textStart_ = (textStart_ + e.length) % text_.size();
        usedBytes_ -= e.length;
        head_ = (head_ + 1) % entries_.size();
        --count_;
    }

    std::vector<Entry> entries_;
    std::vector<char> text_;  // value-initialised: its pages are touched now, not as the game runs
    size_t head_ = 0, count_ = 0;
    size_t textStart_ = 0, usedBytes_ = 0;
};

struct LogState {
    uint64_t seq = 0;
    History history;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    LogCapture* capture = nullptr;
};

// Built on first use, so logging from another file's static initialiser finds it ready.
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
    // One silencing capture anywhere in the chain keeps the line off the console, even when the
    // innermost one does not ask for silence. The history gets the line in either case.
    for (LogCapture* c = s.capture; c; c = c->outer_) {
        c->Add(rec);
        silenced = silenced || c->silence_;
    }
    if (s.consoleEnabled && !silenced && level >= s.consoleLevel)
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), rec.text.c_str());
    s.history.Add(rec.seq, level, rec.text);
}

uint64_t Mark() { return State().seq; }

std::vector<LogRecord> Since(uint64_t mark) { return State().history.Since(mark); }

void SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

}  // namespace log

// outer_ takes the previous head of the chain before the body replaces it with this capture.
LogCapture::LogCapture(bool silence) : silence_(silence), outer_(State().capture) { State().capture = this; }

LogCapture::~LogCapture() {
    // Captures are scoped, so the innermost one is the one ending.
    State().capture = outer_;
}

void LogCapture::Add(const LogRecord& record) {
    if (lines_.size() < log::kMaxCaptureLines)
        lines_.push_back(record);
    else
        ++dropped_;
}

// An empty needle matches every kept line of the level, which is how Errors() counts. Lines
// dropped by a full capture are not included.
int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const LogRecord& r : lines_)
        if (r.level == level && (needle.empty() || r.text.find(needle) != std::string::npos)) ++n;
    return n;
}

}  // namespace engine
