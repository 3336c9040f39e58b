// Core automation commands about objects: finding them, their active and enable flags, transforms, registered
// fields (with nested paths such as "rows[2].level") and registered methods. Everything goes through the
// reflection registry, so engine and game components are read and written the same way.
#include <charconv>
#include <variant>

#include "app/automation.h"
#include "engine/core/registry.h"
#include "engine/world/world.h"
#include "engine/util/log.h"

namespace app {
namespace {

using engine::Component;
using engine::FieldInfo;
using engine::SceneObject;
using engine::Value;

// ---- nested field paths: "rows[2].level" is the field "rows", element 2, member "level".

using PathStep = std::variant<std::string, size_t>;  // a record member or a list index

// Only the field name is looked up in the registry; the steps are followed inside the field's
// written value. No steps means the whole field.
struct FieldPath {
    std::string field;
    std::vector<PathStep> steps;
};

// One index moves through the text. For "rows[2].level" the name stops at 4, the bracket closes at
// 6, parsing resumes at 7 on the dot, and the last name starts at 8. After an element only a dot
// or another bracket may follow, so "a[1]b" is refused.
FieldPath ParseFieldPath(const std::string& text) {
    FieldPath p;
    size_t i = 0;
    // Reads up to the next separator and moves the shared index there. An empty name throws, which
    // rejects "", "a." and "a..b".
    auto name = [&] {
        size_t start = i;
        while (i < text.size() && text[i] != '.' && text[i] != '[' && text[i] != ']') ++i;
        if (i == start) throw CommandError("malformed field path \"" + text + "\": a name is missing");
        return text.substr(start, i - start);
    };
    p.field = name();
    while (i < text.size()) {
        if (text[i] == '.') {
            ++i;
            p.steps.emplace_back(name());
        } else if (text[i] == '[') {
            // With no closing bracket, the end of the text stands in for it, so the range given to
            // from_chars stays valid until the check below throws.
            size_t close = text.find(']', i);
            size_t index = 0;
            const char* first = text.data() + i + 1;
            const char* last = text.data() + (close == std::string::npos ? text.size() : close);
            auto [ptr, ec] = std::from_chars(first, last, index);
            // from_chars on an unsigned type takes no sign or leading space, so "[-1]" and "[ 1]"
            // fail. "[]" is caught by the empty range, "[2x]" by the pointer stopping short of the
            // bracket, and a number too large for size_t by the error code.
            if (close == std::string::npos || first == last || ec != std::errc() || ptr != last)
                throw CommandError("malformed field path \"" + text + "\": expected [index]");
            p.steps.emplace_back(index);
            i = close + 1;
        } else {
            throw CommandError("malformed field path \"" + text + "\" at \"" + text.substr(i) + "\"");
        }
    }
    return p;
}

// The result is never null, since each failed step throws, and it points into root, so it is valid
// only while root lives unchanged. Nothing is created on the way: a list of 3 accepts indexes 0 to
// 2, so "set_field" cannot append through an index. The path walked so far is kept for the
// messages, giving for example "rows[2]" is not a record.
Value* Walk(Value& root, const FieldPath& path) {
    Value* v = &root;
    std::string at = path.field;
    for (const PathStep& step : path.steps) {
        if (const size_t* index = std::get_if<size_t>(&step)) {
            if (!v->IsArray()) throw CommandError("\"" + at + "\" is not a list");
            if (*index >= v->Size())
                throw CommandError("\"" + at + "\" has " + std::to_string(v->Size()) + " elements, no [" +
                                   std::to_string(*index) + "]");
            v = &(*v)[*index];
            ((at += '[') += std::to_string(*index)) += ']';  // not "[" + ...: GCC 12 warns falsely
        } else {
            const std::string& member = std::get<std::string>(step);
            if (!v->IsObject()) throw CommandError("\"" + at + "\" is not a record");
            v = v->Find(member);
            if (!v) throw CommandError("\"" + at + "\" has no member \"" + member + "\"");
            (at += '.') += member;
        }
    }
    return v;
}

// ---- reading and writing through the registry

std::string ErrorsOf(const engine::LogCapture& capture) {
    // A refused value is explained in the log, so the client's message is built from the captured
    // error lines: two errors "a" and "b" become "a; b".
    std::string text;
    for (const engine::LogRecord& r : capture.Lines())
        if (r.level == engine::LogLevel::Error) text += (text.empty() ? "" : "; ") + r.text;
    // A read can fail without logging an error; the client still gets a reason.
    return text.empty() ? "the value was refused" : text;
}

// Each read or call gets a new context, so the error count in it covers that operation alone.
engine::ReadContext AutomationContext(SceneObject& object) {
    engine::ReadContext ctx;
    ctx.source = "automation";
    ctx.object = object.Path();
    ctx.owner = &object;
    return ctx;
}

Value ReadField(const Component& c, const FieldInfo& f) {
    engine::WriteContext w;
    // A field may be inherited, so the component is first cast to the class that declared the
    // field, which is the type its accessor works on.
    return f.write(f.declaringClass->Cast(&c), w);
}

/// Writes a whole field. A field that refuses the value is restored from its written form: lists and records
/// are read in place, element by element, so a failed read would otherwise leave them half replaced.
void WriteField(Component& c, const FieldInfo& f, const Value& v) {
    // Has to be taken before the read below starts changing the field, as it is what the field is
    // restored from.
    Value before = ReadField(c, f);
    engine::ReadContext ctx = AutomationContext(c.object());
    ctx.field = f.name;
    engine::LogCapture capture(/*silence=*/false);
    // Both tests are needed: a read may return true and still have counted errors on the way, and
    // that counts as refused too.
    if (f.read(f.declaringClass->Cast(&c), v, ctx) && ctx.errors == 0) return;
    // Collected before the restoring read, so that nothing logged by the restore can end up in the
    // client's message.
    std::string error = ErrorsOf(capture);
    engine::LogCapture quiet;
    engine::ReadContext restore = AutomationContext(c.object());
    f.read(f.declaringClass->Cast(&c), before, restore);
    throw CommandError(error);
}

/// The component that "component" names, or the first one whose class has a member that `has` accepts.
template <class Has>
Component& PickComponent(const Request& req, SceneObject& object, const std::string& what, Has has) {
    // A component the request names is returned without testing it for the member, so callers must
    // look the member up again. Otherwise the search follows component order, and a name found on
    // two components means the earlier one.
    if (Component* c = req.ComponentOrNull(object)) return *c;
    for (const auto& c : object.components())
        if (!c->IsDestroying() && has(c->classInfo())) return *c;
    throw CommandError("no component of \"" + object.Path() + "\" has " + what);
}

const FieldInfo& FieldOf(const Component& c, const std::string& name) {
    const FieldInfo* f = c.classInfo().FindField(name);
    if (!f) throw CommandError(c.classInfo().name() + " has no field \"" + name + "\"");
    return *f;
}

// Holds references into the live scene and the registry, so it is meant for use within one request
// and not for keeping.
struct FieldTarget {
    Component& component;
    const FieldInfo& field;
    FieldPath path;
};

FieldTarget TargetOf(const Request& req) {
    SceneObject& object = req.Object();
    FieldPath path = ParseFieldPath(req.String("field"));
    Component& c = PickComponent(req, object, "a field \"" + path.field + "\"",
                                 [&](const engine::ClassInfo& info) { return info.FindField(path.field) != nullptr; });
    // The elements of a braced list are evaluated left to right, so FieldOf has read the name
    // before the path is moved from. FieldOf also does the check that PickComponent skips for a
    // named component.
    return {c, FieldOf(c, path.field), std::move(path)};
}

Value GetField(const Request& req) {
    FieldTarget t = TargetOf(req);
    // Even a nested path reads the whole field first. The element is copied into the reply before
    // this local value goes away.
    Value whole = ReadField(t.component, t.field);
    return Value::Object{{"value", *Walk(whole, t.path)}};
}

Value SetField(const Request& req) {
    FieldTarget t = TargetOf(req);
    // Fetched before anything is written, so a request without a value changes nothing.
    const Value& value = req.Required("value");
    // A nested element is written by changing it inside the field's written form and reading the whole back.
    Value whole = ReadField(t.component, t.field);
    *Walk(whole, t.path) = value;
    // Setting "rows[2].level" changes one member of the copy, but the field reads all its rows
    // again. If any part is refused, the whole field goes back to what it was.
    WriteField(t.component, t.field, whole);
    // Read back so that the reply shows what the field now holds, not an echo of the request.
    Value after = ReadField(t.component, t.field);
    return Value::Object{{"value", *Walk(after, t.path)}};
}

Value Call(const Request& req) {
    SceneObject& object = req.Object();
    std::string method = req.String("method");
    std::vector<Value> args;
    // Without "args" the method is called with an empty list.
    if (req.Has("args")) {
        const Value& a = req.Required("args");
        if (!a.IsArray()) throw CommandError(std::string("\"args\" must be a list, got ") + a.TypeName());
        args = a.Items();
    }
    Component& c = PickComponent(req, object, "a method \"" + method + "\"",
                                 [&](const engine::ClassInfo& info) { return info.FindMethod(method) != nullptr; });
    // Looked up again because a component named by the request was picked without checking that it
    // has the method.
    const engine::MethodInfo* m = c.classInfo().FindMethod(method);
    if (!m) throw CommandError(c.classInfo().name() + " has no method \"" + method + "\"");
    engine::ReadContext ctx = AutomationContext(object);
    engine::LogCapture capture(/*silence=*/false);
    Value result = m->callWithValues(m->declaringClass->Cast(&c), args, ctx);
    // The method has already been called by now. Errors counted in the context discard its result,
    // but unlike WriteField nothing is put back.
    if (ctx.errors > 0) throw CommandError(ErrorsOf(capture));
    return Value::Object{{"result", std::move(result)}};
}

// ---- objects and flags

int IndexOf(const Component& c) {
    // Components being destroyed are counted too, which keeps this number equal to the index that
    // ComponentOrNull accepts.
    const auto& comps = c.object().components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) return static_cast<int>(i);
    return -1;
}

Value ComponentSummary(const Component& c) {
    return Value::Object{{"component", IndexOf(c)}, {"type", c.classInfo().name()}, {"enabled", c.enabled()}};
}

Value FindObjects(const Request& req) {
    std::string type = req.String("type");
    const engine::ClassInfo* info = engine::Registry::Find(type);
    if (!info) throw CommandError("no component class named \"" + type + "\"");
    // Inactive objects are included unless the request says otherwise.
    bool inactive = req.Has("includeInactive") ? req.Bool("includeInactive") : true;
    Value list = Value::MakeArray();
    // There is one entry for each matching component, so an object may appear more than once. Each
    // entry has a handle and a component index that can be sent back to address exactly that
    // component.
    for (Component* c : engine::World::Current().graph().FindComponents(*info, inactive)) {
        const SceneObject& o = c->object();
        Value entry =
            Value::Object{{"path", o.Path()}, {"handle", o.handle().Packed()}, {"active", o.activeInHierarchy()}};
        MergeInto(entry, ComponentSummary(*c));
        list.PushBack(std::move(entry));
    }
    return Value::Object{{"objects", std::move(list)}};
}

Value ActiveState(const SceneObject& o) {
    return Value::Object{{"activeSelf", o.activeSelf()}, {"activeInHierarchy", o.activeInHierarchy()}};
}

Value DescribeObject(const Request& req) {
    SceneObject& o = req.Object();
    Value out = Value::Object{{"name", o.name()}, {"path", o.Path()}, {"handle", o.handle().Packed()},
                              {"tag", o.tag()}, {"layer", o.layer()}};
    MergeInto(out, ActiveState(o));
    Value children = Value::MakeArray();
    // Children are given as paths only; a client walks the tree by asking for each in turn.
    for (const SceneObject* child : o.children()) children.PushBack(child->Path());
    out.Set("children", std::move(children));
    Value comps = Value::MakeArray();
    for (const auto& c : o.components()) {
        // Skipped components still take up an index. If number 1 of three is being destroyed, the
        // reply lists components 0 and 2.
        if (c->IsDestroying()) continue;
        Value entry = ComponentSummary(*c);
        Value fields = Value::MakeObject();
        for (const FieldInfo* f : c->classInfo().AllFields()) fields.Set(f->name, ReadField(*c, *f));
        entry.Set("fields", std::move(fields));
        Value methods = Value::MakeArray();
        for (const engine::MethodInfo* m : c->classInfo().AllMethods()) methods.PushBack(m->name);
        entry.Set("methods", std::move(methods));
        comps.PushBack(std::move(entry));
    }
    out.Set("components", std::move(comps));
    return out;
}

Value EnabledState(const Component& c) {
    return Value::Object{{"enabled", c.enabled()}, {"activeAndEnabled", c.IsActiveAndEnabled()}};
}

// ---- transforms, through the Transform's registered fields

bool IsAddressKey(std::string_view key) { return key == "cmd" || key == "id" || key == "path" || key == "handle"; }

Value TransformState(const engine::Transform& t) {
    Value out;
    // The keys are the registered field names, the same names that "set_transform" looks up.
    for (const FieldInfo* f : t.classInfo().AllFields()) out.Set(f->name, ReadField(t, *f));
    return out;
}

Value SetTransform(const Request& req) {
    engine::Transform& t = req.Object().transform();
    std::vector<std::pair<const FieldInfo*, const Value*>> writes;
    // Every key that does not address the request must be a Transform field. All names are
    // resolved before the first write, so a misspelt key throws while the transform is still
    // untouched.
    for (const auto& [key, value] : req.body().Members())
        if (!IsAddressKey(key)) writes.emplace_back(&FieldOf(t, key), &value);
    // All or nothing: a refused value puts back what the earlier keys changed.
    const engine::Vec3 position = t.localPosition(), scale = t.localScale();
    const engine::Quat rotation = t.localRotation();
    try {
        // WriteField restores only the field that was refused. If the position is accepted and the
        // scale then refused, the scale is put back there and the position by the handler below.
        for (const auto& [field, value] : writes) WriteField(t, *field, *value);
    } catch (const CommandError&) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
        // Passes on the original exception, so the client sees why the value was refused.
        throw;
    }
    return TransformState(t);
}

}  // namespace

// These handlers capture nothing: each looks up its object in the current world when it runs.
void RegisterObjectCommands(Automation& a) {
    a.Register("find_objects", FindObjects);
    a.Register("get_object", DescribeObject);
    a.Register("get_active", [](const Request& req) { return ActiveState(req.Object()); });
    a.Register("set_active", [](const Request& req) {
        SceneObject& o = req.Object();
        o.SetActive(req.Bool("active"));
        return ActiveState(o);
    });
    // "component" is mandatory for the two enable commands, since there is no field or method name
    // to search by.
    a.Register("get_enabled", [](const Request& req) { return EnabledState(req.Component(req.Object())); });
    a.Register("set_enabled", [](const Request& req) {
        Component& c = req.Component(req.Object());
        c.SetEnabled(req.Bool("enabled"));
        return EnabledState(c);
    });
    a.Register("get_transform", [](const Request& req) { return TransformState(req.Object().transform()); });
    a.Register("set_transform", SetTransform);
    a.Register("get_field", GetField);
    a.Register("set_field", SetField);
    a.Register("call", Call);
}

}  // namespace app
