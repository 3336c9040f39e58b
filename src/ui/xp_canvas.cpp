#include "src/ui/xp_canvas.h"

#include "engine/world/api.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/save/player_profile.h"
#include "src/ui/ui_tweens.h"

void XPCanvas::Reflect(engine::ClassBuilder<XPCanvas>& c) {
    c.Field("cg", &XPCanvas::cg)
        .Method("RefreshXp", &XPCanvas::RefreshXp)
        .Method("LevelUpHappened", &XPCanvas::LevelUpHappened)
        .Method("LevelUpTest", &XPCanvas::LevelUpTest);
}
ENGINE_REGISTER(XPCanvas, "XPCanvas");

XPCanvas* XPCanvas::Instance() {
    static engine::Ref<XPCanvas> cache;
    return engine::FindInstance(cache);
}

void XPCanvas::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.experienceChanged.Subscribe(this, [this] { RefreshXp(); });
    events.levelUpProcessed.Subscribe(this, [this] {
        LevelUpHappened();
        RefreshXp();
    });
    events.shopViewShown.Subscribe(this, [this](bool shown) {
        if (cg) FadeGroup(*cg, shown ? 0.0f : 1.0f, kShopFadeTime);
    });
}

void XPCanvas::RefreshXp() {}
void XPCanvas::LevelUpHappened() {}
void XPCanvas::LevelUpTest(int playerLevel, bool isCollected) {
    PlayerProfile* profile = PlayerProfile::Instance();
    if (!profile) return;
    std::string key = engine::Format("level_up_reward_{0}_collected", playerLevel);
    if (!isCollected) {
        profile->UpdatePlayerAttributes(AttributeData{key, "0", std::nullopt}, false);
        return;
    }
    AttributeData* ad = profile->GetAttributesAttributeDataByKey(key);
    if (!ad) {
        engine::log::Warning("LevelUpTest: no pending reward \"", key, "\" to mark collected");
        return;
    }
    ad->value.assign(1, '1');
    profile->UpdatePlayerAttributes(*ad, false);
}
