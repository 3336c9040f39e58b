/*
 * Drives the automation server in-process with random request lines and records replies that break
 * its contract. Run builds a Fuzzer, which loads a scene and then loops: MakeRequest writes a line
 * with a verdict on whether it must be refused, Mutate may damage it, and Send passes it to the
 * server and compares the reply with the verdict. Refresh reads object paths, fields and methods
 * back through the server, so later requests aim at things that exist. A second thread ends the
 * process if a request hangs, and every so often the transforms of the live world are checked for
 * non-finite numbers. Summary turns the resulting Report into text.
 */
#include "tools/fuzz/automation_fuzz.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "app/automation.h"
#include "app/runner.h"
#include "engine/core/scene_graph.h"
#include "engine/core/transform.h"
#include "engine/data/json.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/world/world.h"

namespace fuzz {
namespace {

using engine::Value;
using Clock = std::chrono::steady_clock;

/// Whether the server must refuse what the fuzzer sends.
enum class Verdict { Sound, Invalid, Unknown };

/// One argument: its JSON text and what the server must make of it.
struct Arg {
    // Pasted into the request as it stands, so it may be text that is no JSON at all, such as NaN,
    // which spoils the whole line.
    std::string json;
    Verdict verdict = Verdict::Sound;
};

// Invalid outranks Unknown, which outranks Sound. One argument that must be refused settles the
// request whatever the others are, while an Unknown beside Sound ones leaves the request open.
Verdict Worst(Verdict a, Verdict b) {
    if (a == Verdict::Invalid || b == Verdict::Invalid) return Verdict::Invalid;
    return a == Verdict::Unknown || b == Verdict::Unknown ? Verdict::Unknown : Verdict::Sound;
}

// Texts no JSON parser takes: numbers JSON cannot spell (non-finite, out of double range) and broken literals.
const std::vector<std::string> kNotJson = {"NaN",  "Infinity", "-Infinity", "1e999", "-1e999", "0x10",
                                           "+1",   "01",       ".5",        "1.",    "--1",    "tru"};
// Numbers beyond every whole type a Value can carry, or beyond a float.
const std::vector<std::string> kBeyondWhole = {"1e300", "-1e300", "9223372036854775808", "18446744073709551615",
                                               "-9223372036854775809", "1e19", "1.5", "-0.5"};
// The largest float is about 3.4028e38, so 3.5e38 lies just past it. All of these are finite
// doubles, which is why Real adds them only for float arguments.
const std::vector<std::string> kBeyondFloat = {"1e39", "-1e39", "3.5e38", "-3.5e38", "1e308", "-1e308"};
// Well-formed JSON of the wrong kind. The quoted "7" is here because text that spells a number
// must not be taken for one.
const std::vector<std::string> kNotNumbers = {"\"7\"", "true", "null", "[1]", "{}", "\"\""};
// Real key names mixed with an empty one, a lower-case one and an unknown one. Text marks them all
// Sound, which promises only the right kind of value: a refused Sound request is counted but is no
// finding.
const std::vector<std::string> kKeys = {"W", "A", "S", "D", "Left", "Escape", "F1", "Space", "", "w", "Nope"};

/// Ends the process when one request runs longer than the limit: a hang cannot be recovered in-process.
class Watchdog {
public:
    // The thread starts here and reads the other members at once, so they must be initialised
    // first; thread_ is declared last for that reason.
    explicit Watchdog(double limitSeconds) : limit_(limitSeconds), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            // Set under the lock, so the flag cannot change between the thread's test of it and
            // its wait, where the wake-up would be lost and the join would take up to another 250
            // ms.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Called just before a request is handed over and paired with End. Number, text and start time
    // change under one lock, so the thread never reports one request with the time of another.
    void Begin(uint64_t number, const std::string& line) {
        std::lock_guard lock(mutex_);
        number_ = number;
        line_ = line.substr(0, 400);
        start_ = Clock::now();
        busy_ = true;
    }
    void End() {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // The lock is released only while waiting, so Begin and End can get in. A wake-up for
            // any reason is harmless, because the conditions are read again. With a limit of 10 s
            // a hang is reported at roughly 10 to 10.25 s.
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            if (busy_ && std::chrono::duration<double>(Clock::now() - start_).count() > limit_) {
                std::fprintf(stderr, "fuzz: request %llu ran longer than %.0f s (a hang): %s\n",
                             static_cast<unsigned long long>(number_), limit_, line_.c_str());
                std::fflush(stderr);
                // The main thread is stuck inside the server and cannot unwind, so the process
                // leaves without destructors or exit handlers. That skips the usual stream
                // flushing too, hence the explicit flush before it.
                std::_Exit(3);
            }
        }
    }

