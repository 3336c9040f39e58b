// Building small UI trees in code for the UI and input tests.
#pragma once

#include <string>

#include "engine/world/api.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace test {

struct RectLayout {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 size{100, 100};
    engine::Vec2 position;
};

inline engine::SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

/// An object with a RectTransform laid out by `layout` under `parent`.
inline engine::SceneObject* MakeRect(const std::string& name, engine::SceneObject* parent, const RectLayout& layout) {
    engine::SceneObject* o = engine::CreateObject(name, parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->SetAnchorMin(layout.anchorMin);
    r->SetAnchorMax(layout.anchorMax);
    r->SetPivot(layout.pivot);
    r->SetSizeDelta(layout.size);
    r->SetAnchoredPosition(layout.position);
    return o;
}

}  // namespace test
