/*
 * Reports names and bindings in a loaded unit that lead nowhere: templates without a file, scenes
 * the index does not list, task callbacks and button clicks without a matching method. The field
 * checks turn live component fields back into Values through Unit::WriteField and search those,
 * either along paths known to hold template references or through every nested value. Button
 * bindings are read straight from the component instead. Each mismatch becomes one line in the
 * Report, labelled with the object's path and the field.
 */
#include <algorithm>
#include <cctype>
#include <typeindex>

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "src/game/game_task.h"
#include "tools/content/checks.h"
#include "tools/content/fields.h"

namespace validator::checks {
namespace {

/// Calls `visit` with every component of the unit and every field of it, written as a Value.
template <class F>
void ForEachFieldValue(const Unit& unit, F&& visit) {
    for (engine::SceneObject* o : unit.Objects())
        for (const auto& c : o->components()) {
            // A component being destroyed can still stand in the object's list, so it is passed
            // over here and wherever components() is searched below.
            if (c->IsDestroying()) continue;
            for (const engine::FieldInfo* f : c->classInfo().AllFields()) visit(*o, *c, *f, unit.WriteField(*c, *f));
        }
}

// Matches "scene" anywhere in the key, whatever the case: "LoadSceneByName" becomes
// "loadscenebyname" and matches. An empty key never matches, which SceneNames relies on for list
// elements. The lambda takes unsigned char because std::tolower is undefined for negative char
// values.
bool NamesAScene(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find("scene") != std::string::npos;
}

}  // namespace

void TemplateRefs(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (engine::SceneObject* o : unit.Objects())
        for (const auto& c : o->components()) {
            if (c->IsDestroying()) continue;
            // Which fields hold template references is found by probing the class, not by field
            // names. The unit's scratch object serves for that, so the objects under check stay
            // untouched.
            for (const TemplateRefField& t : TemplateRefFields(c->classInfo(), unit.scratch())) {
                engine::Value v = unit.WriteField(*c, *t.field);
                ForEachAt(v, t.path, FieldLabel(c->classInfo(), *t.field),
                          [&](const engine::Value& name, const std::string& label) {
                              // A null or empty name means that no template is chosen and is no
                              // error.
                              if (!name.IsString() || name.AsString().empty() || in.data.HasTemplate(name.AsString()))
                                  return;
                              out.Add(unit.file(), unit.PathOf(*o), label,
                                      "names template " + Quoted(name.AsString()) + ", but " +
                                          DataFolder::TemplateFile(name.AsString()) + " does not exist");
                          });
            }
        }
}

void SceneNames(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    // Shared by the field walk and the button loop. Values that are not text pass silently,
    // because a key containing "scene" may just as well hold a number or a record.
    auto check = [&](const engine::SceneObject& o, const std::string& label, const engine::Value& name) {
        if (!name.IsString() || name.AsString().empty() || in.data.InIndex(name.AsString())) return;
        out.Add(unit.file(), unit.PathOf(o), label,
                "names scene " + Quoted(name.AsString()) + ", which " + DataFolder::kIndexFile + " does not list");
    };
    ForEachFieldValue(unit, [&](const engine::SceneObject& o, const engine::Component& c, const engine::FieldInfo& f,
                                const engine::Value& written) {
        // The field's own name is the key at the top, and member names are the keys further down.
        Walk(written, FieldLabel(c.classInfo(), f), f.name,
             [&](const engine::Value& v, const std::string& label, std::string_view key) {
                 if (!NamesAScene(key)) return;
                 // Walk gives list elements an empty key, so they must be checked here, while the
                 // list's own key is known. A field "sceneNames" holding two names yields labels
                 // ending in [0] and [1]; the later visits to those elements are rejected by
                 // NamesAScene, so nothing is reported twice.
                 if (v.IsArray()) {
                     for (size_t i = 0; i < v.Size(); ++i) check(o, label + "[" + std::to_string(i) + "]", v[i]);
                 } else {
                     check(o, label, v);
                 }
             });
    });
    // A button that loads a scene passes its name as the binding's argument.
    for (const engine::Button* b : unit.Components<engine::Button>())
        for (size_t i = 0; i < b->onClick.size(); ++i)
            if (NamesAScene(b->onClick[i].method))
                check(b->object(), "Button.onClick[" + std::to_string(i) + "].argument", b->onClick[i].argument.value);
}

void TaskCallbacks(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    // A task calls back like engine::CallNamed with the task: methods taking nothing or the GameTask.
    auto receives = [](const engine::SceneObject& receiver, const std::string& method) {
        // One matching component is enough. A method taking an argument counts only if its native
        // argument type is exactly GameTask.
        return std::any_of(receiver.components().begin(), receiver.components().end(), [&](const auto& c) {
            const engine::MethodInfo* m = c->IsDestroying() ? nullptr : c->classInfo().FindMethod(method);
            return m && m->nativeCallable && (m->arity == 0 || m->nativeArg == std::type_index(typeid(GameTask)));
        });
    };
    ForEachFieldValue(unit, [&](const engine::SceneObject& o, const engine::Component& c, const engine::FieldInfo& f,
                                const engine::Value& written) {
        Walk(written, FieldLabel(c.classInfo(), f), f.name,
             [&](const engine::Value& task, const std::string& label, std::string_view) {
                 // A task is recognised by its shape: any record with both callback members
                 // counts, at any depth and in any component, so new fields holding tasks need no
                 // entry here.
                 const engine::Value* target = task.IsObject() ? task.Find("callbackObjectOnCompletion") : nullptr;
                 const engine::Value* method = task.IsObject() ? task.Find("callbackMethodOnCompletion") : nullptr;
                 if (!target || !method) return;
                 // The cast gives null both for an unset target and for a target that is not a
                 // SceneObject, so the two cases are reported alike as not set. With the name
                 // empty or filled this makes four cases: both missing is accepted, one missing is
                 // reported on the missing member, and with both present the method is looked up.
                 auto* receiver = dynamic_cast<engine::SceneObject*>(HandleTarget(*target));
                 const std::string& name = method->AsString();
                 if (name.empty() && !receiver) return;  // a task nobody has set up
                 if (name.empty()) {
                     out.Add(unit.file(), unit.PathOf(o), label + ".callbackMethodOnCompletion",
                             "is empty, so the task calls nothing on " + Quoted(unit.PathOf(*receiver)));
                 } else if (!receiver) {
                     out.Add(unit.file(), unit.PathOf(o), label + ".callbackObjectOnCompletion",
                             "is not set, so nothing receives " + Quoted(name));
                 } else if (!receives(*receiver, name)) {
                     out.Add(unit.file(), unit.PathOf(o), label + ".callbackMethodOnCompletion",
                             Quoted(name) + " is no registered method of a component of " +
                                 Quoted(unit.PathOf(*receiver)) + " that takes a GameTask or nothing");
                 }
             });
    });
}

void ButtonBindings(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const engine::Button* b : unit.Components<engine::Button>()) {
        for (size_t i = 0; i < b->onClick.size(); ++i) {
            const engine::ButtonBinding& binding = b->onClick[i];
            std::string label = "Button.onClick[" + std::to_string(i) + "]";
            const engine::SceneObject* target = binding.target.get();
            // The argument decides which method is wanted: null asks for one without parameters,
            // any other value for one with a single parameter.
            int arity = binding.argument.value.IsNull() ? 0 : 1;
            if (!target) {
                out.Add(unit.file(), unit.PathOf(b->object()), label + ".target",
                        "is not set, so " + Quoted(binding.method) + " reaches nothing");
                // The method search below dereferences the target, so a binding without one ends
                // here with a single report line.
                continue;
            }
            // Name and arity must match on the same component; a method of that name with another
            // arity does not count.
            bool found = std::any_of(target->components().begin(), target->components().end(), [&](const auto& c) {
                const engine::MethodInfo* m = c->IsDestroying() ? nullptr : c->classInfo().FindMethod(binding.method);
                return m && m->arity == arity;
            });
            if (!found)
                out.Add(unit.file(), unit.PathOf(b->object()), label + ".method",
                        "no component of " + Quoted(unit.PathOf(*target)) + " has a method " + Quoted(binding.method) +
                            " taking " + std::to_string(arity) + " argument(s)");
        }
    }
}

}  // namespace validator::checks
