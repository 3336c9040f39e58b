// Helpers for the combat tests: a real scene with its live controller (playertest::SceneTest) and stand-in
// criminals that only record the hits they take, placed in the controller's own frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/api.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "game/player/player_support.h"
#include "src/npc/npc.h"
#include "src/npc/npc_area.h"
#include "src/player/infront_of_player_trigger.h"
#include "src/player/player_damage.h"
#include "src/player/power_mode.h"

namespace combattest {

/// A criminal that records its hits instead of reacting to them.
class HitRecorder : public NPC {
public:
    static void Reflect(engine::ClassBuilder<HitRecorder>& c) { c.Base<NPC>(); }
    void OnGetHitByEnemy(float damage, engine::Ref<engine::SceneObject> attacker) override {
        hits.push_back(damage);
        attackers.push_back(attacker);
    }
    std::vector<float> hits;
    std::vector<engine::Ref<engine::SceneObject>> attackers;
};

class CombatTest : public playertest::SceneTest {
protected:
    /// A recorder at `local` in the live controller's frame (x right, z ahead), with a body-sized collider.
    HitRecorder& Criminal(engine::Vec3 local, bool interactable = true) {
        engine::SceneObject* o = engine::CreateObject("Criminal" + std::to_string(++count_));
        o->SetLayer(engine::Layers::NameToLayer("NPC"));
        o->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* npc = o->AddComponent<HitRecorder>();
        npc->canBeInteractedWith = interactable;
        Place(*npc, local);
        return *npc;
    }
    /// Moves `npc` to `local` in the live controller's frame (at body height).
    void Place(NPC& npc, engine::Vec3 local) {
        engine::Transform& t = Player()->transform();
        npc.transform().SetPosition(t.position() + t.right() * local.x + engine::Vec3{0, 1, 0} + t.forward() * local.z);
    }
    /// The scene's own criminals and their areas gone: only the test's stand-ins are left to fight.
    static void ClearCriminals() {
        for (NpcArea* area : engine::FindObjectsOfType<NpcArea>()) engine::Destroy(&area->object());
        for (NPC* npc : engine::FindObjectsOfType<NPC>()) engine::Destroy(&npc->object());
    }
    static PlayerDamage& Damage() { return *Player()->playerDamage; }
    static InfrontOfPlayerTrigger& Trigger() { return *Player()->frontTrigger; }
    /// The scene's power mode at `multiplier`.
    static void SetPowerMode(float multiplier) { PowerMode::Instance()->multiplier = multiplier; }
    /// Floating labels now showing `text`.
    static int Labels(const std::string& text) {
        int n = 0;
        for (engine::Label* label : engine::FindObjectsOfType<engine::Label>())
            if (label->text == text) ++n;
        return n;
    }

private:
    int count_ = 0;
};

}  // namespace combattest
