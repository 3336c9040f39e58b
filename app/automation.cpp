/*
 * Turns lines of JSON into command calls, and their results back into lines of JSON. The
 * constructor fills a name-to-handler table by passing itself to three registration functions and
 * then adds two commands of its own. Serve hands each line to HandleLine, which parses it, finds
 * the handler and wraps the body in a Request; a CommandError thrown while the handler reads its
 * arguments or works becomes the error reply. The quit flag links a handler to the loop: it is
 * tested before the next read, so the reply to the quitting request still goes out.
 */
#include "app/automation.h"

#include "app/runner.h"
#include "engine/core/registry.h"
#include "engine/world/world.h"
#include "engine/data/json.h"
#include "engine/data/key_value_store.h"

namespace app {
namespace {

using engine::Value;

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The envelope wins over the handler: its "id" and "ok" are erased before the merge, because
// MergeInto overwrites. Members {"ok": false, "frame": 3} sent with ok true come out as ok true
// and frame 3.
std::string Reply(const Value& id, bool ok, Value members, std::string_view error = {}) {
    Value reply = Value::MakeObject();
    reply.Set("id", id);
    reply.Set("ok", ok);
    if (!ok) reply.Set("error", error);
    members.Erase("id");
    members.Erase("ok");
    MergeInto(reply, std::move(members));
    return engine::ToJson(reply);
}


}  // namespace

void MergeInto(Value& out, Value members) {
    for (auto& [key, value] : members.Members()) out.Set(key, std::move(value));
}

// The reference points into the request body, so it must not outlive the request.
const Value& Request::Required(std::string_view key) const {
    const Value* v = body_.Find(key);
    if (!v) throw CommandError("missing argument " + Quoted(key));
    return *v;
}

std::string Request::String(std::string_view key) const {
    const Value& v = Required(key);
    if (!v.IsString()) throw CommandError(Quoted(key) + " must be text, got " + v.TypeName());
    return v.AsString();
}

bool Request::Bool(std::string_view key) const {
    const Value& v = Required(key);
    if (!v.IsBool()) throw CommandError(Quoted(key) + " must be true or false, got " + v.TypeName());
    return v.AsBool();
}

int64_t Request::Int(std::string_view key, int64_t min, int64_t max) const {
    int64_t n = 0;
    std::string problem;
    if (!engine::ReadWhole(Required(key), min, max, n, problem)) throw CommandError(Quoted(key) + ": " + problem);
    return n;
}

double Request::Number(std::string_view key, engine::NumberRange range) const {
    double d = 0;
    std::string problem;
    if (!engine::ReadNumber(Required(key), range, d, problem)) throw CommandError(Quoted(key) + ": " + problem);
    return d;
}

float Request::Float(std::string_view key, engine::NumberRange range) const {
    float f = 0;
    std::string problem;
    if (!engine::ReadFloat(Required(key), f, problem, range)) throw CommandError(Quoted(key) + ": " + problem);
    return f;
}

engine::SceneObject& Request::Object() const {
    engine::SceneGraph& graph = engine::World::Current().graph();
    // When a request has both keys, the handle decides and the path is not looked at.
    if (Has("handle")) {
        int64_t h = Int("handle", 0);
        // The cast yields null both for a handle that no longer resolves and for one that resolves
        // to something other than a SceneObject, so both end in the same error.
        auto* o = dynamic_cast<engine::SceneObject*>(
            engine::ResolveHandle(engine::Handle::FromPacked(static_cast<uint64_t>(h))));
        if (!o) throw CommandError("handle " + std::to_string(h) + " is not a live object");
        return *o;
    }
    std::string path = String("path");
    if (path.empty() || path[0] != '/')
        throw CommandError("\"path\" must be absolute (\"/Root/Child\"), got \"" + path + "\"");
    engine::SceneObject* o = graph.FindByPath(path, nullptr);
    if (!o) throw CommandError("no object at \"" + path + "\"");
    return *o;
}

// Null means only that the request has no "component"; one that is given but cannot be matched
// throws. PickComponent relies on this to tell "search for one" from "wrong name".
engine::Component* Request::ComponentOrNull(engine::SceneObject& object) const {
    const Value* desc = body_.Find("component");
    if (!desc) return nullptr;
    if (desc->IsString()) {
        const engine::ClassInfo* info = engine::Registry::Find(desc->AsString());
        if (!info) throw CommandError("no component class named \"" + desc->AsString() + "\"");
        engine::Component* c = object.GetComponent(*info);
        if (!c) throw CommandError("\"" + object.Path() + "\" has no " + desc->AsString());
        return c;
    }
    const auto& comps = object.components();
    // Anything that is not text is read as an index, so a value of another type is refused by Int.
    // With 3 components the accepted range is 0 to 2.
    int64_t i = Int("component", 0, static_cast<int64_t>(comps.size()) - 1);
    if (comps[i]->IsDestroying()) throw CommandError("component " + std::to_string(i) + " is being destroyed");
    return comps[i].get();
}

engine::Component& Request::Component(engine::SceneObject& object) const {
    // Throws when the key is absent, which is what keeps the dereference below from meeting a null
    // pointer.
    Required("component");
    return *ComponentOrNull(object);
}

Automation::Automation(Runner& runner) : runner_(runner) {
    RegisterWorldCommands(*this);
    RegisterObjectCommands(*this);
    RegisterInputCommands(*this);
    // The table is read when the command runs, so commands registered after construction are
    // listed too. The handler holds this object's address, so a copy of the Automation would still
    // list the original's commands.
    Register("commands", [this](const Request&) {
        Value names = Value::MakeArray();
        for (const std::string& n : CommandNames()) names.PushBack(n);
        return Value(Value::Object{{"commands", std::move(names)}});
    });
    Register("quit", [this](const Request&) {
        // Set before the save is tried, so the loop ends even when the throw below turns the reply
        // into an error.
        RequestQuit();
        // The session ends either way; a store that cannot save says so in the reply (and in the exit code).
        engine::KeyValueStore& store = runner_.world().store();
        const size_t pending = store.PendingChanges();
        if (!store.Save())
            throw CommandError("cannot save (" + store.SaveFailure() + "): " + std::to_string(pending) +
                               " changes are not saved and will be lost");
        return Value();
    });
}

void Automation::Register(std::string name, Handler handler) { commands_[std::move(name)] = std::move(handler); }

std::vector<std::string> Automation::CommandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : commands_) names.push_back(name);
    return names;
}