    double limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false, busy_ = false;
    uint64_t number_ = 0;
    std::string line_;
    Clock::time_point start_;
    // Keep this last: members are initialised in declaration order, and the thread uses all those
    // above.
    std::thread thread_;
};

/// A field of a live component, with the value it held when last read: the hint for what it takes.
struct FieldHint {
    // Hints go stale when a scene changes or objects are destroyed, so requests built from them
    // carry the verdict Unknown for the path, component and name.
    std::string path;
    // The component's number as get_object reported it, sent back unchanged to address the same
    // component.
    int64_t component = 0;
    std::string field;
    // FieldValue looks only at the type of this value and, for an array, at its elements; it need
    // not still be the field's value.
    Value current;
};

// A method a component listed in its get_object reply. Only the name is known, so the arguments
// are made up blindly.
struct MethodHint {
    std::string path;
    int64_t component = 0;
    std::string method;
};

// Owns the game, the server over it and the random source. Everything random is drawn from the one
// generator, so adding or removing a draw changes every request after it for a given seed.
class Fuzzer {
public:
    // The seed feeds both the request generator and the game's runner, which receives only its low
    // 32 bits. The members are built in declaration order, so the runner exists before the
    // automation that refers to it.
    explicit Fuzzer(const Options& o)
        : options_(o), rng_(o.seed), runner_({o.dataDir, o.saveDir, app::kDefaultFrameTime, static_cast<uint32_t>(o.seed)}),
          automation_(runner_), watchdog_(o.hangSeconds) {
        // Runs before the first Send, so whatever it does is neither counted nor timed by the
        // watchdog.
        if (options_.prepare) options_.prepare(automation_);
    }

    Report Run(const std::function<void(const Report&)>& progress) {
        const Clock::time_point start = Clock::now();
        // The scene name is pasted in without escaping, so it must hold no quotes or backslashes.
        // The verdict is Unknown because the scene may not exist, and the run goes on even if the
        // load is refused.
        Send(options_.scene.empty() ? R"({"cmd":"load_scene"})"
                                    : R"({"cmd":"load_scene","scene":")" + options_.scene + "\"}",
             Verdict::Unknown);
        // Without this first read there would be no hints, and the field and method requests would
        // fall through to the malformed ones.
        Refresh();
        // Helper requests count too, so each periodic job runs once the count has passed its next mark.
        uint64_t nextRefresh = 500, nextCheck = options_.checkEvery, nextProgress = 1000;
        // The total can pass the requested number, because a Refresh after the last request may
        // add 13 more: one search and twelve object reads.
        while (report_.sent < options_.requests) {
            Verdict verdict = Verdict::Sound;
            std::string line = MakeRequest(verdict);
            // Mutate replaces the verdict, since damage can make a sound request invalid or an
            // invalid one acceptable.
            if (Chance(0.12)) {
                line = Mutate(line, verdict);
                ++report_.mutated;
            }
            Value reply = Send(line, verdict);
            // A successful load makes the known paths and hints obsolete, so they are read again
            // at once instead of at the next mark.
            if ((IsLoad(line) && reply.Get("ok").AsBool()) || report_.sent >= nextRefresh) {
                Refresh();
                // Counted from after the refresh, so its own requests do not shorten the gap: a
                // refresh at 500 that sends 13 requests puts the next one at 1013.
                nextRefresh = report_.sent + 500;
            }
            if (report_.sent >= nextCheck) {
                CheckTransforms();
                nextCheck = report_.sent + options_.checkEvery;
            }
            if (progress && report_.sent >= nextProgress) {
                progress(report_);
                // Steps from mark to mark and not from the current count, so progress stays near
                // whole thousands even when a refresh overshoots one: a call at 1005 is followed
                // by one at 2000 or just after.
                nextProgress += 1000;
            }
        }
        // Covers the requests sent since the last periodic check.
        CheckTransforms();
        report_.objects = runner_.world().graph().ObjectCount();
        report_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return report_;
    }

private:
    // ---- sending and checking

