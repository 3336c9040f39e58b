/*
 * Pins the element's anchors to the framed camera's rectangle, writing only the values that
 * differ.
 */
#include "src/ui/camera_frame.h"

#include "engine/ui/rect_transform.h"

void CameraFrame::Reflect(engine::ClassBuilder<CameraFrame>& c) {
    c.Field("framedCamera", &CameraFrame::framedCamera);
}
ENGINE_REGISTER(CameraFrame, "CameraFrame");

void CameraFrame::Fit() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!framedCamera || !rect) return;
    const engine::Vec4 r = framedCamera->rect;
    // Position plus size gives the far corner: x 0.5 with width 0.25 puts the right anchor at
    // 0.75.
    const engine::Vec2 lo{r.x, r.y}, hi{r.x + r.z, r.y + r.w};
    if (rect->anchorMin() != lo) rect->SetAnchorMin(lo);
    if (rect->anchorMax() != hi) rect->SetAnchorMax(hi);
    if (rect->sizeDelta() != engine::Vec2{}) rect->SetSizeDelta({});
}
