// The interface's fades: a view group's opacity tweened on unscaled time, so views switch while the game is
// paused. The tween targets the group and dies with it.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"

inline engine::TweenHandle FadeGroup(engine::CanvasGroup& group, float to, float duration) {
    return engine::tween::To(group, &engine::CanvasGroup::alpha, &engine::CanvasGroup::SetAlpha, to, duration)
        .SetClock(engine::Clock::Unscaled);
}