    Value Send(const std::string& line, Verdict verdict) {
        // Numbers start at 1 and are the same ones findings, the watchdog and the recent list use.
        const uint64_t number = ++report_.sent;
        // A ring of 1024 slots: request 1025 overwrites request 1. CheckTransforms reads it back
        // with the same remainder.
        recent_[number % recent_.size()] = line.substr(0, 200);
        if (verdict == Verdict::Invalid) ++report_.knownInvalid;
        watchdog_.Begin(number, line);
        const Clock::time_point start = Clock::now();
        // Only this call is guarded and timed. Parsing and judging the reply happen after End, so
        // they cannot count as a hang or as the slowest request.
        const std::string replyLine = automation_.HandleLine(line);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        watchdog_.End();
        if (seconds > report_.slowestSeconds) {
            report_.slowestSeconds = seconds;
            report_.slowestLine = line.substr(0, 300);
        }
        Value reply;
        // A reply of the wrong shape is reported and dropped, counted neither as ok nor as
        // refused, so those two can add up to less than the number sent.
        if (!engine::ParseJson(replyLine, reply) || !reply.IsObject() || !reply.Get("ok").IsBool()) {
            Find(number, line, replyLine, "the reply is not a JSON record with \"ok\"");
            return {};
        }
        Value request;
        // The request is parsed here as well, because mutation may have changed or removed its id.
        // A line that does not parse, or is not an object, is expected to get a reply with no id,
        // which must equal a default Value.
        const Value expectedId = engine::ParseJson(line, request) && request.IsObject() ? request.Get("id") : Value();
        if (!(reply.Get("id") == expectedId)) Find(number, line, replyLine, "the reply's id is not the request's");
        if (reply.Get("ok").AsBool()) {
            ++report_.ok;
            // Acceptance is judged only for Invalid. Sound and Unknown requests may be answered
            // either way, since a well-formed request can still name a missing object or come at
            // the wrong moment.
            if (verdict == Verdict::Invalid) Find(number, line, replyLine, "an invalid request was accepted");
        } else {
            ++report_.refused;
        }
        return reply;
    }

    // The count goes on without limit, but only the first 100 findings are kept, with their texts
    // cut, so a fault that repeats cannot fill memory. With 250 findings, findingCount is 250 and
    // the list holds 100.
    void Find(uint64_t number, const std::string& line, const std::string& reply, const std::string& what) {
        ++report_.findingCount;
        if (report_.findings.size() < 100) report_.findings.push_back({number, line.substr(0, 40000), reply.substr(0, 500), what});
    }

