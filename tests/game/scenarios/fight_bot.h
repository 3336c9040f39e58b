// The bot that plays the first island from outside, as a player would: through the automation interface only.
// Decide steers one finger toward the nearest criminal (or, with none about, the nearest cash or badge on the
// ground) and lifts it to let the officer fight; a fallen officer is revived. Steer and Lift are the finger
// alone, for a player walking somewhere else.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game/scenarios/session.h"

namespace gametest {

constexpr double kDecisionSeconds = 0.25;
constexpr float kFingerX = 540, kFingerY = 700;  // a free spot of the screen, the stick's centre
constexpr float kStickRadius = 150;              // pixels for a full deflection
constexpr float kReach = 2.2f;                   // m: close enough to stand and fight
constexpr float kCriminalsFirst = 12;            // m: criminals this near come before pickups

struct Goal {
    float x = 0, z = 0, distance = 0;
};

class FightBot {
public:
    explicit FightBot(Session& session) : session_(session) {}

    /// One decision: steer toward the goal, or stand (finger up) to fight or to wait.
    void Decide() {
        if (session_.Field("/Officer", "PlayerHealth", "isDead").AsBool()) {
            Lift();
            ++revivals;
            session_.Call("/GameManager", "ZEBGameManager", "ResurrectPlayer");
            return;
        }
        engine::Value at = session_.Position("/Officer");
        const float x = static_cast<float>(at[0].AsDouble()), z = static_cast<float>(at[2].AsDouble());
        std::optional<Goal> criminal = Nearest(R"({"cmd":"find_objects","type":"NPC","includeInactive":false})", x, z,
                                               [this](const std::string& path) {
                                                   return session_.Field(path, "NPC", "isAlive").AsBool() &&
                                                          session_.Field(path, "NPC", "canBeInteractedWith").AsBool();
                                               });
        std::optional<Goal> goal = criminal;
        bool fight = criminal.has_value();
        if (!criminal || criminal->distance > kCriminalsFirst) {
            std::optional<Goal> pickup = Nearest(R"({"cmd":"find_objects","type":"PickupBase","includeInactive":false})", x, z,
                                                 [this](const std::string& path) {
                                                     return !session_.Field(path, "PickupBase", "isPickedUp").AsBool();
                                                 });
            if (pickup) {
                goal = pickup;
                fight = false;
            }
        }
        if (!goal || (fight && goal->distance <= kReach)) {
            Lift();
            return;
        }
        Steer(goal->x - x, goal->z - z);
    }

    /// The finger down (once) and leaned toward the direction (dx, dz) on the ground.
    void Steer(float dx, float dz) {
        const float d = std::max(std::hypot(dx, dz), 1e-3f);
        if (!down_) session_.Do(R"({"cmd":"finger_down","x":)" + Num(kFingerX) + R"(,"y":)" + Num(kFingerY) + "}");
        down_ = true;
        session_.Do(R"({"cmd":"finger_move","x":)" + Num(kFingerX + dx / d * kStickRadius) + R"(,"y":)" +
                    Num(kFingerY + dz / d * kStickRadius) + "}");
    }
    void Lift() {
        if (down_) session_.Do(R"({"cmd":"finger_up","x":)" + Num(kFingerX) + R"(,"y":)" + Num(kFingerY) + "}");
        down_ = false;
    }

    int revivals = 0;

private:
    template <class Keep>
    std::optional<Goal> Nearest(const std::string& find, float x, float z, Keep keep) {
        std::optional<Goal> best;
        const engine::Value found = session_.Do(find).Get("objects");
        for (const engine::Value& o : found.Items()) {
            const std::string path = o.Get("path").AsString();
            if (!keep(path)) continue;
            engine::Value p = session_.Position(path);
            Goal g{static_cast<float>(p[0].AsDouble()), static_cast<float>(p[2].AsDouble()), 0};
            g.distance = std::hypot(g.x - x, g.z - z);
            if (!best || g.distance < best->distance) best = g;
        }
        return best;
    }
    static std::string Num(float v) { return std::to_string(v); }

    Session& session_;
    bool down_ = false;
};

/// The saved inventory entry `key` of a profile record as a number; 0 when it has none.
inline int Inventory(const engine::Value& profile, const std::string& key) {
    for (const engine::Value& item : profile.Get("inventory").Get("items").Items())
        if (item.Get("key").AsString() == key) return std::stoi(item.Get("value").AsString());
    return 0;
}

}  // namespace gametest
