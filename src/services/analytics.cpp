/*
 * Gathers analytics, ad, attribution and social calls into one stream of entries. The public calls
 * that report something only name their fields; Record does the work: it appends a line to the
 * file if there is one, keeps the entry in a bounded memory list and then notifies listeners. A
 * file failure ends file writing only. Since reads the memory list by sequence number.
 */
#include "src/services/analytics.h"

#include <filesystem>

#include "engine/core/codec.h"
#include "engine/data/json.h"
#include "engine/util/datetime.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

// EnumName writes these names into the entries, so renaming one changes the recorded data.
ENGINE_ENUM(ZEB::ProgressionStatus, {{"Start", 0}, {"Complete", 1}, {"Fail", 2}});
ENGINE_ENUM(ZEB::ResourceFlow, {{"Source", 0}, {"Sink", 1}});
ENGINE_ENUM(ZEB::AdAction, {{"FailedShow", 0}, {"RewardReceived", 1}});
ENGINE_ENUM(ZEB::AdType, {{"RewardedVideo", 0}});

namespace ZEB {

using engine::EnumName;
using engine::Value;

// An empty folder leaves path_ empty, which means memory only. The file itself is opened by the
// first Record.
EventJournal::EventJournal(std::string saveDir)
    : path_(saveDir.empty() ? std::string() : (std::filesystem::path(saveDir) / kFile).string()) {}

void EventJournal::Record(std::string_view sdk, std::string_view event, Value::Object fields) {
    Value::Object object{{"sdk", Value(sdk)}, {"event", Value(event)}};
    for (Value::Member& f : fields) object.push_back(std::move(f));
    Value entry(std::move(object));

    if (!path_.empty() && !fileFailed_) {
        std::string problem;
        if (!file_.is_open() && engine::CheckFileSlot(path_, problem) != engine::FileFault::None) {
            fileFailed_ = true;  // a FIFO there would hold the game until something read it
            engine::log::Error("Analytics: ", path_, " ", problem, "; events are kept in memory only");
        }
        // Append mode keeps the lines of earlier runs.
        if (!file_.is_open() && !fileFailed_) file_.open(path_, std::ios::app | std::ios::binary);
    }
    if (!path_.empty() && !fileFailed_) {
        // The time goes into the file's copy only; entries in memory and those passed to listeners
        // carry none.
        Value line = entry;
        line.Set("utc", engine::UtcNow().ToIso8601());
        // Flushing each line hands it over at once and brings a write error to light here, not at
        // some later event.
        if (!(file_ << engine::ToJson(line) << '\n') || !file_.flush()) {
            fileFailed_ = true;  // one line about it; the memory copy goes on
            engine::log::Error("Analytics: cannot append to ", path_, "; events are kept in memory only");
        }
    }
    events_.push_back(std::move(entry));
    // Counts every event ever recorded, including those dropped from memory, so it doubles as the
    // newest entry's sequence number.
    ++total_;
    if (events_.size() > kCapacity) events_.pop_front();
    recorded.Invoke(events_.back());
}

std::vector<Value> EventJournal::Since(uint64_t mark) const {
    // With 10 recorded and 4 kept, the first is number 7: a mark of 8 returns 9 and 10, and a mark
    // of 2 starts at 7 because older ones are gone. A mark at or past the total returns nothing.
    uint64_t first = total_ - events_.size() + 1;  // sequence number of events_.front()
    std::vector<Value> out;
    for (uint64_t seq = std::max(first, mark + 1); seq <= total_; ++seq) out.push_back(events_[seq - first]);
    return out;
}

void EventJournal::ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02, int score) {
    Record("analytics", "progression",
           {{"status", EnumName(status)}, {"progression01", progression01}, {"progression02", progression02},
            {"score", score}});
}

// Leaves the value field out altogether, so an event without a value differs from one whose value
// is 0.
void EventJournal::DesignEvent(const std::string& eventName) { Record("analytics", "design", {{"name", eventName}}); }

void EventJournal::DesignEvent(const std::string& eventName, float value) {
    Record("analytics", "design", {{"name", eventName}, {"value", value}});
}

void EventJournal::ResourceEvent(ResourceFlow flow, const std::string& currency, int amount,
                                 const std::string& itemType, const std::string& itemId) {
    Record("analytics", "resource",
           {{"flow", EnumName(flow)}, {"currency", currency}, {"amount", amount}, {"itemType", itemType},
            {"itemId", itemId}});
}

void EventJournal::AdEvent(AdAction action, AdType type, const std::string& networkName, const std::string& adUnitId) {
    Record("analytics", "ad",
           {{"action", EnumName(action)}, {"adType", EnumName(type)}, {"network", networkName}, {"adUnitId", adUnitId}});
}

void EventJournal::SendEvent(const std::string& eventName, const std::string& eventValue) {
    Record("attribution", "event", {{"name", eventName}, {"value", eventValue}});
}

// Answers with success before returning, so the caller's callback runs inside this call; an empty
// callback is allowed.
void EventJournal::Init(std::function<void(bool)> onInitialized, std::function<void(bool)>) {
    socialInitialized_ = true;
    if (onInitialized) onInitialized(true);
}

void EventJournal::ActivateApp() { Record("social", "activateApp", {}); }

}  // namespace ZEB
