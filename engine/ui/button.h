// Button: a clickable UI element with two kinds of click listeners.
//
// Scene bindings (`onClick`, from scene data) call a registered method by name on a target object, on every
// component of it that has the method, optionally with one scalar argument (number, text or bool). They
// belong to the data and are never removed by code. Run-time listeners are added from code, may name an
// owner (they die with it), and are what RemoveAllListeners / ReplaceListeners clear: the game's "replace
// listeners" never loses the scene's wiring. A click runs the scene bindings first, in list order, then the
// run-time listeners in the order they were added.
//
// Click() is what a finger tap and automation both call. It does nothing (and returns false) unless the
// button is clickable: the component enabled on an active object, `interactable` on, every CanvasGroup above
// interactable, their combined alpha above 0, and its root canvas (if any) enabled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/event.h"

namespace engine {

template <class C>
class ClassBuilder;
template <class R>
class RecordBuilder;

/// An optional scalar in data: null (no argument), a bool, a number or a text.
struct ScalarArgument {
    Value value;
    bool operator==(const ScalarArgument&) const = default;
};

template <>
struct Codec<ScalarArgument> {
    static bool Read(const Value& v, ScalarArgument& out, ReadContext& ctx);
    static Value Write(const ScalarArgument& a, WriteContext&) { return a.value; }
};

struct ButtonBinding {
    Ref<SceneObject> target;
    std::string method;
    ScalarArgument argument;
    static void Reflect(RecordBuilder<ButtonBinding>& r);
};

class Button final : public Component {
public:
    static void Reflect(ClassBuilder<Button>& c);

    bool interactable = true;
    std::vector<ButtonBinding> onClick;  ///< scene bindings

    /// Adds a run-time listener; with an owner it is dropped once the owner is destroyed. Returns its id.
    uint64_t AddListener(const Object* owner, std::function<void()> listener);
    void RemoveListener(uint64_t id);
    /// Removes the run-time listeners; the scene bindings stay.
    void RemoveAllListeners();
    /// RemoveAllListeners, then AddListener.
    uint64_t ReplaceListeners(const Object* owner, std::function<void()> listener);
    size_t listenerCount() const { return listeners_.Count(); }

    bool IsClickable() const;
    /// Runs the listeners when clickable; returns whether it did.
    bool Click();

private:
    void RunBinding(const ButtonBinding& b);

    Event<> listeners_;
};

}  // namespace engine
