/*
 * Every frame the live controller's health and the profile's level are written into whichever
 * labels are bound; when a source is missing, its label keeps the last text. AnimateUp starts the
 * badge from the position OnStart recorded, so OnStart has to come first.
 */
#include "src/player/player_canvas.h"

#include <string>

#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/save/player_profile.h"

void PlayerCanvas::Reflect(engine::ClassBuilder<PlayerCanvas>& c) {
    c.Field("playerHealthText", &PlayerCanvas::playerHealthText)
        .Field("levelTextOnPlayer", &PlayerCanvas::levelTextOnPlayer)
        .Field("levelUpCg", &PlayerCanvas::levelUpCg)
        .Field("startPosLEvelUpAnim", &PlayerCanvas::startPosLEvelUpAnim)
        .Method("AnimateUp", &PlayerCanvas::AnimateUp);
}
ENGINE_REGISTER(PlayerCanvas, "PlayerCanvas");

void PlayerCanvas::OnStart() {
    if (levelUpCg) startPosLEvelUpAnim = levelUpCg->transform().localPosition();
}

void PlayerCanvas::OnUpdate() {
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    if (playerHealthText && player && player->playerHealth)
        playerHealthText->text = engine::FormatFixed(player->playerHealth->currentHealth, 0);
    PlayerProfile* profile = PlayerProfile::Instance();
    if (levelTextOnPlayer && profile && profile->currentLevel)
        levelTextOnPlayer->text = std::to_string(profile->currentLevel->level);
}

void PlayerCanvas::AnimateUp() {
    engine::CanvasGroup* badge = levelUpCg.get();
    if (!badge) return;
    // Position and alpha are both reset, or a repeat would begin where the last run ended: 150
    // higher and fully transparent.
    badge->transform().SetLocalPosition(startPosLEvelUpAnim);
    badge->SetAlpha(1);
    // Relative to the position just set. The fade waits 1 s and lasts 0.5 s, so it ends together
    // with the rise at 1.5 s.
    engine::tween::LocalMoveY(badge->transform(), kBadgeRise, kBadgeRiseTime).SetRelative();
    engine::tween::To(*badge, &engine::CanvasGroup::alpha, &engine::CanvasGroup::SetAlpha, 0.0f, kBadgeFadeTime)
        .SetDelay(kBadgeFadeDelay);
}
