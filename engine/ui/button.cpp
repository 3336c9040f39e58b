/*
 * A click passes one gate, IsClickable, and then runs two sets of reactions: first the bindings
 * held as data in onClick, then the listeners added from code. A binding names a method, which
 * RunBinding looks up by name on the target's components at click time, so a wrong name shows up
 * as a logged error when the button is clicked.
 */
#include "engine/ui/button.h"

#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/util/log.h"

namespace engine {

bool Codec<ScalarArgument>::Read(const Value& v, ScalarArgument& out, ReadContext& ctx) {
    // Null passes this test and is stored; RunBinding takes it to mean that the method gets no
    // argument.
    if (v.IsArray() || v.IsObject()) {
        ctx.Error(std::string("expected a number, text or bool argument, got ") + v.TypeName());
        return false;
    }
    out.value = v;
    return true;
}

void ButtonBinding::Reflect(RecordBuilder<ButtonBinding>& r) {
    r.Field("target", &ButtonBinding::target).Field("method", &ButtonBinding::method)
        .Field("argument", &ButtonBinding::argument);
}

void Button::Reflect(ClassBuilder<Button>& c) {
    c.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Method("Click", &Button::Click);
}
ENGINE_REGISTER(Button, "Button");

uint64_t Button::AddListener(const Object* owner, std::function<void()> listener) {
    return listeners_.Subscribe(owner, std::move(listener));
}

void Button::RemoveListener(uint64_t id) { listeners_.Unsubscribe(id); }

void Button::RemoveAllListeners() { listeners_.Clear(); }

uint64_t Button::ReplaceListeners(const Object* owner, std::function<void()> listener) {
    // This drops the listeners of every owner, not just this one's; the onClick bindings stay.
    RemoveAllListeners();
    return AddListener(owner, std::move(listener));
}

bool Button::IsClickable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // An object with no root canvas passes this test; a disabled root canvas blocks the click.
    if (const Canvas* canvas = Canvas::RootOf(object()); canvas && !canvas->enabled()) return false;
    GroupState s = CanvasGroup::StateOf(object());
    return s.interactable && s.alpha > 0;
}

bool Button::Click() {
    // Tested once, so a binding that disables the button does not stop the rest of this click. The
    // result is true even if a binding fails.
    if (!IsClickable()) return false;
    // Copies: a listener may edit the bindings or destroy this button's object.
    std::vector<ButtonBinding> bindings = onClick;
    for (const ButtonBinding& b : bindings) RunBinding(b);
    listeners_.Invoke();
    return true;
}

void Button::RunBinding(const ButtonBinding& b) {
    SceneObject* target = b.target.get();
    if (!target) {
        log::Error("Button \"", object().Path(), "\": the target of \"", b.method, "\" no longer exists");
        return;
    }
    std::vector<Value> args;
    // The argument count is part of the match: a null argument finds methods of arity 0, a value
    // such as 5 finds those of arity 1.
    if (!b.argument.value.IsNull()) args.push_back(b.argument.value);
    int called = 0;
    // Index loop: a called method may add components.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        const MethodInfo* m = c->IsDestroying() ? nullptr : c->classInfo().FindMethod(b.method);
        // There is no break after a match, so every component with a fitting method is called.
        if (!m || m->arity != static_cast<int>(args.size())) continue;
        ReadContext ctx;
        ctx.source = "button " + object().Path();
        ctx.object = target->Path();
        ctx.field = b.method;
        ctx.owner = target;
        m->callWithValues(m->declaringClass->Cast(c), args, ctx);
        ++called;
    }
    // A method that exists but takes a different number of arguments also ends up here.
    if (called == 0)
        log::Error("Button \"", object().Path(), "\": no component of \"", target->Path(), "\" has a method \"",
                   b.method, "\" taking ", args.size(), " argument(s)");
}

}  // namespace engine