    // Looks straight into the world and not through the server, because a bad number in a
    // transform can follow from a request whose reply looked fine.
    void CheckTransforms() {
        auto finite = [](engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
        for (engine::SceneObject* o : runner_.world().graph().AllObjects()) {
            if (o->IsDestroying()) continue;
            const engine::Transform& t = o->transform();
            // The sum stands for four tests: a NaN or an infinity in any part makes it NaN or
            // infinite.
            const engine::Quat q = t.rotation();
            if (!finite(t.position()) || !finite(t.lossyScale()) || !std::isfinite(q.x + q.y + q.z + q.w)) {
                // The requests since the last check, one of which made it.
                std::string since;
                // The extra 20 covers helper requests: the one that reaches the mark may be
                // followed by a refresh of 13 before the check. With checkEvery 500 the window is
                // 520; it never exceeds the 1024 lines kept.
                const uint64_t window = std::min<uint64_t>(options_.checkEvery + 20, recent_.size());
                // The numbers are unsigned, so the test prevents wrapping below zero early in a
                // run. With a window of 520, sent 1000 starts at 481, while sent 300 starts at 1.
                for (uint64_t n = report_.sent > window ? report_.sent - window + 1 : 1; n <= report_.sent; ++n)
                    since += "\n      " + recent_[n % recent_.size()];
                Find(report_.sent, "(transform check) after:" + since, o->Path(), "a transform that is not finite");
                // One finding per check is enough, as the same requests would be listed again for
                // every other bad object.
                return;
            }
        }
    }

    // Searches the raw text, so it works on mutated lines too. A chance match elsewhere in a line
    // costs only an extra Refresh, and only if the request succeeded.
    static bool IsLoad(const std::string& line) { return line.find("\"load_scene\"") != std::string::npos; }

    /// Object paths, and fields and methods of a few objects, read through the server itself.
    void Refresh() {
        // Paths are dropped before the search, so a failed search leaves none and PathText falls
        // back to its made-up ones. The field and method hints survive that case, as they are
        // cleared only once paths were found.
        paths_.clear();
        Value found = Send(R"({"cmd":"find_objects","type":"Transform"})", Verdict::Sound);
        for (const Value& o : found.Get("objects").Items()) paths_.push_back(o.Get("path").AsString());
        if (paths_.empty()) return;
        fields_.clear();
        methods_.clear();
        // Objects are drawn with repetition, so one can come up twice and its fields are then
        // listed twice and picked more often. A dozen keeps the helper traffic small next to the
        // 500 requests between refreshes.
        for (int i = 0; i < 12; ++i) {
            const std::string& path = Pick(paths_);
            // The path goes through the JSON writer, so quotes or backslashes in object names
            // reach the server intact.
            Value object = Send(R"({"cmd":"get_object","path":)" + engine::ToJson(Value(path)) + "}", Verdict::Sound);
            for (const Value& c : object.Get("components").Items()) {
                const int64_t index = c.Get("component").AsInt();
                for (const auto& [name, value] : c.Get("fields").Members()) fields_.push_back({path, index, name, value});
                for (const Value& m : c.Get("methods").Items()) methods_.push_back({path, index, m.AsString()});
            }
        }
    }

    // ---- random choices

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // Both ends are included, and lo must not exceed hi.
    int64_t Between(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    // The list must not be empty, or the range would run from 0 to -1. The result refers into the
    // list; where a temporary list is passed, it has to be copied within the same expression, as
    // the callers do.
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Between(0, static_cast<int64_t>(items.size()) - 1))];
    }

    static std::string Number(double d) { return engine::ToJson(Value(d)); }

    /// A whole-number argument of range [min, max]; sound values come from [min, soundMax].
    Arg Whole(int64_t min, int64_t max, int64_t soundMax) {
        // The sound range is narrower than the allowed one, to keep requests cheap: Whole(0,
        // 1000000, 8) sends 0 to 8, though larger numbers would be legal.
        if (Chance(0.7)) return {std::to_string(Between(min, std::min(max, soundMax))), Verdict::Sound};
        std::vector<std::string> bad = kBeyondWhole;
        bad.insert(bad.end(), kNotNumbers.begin(), kNotNumbers.end());
        // The nearest values outside the range, left out where the step itself would overflow.
        // Whole(0, INT64_MAX, 50) adds -1 but nothing above the maximum.
        if (min > INT64_MIN) bad.push_back(std::to_string(min - 1));
        if (max < INT64_MAX) bad.push_back(std::to_string(max + 1));
        // A fifth of the bad cases, 6% of all, break the whole line instead of just this argument,
        // so the parser is tried as well as the range checks.
        if (Chance(0.2)) return {Pick(kNotJson), Verdict::Invalid};
        return {Pick(bad), Verdict::Invalid};
    }

    /// A number argument of range [min, max] (a float one when `isFloat`); sound values come from the sound range.
    Arg Real(double min, double max, double soundMin, double soundMax, bool isFloat) {
        if (Chance(0.7)) return {Number(Uniform(soundMin, soundMax)), Verdict::Sound};
        std::vector<std::string> bad = kNotNumbers;
        // Finite doubles outside the ranges used here, so they have to be refused even for an
        // argument that is not a float.
        bad.push_back("1e308");
        bad.push_back("-1e308");
        if (isFloat) bad.insert(bad.end(), kBeyondFloat.begin(), kBeyondFloat.end());
        // Steps out by at least 1 and otherwise by the bound's own size, since adding 1 to a huge
        // double changes nothing. Real(0, 100, ...) adds -1 and 200; a bound of 3.4e38 gives
        // 6.8e38.
        if (min > -1e300) bad.push_back(Number(min - std::max(1.0, std::fabs(min))));
        if (max < 1e300) bad.push_back(Number(max + std::max(1.0, std::fabs(max))));
        if (Chance(0.2)) return {Pick(kNotJson), Verdict::Invalid};
        return {Pick(bad), Verdict::Invalid};
    }

    // Numbers, quoted text and null must not pass for a boolean.
    Arg Flag() {
        if (Chance(0.8)) return {Chance(0.5) ? "true" : "false", Verdict::Sound};
        return {Pick(std::vector<std::string>{"1", "0", "\"true\"", "null", "[]"}), Verdict::Invalid};
    }

    // Sound here means only that the value is text; the choices may include names the server does
    // not know.
    Arg Text(const std::vector<std::string>& choices) {
        if (Chance(0.85)) return {engine::ToJson(Value(Pick(choices))), Verdict::Sound};
        return {Pick(std::vector<std::string>{"5", "1e300", "true", "null", "[\"a\"]", "{}"}), Verdict::Invalid};
    }

    /// Any JSON value, judged by nobody.
    Arg AnyValue() {
        // Many of these sit at the edges of number types: 2147483647 is the largest 32-bit integer
        // and 2147483648 the first past it. The rest are empty or odd texts, lists and objects of
        // several shapes.
        static const std::vector<std::string> values = {
            "0", "-1", "1", "7", "2147483647", "2147483648", "-2147483649", "4294967296", "9223372036854775807",
            "1e300", "-1e300", "1e39", "3.4e38", "0.5", "-0.0", "1e-45", "\"\"", "\"text\"", "\"/\"", "\"..\"",
            "true", "false", "null", "[]", "[0, 0, 0]", "[1e39, 0, 0]", "[1, 2, 3, 4]", "{}", "{\"x\": 1}",
            "\"#ff0000\"", "\"2026-12-23T10:15:30Z\""};
        return {Pick(values), Verdict::Unknown};
    }

    // Returns JSON text with its quotes. About one in ten, or every one while no paths are known,
    // is made up, to try missing, relative and empty paths.
    std::string PathText() {
        if (!paths_.empty() && Chance(0.9)) return engine::ToJson(Value(Pick(paths_)));
        return Pick(std::vector<std::string>{"\"/Nope\"", "\"relative\"", "\"\"", "\"/\"", "\"//\""});
    }

    /// A value for a field, judged from the value it holds: the wrong kind, or numbers its kind cannot hold.
    Arg FieldValue(const Value& current) {
        // Comes first, so every field also meets values unrelated to its kind, including those the
        // cases below would not try.
        if (Chance(0.35)) return AnyValue();
        switch (current.type()) {
            case Value::Type::Int:  // a whole number or an enum
                // Left open because an enum or a narrow type may not hold every number from -3 to
                // 30.
                if (Chance(0.5)) return {std::to_string(Between(-3, 30)), Verdict::Unknown};
                // (A list of numbers is no fault: a flag set reads a list of its flags.)
                return {Pick(std::vector<std::string>{"1.5", "1e300", "-1e300", "9223372036854775808", "1e19", "{}",
                                                      "\"no such name\""}),
                        Verdict::Invalid};
            case Value::Type::Float:
                // A float or a double: 1e39 is beyond the one and not the other, so only its kind is judged.
                if (Chance(0.5)) return {Pick(std::vector<std::string>{"1e39", "-1e39", "1e300"}), Verdict::Unknown};
                // Reached by the half that did not take the huge numbers, so a Float field gets
                // those in 50% of cases, an ordinary number in 15% and the wrong kind in 35%.
                if (Chance(0.3)) return {Number(Uniform(-100, 100)), Verdict::Unknown};
                return {Pick(std::vector<std::string>{"\"x\"", "[1]", "{}", "true"}), Verdict::Invalid};
            case Value::Type::Bool:
                if (Chance(0.5)) return {Chance(0.5) ? "true" : "false", Verdict::Sound};
                return {Pick(std::vector<std::string>{"2", "-1", "0.5", "\"yes\"", "[]"}), Verdict::Invalid};
            case Value::Type::String:
                // Text is the right kind, but the field may still reject this particular text, so
                // either answer is accepted.
                if (Chance(0.5)) return {"\"fuzz\"", Verdict::Unknown};
                return {Pick(std::vector<std::string>{"5", "1.5", "true", "1e300"}), Verdict::Invalid};
            case Value::Type::Array: {
                // Starts false for an empty array, which says nothing about the kind of its
                // elements, and stays true only if every element is a number.
                bool numbers = current.Size() > 0;
                for (const Value& e : current.Items()) numbers = numbers && e.IsNumber();
                if (!numbers || Chance(0.5)) return AnyValue();
                // Text where a vector or a list of numbers is.
                std::string bad = "[\"x\"";
                // Keeps the length of the current list, so the refusal has to come from the text
                // element and not from a wrong count: [0, 0, 0] becomes ["x", 0, 0].
                for (size_t i = 1; i < current.Size(); ++i) bad += ", 0";
                return {bad + "]", Verdict::Invalid};
            }
            case Value::Type::Object:
                if (Chance(0.5)) return AnyValue();
                return {Pick(std::vector<std::string>{"5", "1e300", "true"}), Verdict::Invalid};
            // A null tells nothing of what the field takes, so no value can be called wrong.
            case Value::Type::Null: return AnyValue();
        }
        return AnyValue();
    }

    // ---- requests

    /// Joins the arguments into one request; its verdict is the worst of theirs.
    std::string Request(const std::string& cmd, const std::vector<std::pair<std::string, Arg>>& args, Verdict& verdict) {
        // The command and keys are pasted unescaped, so they must be plain names; the arguments
        // bring their own JSON text.
        std::string line = "{\"cmd\": \"" + cmd + "\"";
        // Ids of several kinds, nested ones included, because Send checks that the reply returns
        // the same value. Three in ten requests have none, which the reply must match too.
        if (Chance(0.7)) line += ", \"id\": " + Pick(std::vector<std::string>{"1", "\"x\"", "null", "[1, {\"a\": 2}]",
                                                                               "-0.5", std::to_string(report_.sent)});
        for (const auto& [key, arg] : args) {
            line += ", \"" + key + "\": " + arg.json;
            // Adds to the verdict passed in, so the caller must start it at Sound, as Run does.
            verdict = Worst(verdict, arg.verdict);
        }
        return line + "}";
    }

    // Always Unknown: even a path read from the server may have gone since the last refresh.
    Arg Path() { return {PathText(), Verdict::Unknown}; }

    std::string MakeRequest(Verdict& verdict) {
        constexpr double kMaxScreen = 1e6;
        const double frameTime = app::kDefaultFrameTime;
        // The number of case labels is the weight: set_field has four of 28, one request in seven.
        // The unused 27, and each case that breaks for want of hints, end at the malformed
        // requests below the switch.
        switch (Between(0, 27)) {
            case 0:
            case 1:
            case 2:
            case 3: {  // set_field, the request that reaches every field of every class
                if (fields_.empty()) break;
                const FieldHint& f = Pick(fields_);
                return Request("set_field",
                               {{"path", {engine::ToJson(Value(f.path)), Verdict::Unknown}},
                                {"component", {std::to_string(f.component), Verdict::Unknown}},
                                {"field", {engine::ToJson(Value(f.field)), Verdict::Unknown}},
                                {"value", FieldValue(f.current)}},
                               verdict);
            }
            case 4: {
                if (fields_.empty()) break;
                const FieldHint& f = Pick(fields_);
                return Request("get_field", {{"path", Path()}, {"field", {engine::ToJson(Value(f.field)), Verdict::Unknown}}},
                               verdict);
            }
            case 5:
            case 6: {  // methods, with arguments of every kind
                if (methods_.empty()) break;
                const MethodHint& m = Pick(methods_);
                std::vector<std::pair<std::string, Arg>> args = {
                    {"path", {engine::ToJson(Value(m.path)), Verdict::Unknown}},
                    {"component", {std::to_string(m.component), Verdict::Unknown}},
                    {"method", {engine::ToJson(Value(m.method)), Verdict::Unknown}}};
                // One call in ten has arguments that are not a list and must be refused. Of the
                // rest, 80% carry a list of up to three values and the others leave the arguments
                // out, 18% of all calls.
                if (Chance(0.1)) {
                    args.push_back({"args", {Pick(std::vector<std::string>{"5", "\"a\"", "{}", "true"}), Verdict::Invalid}});
                } else if (Chance(0.8)) {
                    std::string list = "[";
                    for (int64_t i = 0, n = Between(0, 3); i < n; ++i) list += (i ? ", " : "") + AnyValue().json;
                    args.push_back({"args", {list + "]", Verdict::Unknown}});
                }
                return Request("call", args, verdict);
            }
            case 7:
            case 8: {
                static const std::vector<std::string> keys = {"localPosition", "position", "localScale"};
                std::vector<std::pair<std::string, Arg>> args = {{"path", Path()}};
                const std::string key = Pick(keys);
                if (Chance(0.6)) {
                    std::string v = "[" + Number(Uniform(-50, 50)) + ", " + Number(Uniform(-50, 50)) + ", " +
                                    Number(Uniform(-50, 50)) + "]";
                    args.push_back({key, {v, Verdict::Unknown}});
                } else {
                    // Numbers too large, a wrong element count, text among the numbers and values
                    // that are no list at all.
                    args.push_back({key, {Pick(std::vector<std::string>{"[1e7, 0, 0]", "[0, -1e39, 0]", "[0, 0, 3e38]",
                                                                        "[1, 2]", "[\"x\", 0, 0]", "5", "{\"x\": 1e9}"}),
                                          Verdict::Invalid}});
                }
                // Added beside the first vector, so a request can pair a good position with a bad
                // rotation. Such a request is Invalid as a whole.
                if (Chance(0.3))
                    args.push_back({"localEulerAngles",
                                    Chance(0.5) ? Arg{"[0, " + Number(Uniform(-720, 720)) + ", 0]", Verdict::Unknown}
                                                : Arg{"[0, 1e39, 0]", Verdict::Invalid}});
                return Request("set_transform", args, verdict);
            }
            case 9:
                // At most 8 frames are run on purpose, since a step does real work, while the
                // refused values lie beyond a million.
                if (Chance(0.5)) return Request("step", {{"frames", Whole(0, 1'000'000, 8)}}, verdict);
                // The same limit in seconds: a million frames at the default frame time.
                return Request("step", {{"seconds", Real(0, 1e6 * frameTime, 0, 0.3, false)}}, verdict);
            case 10: return Request("set_time_scale", {{"scale", Real(0, 100, 0, 3, true)}}, verdict);
            case 11:
            case 12: {
                static const std::vector<std::string> cmds = {"finger_down", "finger_move", "finger_up", "tap", "hit_test"};
                std::vector<std::pair<std::string, Arg>> args = {
                    {"x", Real(-kMaxScreen, kMaxScreen, -100, 1200, true)},
                    {"y", Real(-kMaxScreen, kMaxScreen, -100, 2000, true)}};
                const std::string cmd = Pick(cmds);
                if ((cmd == "finger_down" || cmd == "finger_up") && Chance(0.3)) args.push_back({"overUi", Flag()});
                return Request(cmd, args, verdict);
            }
            case 13: {
                // The bounds sit just inside the float range, so values well past an ordinary
                // stick position, up to 2 either way, still count as sound.
                std::vector<std::pair<std::string, Arg>> args = {{"x", Real(-3.4e38, 3.4e38, -2, 2, true)},
                                                                 {"y", Real(-3.4e38, 3.4e38, -2, 2, true)}};
                return Request("set_joystick", args, verdict);
            }
            case 14: return Request(Chance(0.5) ? "key_down" : "key_up", {{"key", Text(kKeys)}}, verdict);
            case 15:
            case 16: {
                static const std::vector<std::string> types = {"int", "float", "string"};
                // One key holds a quote and SQL text, which the store has to treat as an ordinary
                // key.
                std::vector<std::pair<std::string, Arg>> args = {{"key", Text({"cash", "k", "", "x'); DROP TABLE kv; --"})}};
                if (Chance(0.5)) {
                    // Without a type the server has to judge the value by itself, so the outcome
                    // is left open. The other branch names a type, which fixes what must be
                    // refused.
                    args.push_back({"value", AnyValue()});
                } else {
                    const std::string type = Pick(types);
                    args.push_back({"type", {engine::ToJson(Value(type)), Verdict::Sound}});
                    // The limits follow the named type: 2147483648 is a whole number but must be
                    // refused as an int.
                    if (type == "int") args.push_back({"value", Whole(INT32_MIN, INT32_MAX, 100)});
                    if (type == "float") args.push_back({"value", Real(-3.4e38, 3.4e38, -100, 100, true)});
                    if (type == "string") args.push_back({"value", Text({"text", "", "\xe5\xb3\xb6"})});
                }
                return Request("store_set", args, verdict);
            }
            case 17: return Request(Chance(0.5) ? "store_get" : "store_delete", {{"key", Text({"cash", "k", ""})}}, verdict);
            case 18: {
                std::vector<std::pair<std::string, Arg>> args;
                if (Chance(0.6)) args.push_back({"mark", Whole(0, INT64_MAX, 50)});
                if (Chance(0.5)) args.push_back({"level", Text({"info", "warning", "error"})});
                return Request("log_since", args, verdict);
            }
            case 19:
                if (Chance(0.5)) {
                    // The sound range moves with the clock; only seconds beyond any date in the calendar are judged.
                    Arg seconds = Chance(0.6) ? Arg{Number(Uniform(-1e6, 1e6)), Verdict::Unknown}
                                              : Arg{Pick(std::vector<std::string>{"1e300", "-1e300", "1e308", "\"1\"",
                                                                                  "null", "1e999"}),
                                                    Verdict::Invalid};
                    return Request("advance_clock", {{"seconds", seconds}}, verdict);
                }
                if (Chance(0.3)) return Request("set_clock", {{"system", {"true", Verdict::Sound}}}, verdict);
                // All three texts count as Sound although the last is not a date, because only the
                // kind of the value is judged here.
                return Request("set_clock", {{"utc", Text({"2026-12-23T10:15:30Z", "9999-12-31T23:59:59Z", "yesterday"})}},
                               verdict);
            case 20: return Request(Chance(0.5) ? "pause" : "resume", {}, verdict);
            case 21: {
                static const std::vector<std::string> reads = {"get_time", "get_scene", "get_input", "commands",
                                                               "store_keys", "log_mark", "get_clock"};
                return Request(Pick(reads), {}, verdict);
            }
            case 22:
                // Loads are costly and replace the whole scene, so they are kept to about one
                // request in 930 (3% of one case in 28).
                if (Chance(0.03)) {
                    if (Chance(0.5)) return Request("load_scene", {{"index", Whole(0, INT32_MAX, 6)}}, verdict);
                    return Request("load_scene", {{"scene", Text({"HcGame_LVL1", "HcGame_Port", "Nope"})}}, verdict);
                }
                return Request("get_object", {{"path", Path()}}, verdict);
            case 23:
                return Request("find_objects",
                               {{"type", Text({"Transform", "Collider", "NPC", "Button", "Nope"})},
                                {"includeInactive", Flag()}},
                               verdict);
            case 24:
                if (Chance(0.5)) return Request("get_active", {{"path", Path()}}, verdict);
                return Request("set_active", {{"path", Path()}, {"active", Flag()}}, verdict);
            case 25:
                if (Chance(0.5)) {
                    // A small number may or may not name a component of the object; one that is
                    // fractional or beyond the whole types cannot name any.
                    Arg component = Chance(0.8) ? Arg{std::to_string(Between(0, 3)), Verdict::Unknown}
                                                : Arg{Pick(kBeyondWhole), Verdict::Invalid};
                    return Request("get_enabled", {{"path", Path()}, {"component", component}}, verdict);
                }
                return Request("set_enabled", {{"path", Path()}, {"component", {std::to_string(Between(1, 4)), Verdict::Unknown}},
                                               {"enabled", Flag()}},
                               verdict);
            case 26: return Request("get_transform", {{"path", Path()}}, verdict);
            default: break;
        }
        // Not a request at all, or one the server must turn down whatever it holds.
        verdict = Verdict::Invalid;
        // Some of these parse well but are not objects, lack a command or a needed argument, or
        // give both frames and seconds. The 300 nested brackets try the parser's handling of
        // depth.
        return Pick(std::vector<std::string>{"[1, 2]", "null", "\"step\"", "{}", "{\"cmd\": 5}", "{\"cmd\": \"quit_now\"}",
                                             "{\"cmd\": \"step\", \"frames\": 1, \"seconds\": 1}",
                                             std::string(300, '[') + std::string(300, ']'), "{\"cmd\": \"set_field\"}"});
    }

    /// Flips, drops, doubles or inserts bytes. Text that no longer parses must be refused.
    std::string Mutate(std::string line, Verdict& verdict) {
        // Drawn from the characters JSON itself uses, so the damage often leaves text that nearly
        // or still parses and gets further into the server than random bytes would.
        static const std::string kBytes = " {}[],:\"0123456789.-+eE\\xnul";
        static const std::vector<std::string> kTokens = {"1e999", "NaN", "-", "{", "[", "\"", ",", "null", "true",
                                                         "99999999999999999999999999", "-0", "1e-400", "\\u0000"};
        // Stops early once the line is empty, because there is then no position to pick.
        for (int64_t n = Between(1, 3); n > 0 && !line.empty(); --n) {
            const size_t at = static_cast<size_t>(Between(0, static_cast<int64_t>(line.size()) - 1));
            switch (Between(0, 4)) {
                case 0: line[at] = kBytes[static_cast<size_t>(Between(0, static_cast<int64_t>(kBytes.size()) - 1))]; break;
                // Near the end of the line fewer bytes remain than asked for, and the erase simply
                // stops there.
                case 1: line.erase(at, static_cast<size_t>(Between(1, 8))); break;
                // The copied piece goes in before itself, which tends to double keys, commas or
                // digits.
                case 2: line.insert(at, line.substr(at, static_cast<size_t>(Between(1, 12)))); break;
                case 3: line.insert(at, Pick(kTokens)); break;
                // Cuts the line off at the position, down to nothing when it is 0.
                default: line.resize(at); break;
            }
        }
        Value parsed;
        // The earlier verdict is dropped altogether. A line that still parses may mean anything
        // now, so it is Unknown; an empty one does not parse and is Invalid.
        verdict = engine::ParseJson(line, parsed) ? Verdict::Unknown : Verdict::Invalid;
        return line;
    }

    Options options_;
    std::mt19937_64 rng_;
    // Must stay above automation_, which is built on it and has to be destroyed first.
    app::Runner runner_;
    app::Automation automation_;
    Watchdog watchdog_;
    Report report_;
    std::vector<std::string> paths_;
    std::vector<FieldHint> fields_;
    std::vector<MethodHint> methods_;
    std::array<std::string, 1024> recent_;  ///< the last requests, by number
};

}  // namespace

