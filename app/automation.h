// Automation: the JSON-lines server behind --automation (the protocol and every command are in
// docs/automation.md).
//
// One request per input line, one reply per request, in order: {"cmd": "...", "id": <any>, ...} gets
// {"id": <echoed>, "ok": true, ...} or {"id": ..., "ok": false, "error": "..."}. Bad input of any kind
// (malformed JSON, unknown commands, missing or mistyped arguments, unknown paths) gets an error reply; the
// server carries on. Replies are the only thing written to the reply stream.
//
// The command table is the one place that maps a command name to its handler. The core commands (scenes,
// frames, objects, fields, methods, input, store, log, clocks) are registered by the constructor; other
// modules add theirs with Register (the desktop front end adds "screenshot", app/desktop.h). A handler reads
// its arguments through Request, whose accessors throw CommandError for anything missing or malformed; the
// server turns that into the error reply. The exception never leaves the server.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/numbers.h"
#include "engine/core/value.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace app {

class Runner;

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Typed access to one request's arguments. Every accessor throws CommandError naming the argument.
class Request {
public:
    explicit Request(const engine::Value& body) : body_(body) {}

    const engine::Value& body() const { return body_; }
    bool Has(std::string_view key) const { return body_.Has(key); }
    const engine::Value& Required(std::string_view key) const;
    std::string String(std::string_view key) const;
    bool Bool(std::string_view key) const;
    // Numbers follow the one rule of engine/core/numbers.h: a value outside the type or the range is refused.
    /// A whole number in [min, max] (a number with no fraction counts).
    int64_t Int(std::string_view key, int64_t min = INT64_MIN, int64_t max = INT64_MAX) const;
    /// A finite number within `range`.
    double Number(std::string_view key, engine::NumberRange range = {}) const;
    /// A finite number a float can hold, within `range`.
    float Float(std::string_view key, engine::NumberRange range = {}) const;

    /// The object named by "path" (absolute, "/Root/Child") or "handle" (as find_objects reports it).
    engine::SceneObject& Object() const;
    /// The component named by "component" on `object`: a class name (the first component that is one, base
    /// classes matching) or an index (0 is the Transform). Null when the request has no "component".
    engine::Component* ComponentOrNull(engine::SceneObject& object) const;
    /// As ComponentOrNull, but "component" is required.
    engine::Component& Component(engine::SceneObject& object) const;

private:
    const engine::Value& body_;
};

class Automation {
public:
    /// Returns the reply's members (a record, or null for none); "id" and "ok" are added by the server.
    using Handler = std::function<engine::Value(const Request&)>;

    explicit Automation(Runner& runner);

    Runner& runner() { return runner_; }
    /// Adds a command; a second handler for the same name replaces the first.
    void Register(std::string name, Handler handler);
    std::vector<std::string> CommandNames() const;

    /// Handles one request line and returns the reply line (no newline).
    std::string HandleLine(std::string_view line);
    /// Reads requests until end of input or "quit" and writes each reply as one flushed line. Blank lines are
    /// skipped. Stops early when the reply stream fails (the client went away).
    void Serve(std::istream& in, std::FILE* out);
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    Runner& runner_;
    std::map<std::string, Handler, std::less<>> commands_;
    bool quit_ = false;
};

/// Adds (or replaces) every member of the record `members` in the record `out`.
void MergeInto(engine::Value& out, engine::Value members);

// The core command sets, registered by the Automation constructor.
void RegisterWorldCommands(Automation& automation);   ///< scenes, frames, clocks, pause, store, log, quit
void RegisterObjectCommands(Automation& automation);  ///< objects, flags, transforms, fields, methods
/// Fingers, taps, keys, the joystick, the over-UI hit test and the input state (app/automation_input.cpp).
void RegisterInputCommands(Automation& automation);

}  // namespace app
