// Core automation commands about the world as a whole: scenes, frames, clocks, pause, the store and the log.
#include "app/automation.h"
#include "app/runner.h"
#include "engine/world/world.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/util/datetime.h"
#include "engine/util/log.h"

namespace app {
namespace {

using engine::Value;

// One "step" runs at most this many frames (about 9 hours of 1/30 s frames), so one request cannot hold the
// server for days; longer runs take several requests.
constexpr int64_t kMaxStepFrames = 1'000'000;

Value SceneState(engine::World& world) {
    const engine::SceneManager& scenes = world.scenes();
    Value out;
    const std::string& active = scenes.activeSceneName();
    // An empty active name is reported as null, so clients need not treat "" as a scene.
    out.Set("scene", active.empty() ? Value() : Value(active));
    out.Set("index", scenes.activeSceneBuildIndex());
    out.Set("objects", static_cast<int64_t>(world.graph().ObjectCount()));
    Value order = Value::MakeArray();
    for (const std::string& name : scenes.buildOrder()) order.PushBack(name);
    out.Set("buildOrder", std::move(order));
    return out;
}

// Takes the Runner and not just the world because the frame length comes from the runner's
// configuration. Stepping, pausing, resuming and changing the time scale all reply with this
// record.
Value TimeState(Runner& runner) {
    engine::World& world = runner.world();
    const engine::TimeState& t = world.time();
    Value out;
    out.Set("frame", t.frameCount);
    out.Set("time", t.time);
    out.Set("unscaledTime", t.unscaledTime);
    out.Set("timeScale", t.timeScale);
    out.Set("frameTime", runner.config().frameTime);
    out.Set("paused", world.paused());
    return out;
}

Value ClockState() {
    return Value::Object{{"utc", engine::UtcNow().ToIso8601()}, {"fixed", engine::IsWallClockFixed()}};
}

Value Load(const Request& req, Runner& runner) {
    std::string error;
    // "scene" takes precedence over "index", and with neither the scene at build index 0 is
    // loaded. The upper limit on the index makes the cast to int lossless.
    bool ok = req.Has("scene")   ? runner.LoadScene(req.String("scene"), error)
              : req.Has("index") ? runner.LoadBuildIndex(static_cast<int>(req.Int("index", 0, INT32_MAX)), error)
                                 : runner.LoadBuildIndex(0, error);
    if (!ok) throw CommandError(error);
    return SceneState(runner.world());
}

Value Step(const Request& req, Runner& runner) {
    if (req.Has("frames") && req.Has("seconds")) throw CommandError("give \"frames\" or \"seconds\", not both");
    int64_t frames = 1;
    if (req.Has("frames")) {
        frames = req.Int("frames", 0, kMaxStepFrames);
    } else if (req.Has("seconds")) {
        const double frameTime = runner.config().frameTime;
        // The limit in seconds follows the frame length: at 0.02 s per frame, 1,000,000 frames
        // allow up to 20,000 seconds. The frame count is checked again below, after the
        // conversion, since that count is what gets run.
        double seconds = req.Number("seconds", {0, static_cast<double>(kMaxStepFrames) * frameTime});
        if (!FramesForSeconds(seconds, frameTime, frames) || frames > kMaxStepFrames)
            throw CommandError("\"seconds\" covers more than " + std::to_string(kMaxStepFrames) + " frames");
    }
    // The reply gives the count the runner returns, not the count that was asked for.
    int64_t stepped = runner.Step(frames);
    Value out = TimeState(runner);
    out.Set("stepped", stepped);
    return out;
}

// The store has no type query: a key answers its own type's getter with its value and every other getter with
// the default, so asking each getter with two different defaults tells the types apart.
const char* StoredType(const engine::KeyValueStore& store, const std::string& key) {
    // A null result means the store has no such key; StoreEntry turns it into "exists" false and a
    // null type.
    switch (store.TypeOf(key)) {
        case engine::KeyValueStore::Type::None: return nullptr;
        case engine::KeyValueStore::Type::Int: return "int";
        case engine::KeyValueStore::Type::Float: return "float";
        case engine::KeyValueStore::Type::String: return "string";
    }
    // Reached only by a value outside the four enumerators, which is then treated like an absent
    // key.
    return nullptr;
}

Value StoreEntry(const engine::KeyValueStore& store, const std::string& key) {
    Value out;
    out.Set("key", key);
    const char* type = StoredType(store, key);
    out.Set("exists", type != nullptr);
    out.Set("type", type ? Value(type) : Value());
    // A missing key leaves this empty, so no getter is called and the value stays null. Otherwise
    // only the getter that matches the stored type is asked.
    std::string_view t = type ? type : "";
    out.Set("value", t == "int" ? Value(store.GetInt(key)) : t == "float" ? Value(store.GetFloat(key))
                     : t == "string" ? Value(store.GetString(key)) : Value());
    return out;
}

Value StoreSet(const Request& req, engine::KeyValueStore& store) {
    std::string key = req.String("key");
    const Value& v = req.Required("value");
    // Without "type" the value decides: 5 is stored as an int, 5.5 as a float, and anything else
    // is taken as a string. So true without a type fails below with "must be text" instead of
    // being converted. An explicit "float" stores 5 as a float.
    std::string type = req.Has("type") ? req.String("type") : v.IsInt() ? "int" : v.IsNumber() ? "float" : "string";
    if (type == "int") {
        // The value is read again through the typed accessor, which checks it against the chosen
        // type. A whole number above 2147483647 is refused, so the cast cannot cut it short.
        store.SetInt(key, static_cast<int>(req.Int("value", INT32_MIN, INT32_MAX)));
    } else if (type == "float") {
        store.SetFloat(key, req.Float("value"));
    } else if (type == "string") {
        store.SetString(key, req.String("value"));
    } else {
        throw CommandError("\"type\" must be \"int\", \"float\" or \"string\", got \"" + type + "\"");
    }
    return StoreEntry(store, key);
}

/// Whether the store saves: the reason and the notice the window shows while it does not.
Value StoreStatus(const engine::KeyValueStore& store) {
    // The first three members all come from this one string, where empty means saving works, so
    // they cannot contradict each other. The pending count is independent of it.
    const std::string& failure = store.SaveFailure();
    return Value::Object{{"saving", failure.empty()},
                         {"failure", failure.empty() ? Value() : Value(failure)},
                         {"notice", failure.empty() ? Value() : Value("Cannot save: " + failure)},
                         {"pending", static_cast<int64_t>(store.PendingChanges())}};
}

Value LogSince(const Request& req) {
    // A request without a mark starts from 0.
    uint64_t mark = req.Has("mark") ? static_cast<uint64_t>(req.Int("mark", 0)) : 0;
    engine::LogLevel least = engine::LogLevel::Info;
    if (req.Has("level")) {
        std::string name = req.String("level");
        if (name == "warning")
            least = engine::LogLevel::Warning;
        else if (name == "error")
            least = engine::LogLevel::Error;
        else if (name != "info")
            throw CommandError("\"level\" must be \"info\", \"warning\" or \"error\", got \"" + name + "\"");
    }
    Value lines = Value::MakeArray();
    for (const engine::LogRecord& r : engine::log::Since(mark)) {
        // Relies on the levels being ordered by severity: "warning" lets warnings and errors
        // through.
        if (r.level < least) continue;
        lines.PushBack(Value::Object{{"seq", r.seq}, {"level", engine::LogLevelName(r.level)}, {"text", r.text}});
    }
    // The new mark also lies beyond the lines that the level filter dropped. A client that wants
    // those later has to ask again with its old mark.
    return Value::Object{{"lines", std::move(lines)}, {"mark", engine::log::Mark()}};
}

Value SetClock(const Request& req) {
    // "system" true ignores any "utc". "system" false counts as if it were absent, so "utc" is
    // then required.
    if (req.Has("system") && req.Bool("system")) {
        engine::UseSystemWallClock();
    } else {
        std::string text = req.String("utc");
        engine::DateTime t;
        // Parsed into a local first, so text that is not a date leaves the clock as it was.
        if (!engine::DateTime::ParseIso8601(text, t))
            throw CommandError("\"utc\" must be an ISO 8601 date-time such as 2026-01-02T03:04:05Z, got \"" + text +
                               "\"");
        engine::SetWallClock(t);
    }
    return ClockState();
}

Value Pause(Runner& runner, bool paused) {
    runner.world().SetPaused(paused);
    return TimeState(runner);
}

}  // namespace

void RegisterWorldCommands(Automation& a) {
    Runner& runner = a.runner();
    // Fetched once and captured by reference below, as is the runner, so both must outlive the
    // command table.
    engine::KeyValueStore& store = runner.world().store();
    a.Register("load_scene", [&runner](const Request& req) { return Load(req, runner); });
    a.Register("get_scene", [&runner](const Request&) { return SceneState(runner.world()); });
    a.Register("step", [&runner](const Request& req) { return Step(req, runner); });
    a.Register("get_time", [&runner](const Request&) { return TimeState(runner); });
    a.Register("set_time_scale", [&runner](const Request& req) {
        // 0 is allowed; negative scales and those above the engine's maximum are refused before
        // the scale is touched.
        engine::Time::SetTimeScale(req.Float("scale", {0, engine::Time::kMaxTimeScale}));
        return TimeState(runner);
    });
    a.Register("pause", [&runner](const Request&) { return Pause(runner, true); });
    a.Register("resume", [&runner](const Request&) { return Pause(runner, false); });
    a.Register("get_clock", [](const Request&) { return ClockState(); });
    a.Register("set_clock", SetClock);
    a.Register("advance_clock", [](const Request& req) {
        // Within the calendar's range (0001-01-01 to 9999-12-31), not saturated at its ends.
        const double now = engine::DateTime::SecondsBetween({}, engine::UtcNow());
        // Both distances are measured from the calendar's start, so the accepted range is whatever
        // is left on each side. If now were 100 and the last moment 250, the request could move
        // the clock by -100 to 150 seconds.
        const double last = engine::DateTime::SecondsBetween({}, engine::DateTime{engine::DateTime::kMaxTicks});
        engine::AdvanceWallClock(req.Number("seconds", {-now, last - now}));
        return ClockState();
    });
    a.Register("store_get", [&store](const Request& req) { return StoreEntry(store, req.String("key")); });
    a.Register("store_set", [&store](const Request& req) { return StoreSet(req, store); });
    a.Register("store_delete", [&store](const Request& req) {
        std::string key = req.String("key");
        // HasKey has to be asked before the deletion. Deleting a key that does not exist is
        // reported as "deleted" false, not as an error.
        Value out = Value::Object{{"key", key}, {"deleted", store.HasKey(key)}};
        store.DeleteKey(key);
        return out;
    });
    a.Register("store_keys", [&store](const Request&) {
        Value keys = Value::MakeArray();
        for (const std::string& k : store.Keys()) keys.PushBack(k);
        return Value::Object{{"keys", std::move(keys)}};
    });
    a.Register("store_status", [&store](const Request&) { return StoreStatus(store); });
    // Taking a mark, running other commands and then passing the mark to "log_since" gives the
    // lines logged in between.
    a.Register("log_mark", [](const Request&) { return Value(Value::Object{{"mark", engine::log::Mark()}}); });
    a.Register("log_since", LogSince);
}

}  // namespace app