// Lines that do not parse or are not records get a null id, as there is none to echo. CommandError
// is the one exception type caught here, so a handler has to report failure with it.
std::string Automation::HandleLine(std::string_view line) {
    Value request;
    std::string parseError;
    if (!engine::ParseJson(line, request, &parseError)) return Reply({}, false, {}, "not valid JSON: " + parseError);
    if (!request.IsObject())
        return Reply({}, false, {}, std::string("a request is a JSON record, got ") + request.TypeName());
    // Read before the command is checked, so that a missing or unknown command still echoes the
    // id.
    const Value id = request.Get("id");
    const Value& cmd = request.Get("cmd");
    if (!cmd.IsString()) return Reply(id, false, {}, "missing \"cmd\" (the command's name as text)");
    auto it = commands_.find(cmd.AsString());
    if (it == commands_.end()) return Reply(id, false, {}, "unknown command \"" + cmd.AsString() + "\"");
    try {
        return Reply(id, true, it->second(Request(request)));
    } catch (const CommandError& e) {
        return Reply(id, false, {}, e.what());
    }
}

void Automation::Serve(std::istream& in, std::FILE* out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        // getline removes the newline but leaves the carriage return of a CRLF line, so a blank
        // line from such a client arrives as "\r".
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string reply = HandleLine(line);
        reply += '\n';
        // Each reply is flushed, because a client waiting for it before sending more would
        // otherwise wait on a buffer that never fills.
        if (std::fputs(reply.c_str(), out) == EOF || std::fflush(out) != 0) return;
    }
}

}  // namespace app