Report Run(const Options& options, const std::function<void(const Report&)>& progress) {
    // What the game logs about refused requests is the fuzzer's noise, not its output.
    engine::log::SetConsoleEnabled(false);
    Fuzzer fuzzer(options);
    Report report = fuzzer.Run(progress);
    // Switches the console on whatever its state was before the run, so a caller that wants it off
    // must turn it off again.
    engine::log::SetConsoleEnabled(true);
    return report;
}

// The finding count can exceed the findings listed, since only the first 100 are stored. Times are
// kept in seconds, so a slowest request of 0.0123 is printed as 12.3 ms.
std::string Summary(const Report& r) {
    std::string s = std::to_string(r.sent) + " requests (" + std::to_string(r.mutated) + " mutated, " +
                    std::to_string(r.knownInvalid) + " known invalid) in " + engine::FormatFixed(r.seconds, 1) +
                    " s: " + std::to_string(r.ok) + " ok, " + std::to_string(r.refused) + " refused; " +
                    std::to_string(r.objects) + " objects at the end\n";
    s += "slowest request: " + engine::FormatFixed(r.slowestSeconds * 1000, 1) + " ms: " + r.slowestLine + "\n";
    s += std::to_string(r.findingCount) + " finding(s)\n";
    for (const Finding& f : r.findings)
        s += "  #" + std::to_string(f.request) + " " + f.what + "\n    request: " + f.line + "\n    reply: " + f.reply + "\n";
    return s;
}

}  // namespace fuzz
