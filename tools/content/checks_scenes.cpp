// The game's own rules for its scenes, checked on the loaded classes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "engine/util/format.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_controller_base.h"
#include "src/poi/transition_poi.h"
#include "src/ui/canvas_manager.h"
#include "tools/content/checks.h"

namespace validator::checks {
namespace {

// The harbour is the TransitionPoi with this id in every land scene and the port.
constexpr const char* kHarbourId = "Harbour";
// The view list is addressed up to this index.
constexpr int kMinViews = CanvasManager::kCallAlliesView + 1;

// Drops the signs, so mirrored scales count by size: -3 and 2 give 3.
float MaxAbs(float a, float b) { return std::fmax(std::fabs(a), std::fabs(b)); }

/// The collider's volume in the world, as the physics step builds it (engine/physics/collider.cpp); nothing for
/// kinds of collider this check does not know.
std::optional<engine::Shape> WorldShape(const engine::Collider& c) {
    const engine::Transform& t = c.transform();
    // Scale is applied by hand to radii and extents below, while TransformPoint places the
    // centres. Its components can be negative, hence the absolute values in each branch.
    engine::Vec3 s = t.lossyScale();
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1, -3, 2) becomes 1.5.
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c))
        return engine::Shape::Sphere(t.TransformPoint(sphere->center), sphere->radius * MaxAbs(MaxAbs(s.x, s.y), s.z));
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        // Shape::Box is given half extents. Size (2, 4, 6) at scale (1, -1, 0.5) gives (1, -2,
        // 1.5), and the signs are dropped when the box is built.
        engine::Vec3 half = engine::Vec3::Scale(box->size, s) * 0.5f;
        return engine::Shape::Box(t.TransformPoint(box->center), t.rotation(),
                                  {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)});
    }
    auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c);
    // Other collider kinds end here with no shape, and ArrivalsOutsideTriggers passes over them
    // without a report.
    if (!capsule) return std::nullopt;
    // The clamp keeps the axis index within the vector's three components, so a direction of 5 is
    // read as 2.
    int along = std::clamp(capsule->direction, 0, 2);
    // The remainder picks the two axes across the capsule: for direction 1 they are 2 and 0. The
    // larger of their scales widens the radius.
    float r = capsule->radius * MaxAbs(s[(along + 1) % 3], s[(along + 2) % 3]);
    // Half the distance between the cap centres, with the caps taken off. Height 2 and radius 0.5
    // at scale 1 give 0.5. A capsule shorter than its two caps would go negative, so it is held at
    // 0 and both ends meet in one sphere.
    float half = std::fmax(capsule->height * std::fabs(s[along]) * 0.5f - r, 0.0f);
    engine::Vec3 axis;
    axis[along] = 1;
    // The offset is only rotated, not sent through the transform, because half already contains
    // the scale. Scaling it again would stretch the capsule twice.
    engine::Vec3 centre = t.TransformPoint(capsule->center), d = t.rotation() * axis * half;
    return engine::Shape::Capsule(centre - d, centre + d, r);
}

// Two decimals per component, as in "(1.00, 0.50, -2.25)".
std::string Position(engine::Vec3 p) {
    std::string text = "(";
    for (int i = 0; i < 3; ++i) text += (i ? ", " : "") + engine::FormatFixed(p[i], 2);
    return text + ")";
}

}  // namespace

void ViewList(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<CanvasManager*> canvases = unit.Components<CanvasManager>();
    std::vector<ZEBGameManager*> games = unit.Components<ZEBGameManager>();
    // Reported once for the scene; the loop over canvases then has nothing to visit. A scene with
    // neither a game manager nor a canvas gets no report.
    if (!games.empty() && canvases.empty())
        out.Add(unit.file(), unit.PathOf(games[0]->object()), "", "a game scene without a CanvasManager has no views");
    struct Needed {
        int index;
        const char* what;
    };
    static const Needed kNeeded[] = {
        {CanvasManager::kGameView, "the game view"},       {CanvasManager::kBountyBoardView, "the notice board"},
        {CanvasManager::kEventFailedView, "event failed"}, {CanvasManager::kKeyView, "the key view"},
        {CanvasManager::kDeathView, "the death view"},     {CanvasManager::kCallAlliesView, "call allies"},
    };
    for (const CanvasManager* canvas : canvases) {
        const auto& views = canvas->allViewsCG;
        std::string object = unit.PathOf(canvas->object());
        const std::string label = "CanvasManager.allViewsCG";
        // A short list does not end the check: the loop below still names each needed index that
        // lies past the end, so the reader sees which views are absent.
        if (static_cast<int>(views.size()) < kMinViews)
            out.Add(unit.file(), object, label,
                    "has " + std::to_string(views.size()) + " entries; the game needs at least " +
                        std::to_string(kMinViews));
        // The size comparison must come before the element is read, because an index past the end
        // of the list cannot be looked up.
        for (const Needed& n : kNeeded)
            if (n.index >= static_cast<int>(views.size()) || !views[n.index])
                out.Add(unit.file(), object, label + "[" + std::to_string(n.index) + "]",
                        std::string("is not set; the game opens ") + n.what + " there");
        // These two are matched by object name at any position in the list, unlike the indexed
        // views above. Unset entries are passed over before their name is read.
        for (const char* name : {"MapView", "RewardForAreaCompletedView"}) {
            bool found =
                std::any_of(views.begin(), views.end(), [&](const auto& v) { return v && v->object().name() == name; });
            if (!found) out.Add(unit.file(), object, label, std::string("has no view named ") + Quoted(name));
        }
    }
}

void HarbourFirst(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<ZEBGameManager*> games = unit.Components<ZEBGameManager>();
    // Open sea needs no harbour, and without a game manager the area is unknown, so both leave the
    // rule early.
    if (games.empty() || games[0]->activeArea == Area::OpenSeaWater) return;
    std::vector<TransitionPoi*> transitions = unit.Components<TransitionPoi>();
    std::string area = engine::EnumName(games[0]->activeArea);
    // No component exists to blame, so the report names the file and leaves object and field
    // empty. Returning here also guards the read of transitions[0].
    if (transitions.empty()) {
        out.Add(unit.file(), "", "", "a land scene (" + area + ") without a TransitionPoi has no harbour");
        return;
    }
    const TransitionPoi& first = *transitions[0];
    if (first.uniquePoiId == kHarbourId) return;
    // Reached only when the first one is not the harbour. The search does not change the verdict;
    // it lets the message say where the harbour is, or that there is none.
    auto harbour = std::find_if(transitions.begin(), transitions.end(),
                                [](const TransitionPoi* t) { return t->uniquePoiId == kHarbourId; });
    out.Add(unit.file(), unit.PathOf(first.object()), "TransitionPoi.uniquePoiId",
            "the scene's first TransitionPoi is " + Quoted(first.uniquePoiId) + ", but the harbour must come first" +
                (harbour != transitions.end() ? " (it is " + Quoted(unit.PathOf((*harbour)->object())) + ")"
                                              : std::string("; the scene has no TransitionPoi ") + Quoted(kHarbourId)));
}

void ArrivalsOutsideTriggers(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    std::vector<const engine::Collider*> triggers;
    // The player's own sensors travel with the player; they are not the scene's triggers.
    for (const engine::Collider* c : unit.Components<engine::Collider>())
        if (c->isTrigger && !c->object().GetComponentInParent<PlayerControllerBase>()) triggers.push_back(c);
    for (const TransitionPoi* poi : unit.Components<TransitionPoi>()) {
        // Carries the field name with its transform, so one loop body can test both arrival places
        // and still report the right field.
        struct Spot {
            const char* field;
            const engine::Transform* transform;
        };
        for (const Spot& spot : {Spot{"TransitionPoi.placePlayerAtTransitionDoneTransform",
                                      poi->placePlayerAtTransitionDoneTransform.get()},
                                 Spot{"TransitionPoi.placePlayerHereForTheFirstLoadOfScene",
                                      poi->placePlayerHereForTheFirstLoadOfScene.get()}}) {
            // An unset arrival place is not reported by this rule.
            if (!spot.transform) continue;
            engine::Vec3 p = spot.transform->position();
            // The arrival place is tested as a sphere of radius 0, a single point, so the player's
            // own size is not considered. Each trigger around the point gives its own report.
            for (const engine::Collider* trigger : triggers)
                if (std::optional<engine::Shape> volume = WorldShape(*trigger);
                    volume && engine::Intersect(engine::Shape::Sphere(p, 0), *volume))
                    out.Add(unit.file(), unit.PathOf(poi->object()), spot.field,
                            Quoted(unit.PathOf(spot.transform->object())) + " at " + Position(p) +
                                " lies inside the trigger of " + Quoted(unit.PathOf(trigger->object())) +
                                ", so an arriving player sets it off");
        }
    }
}

void TransitionScenes(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const TransitionPoi* poi : unit.Components<TransitionPoi>()) {
        const GameTask& task = poi->templateGameTaskForPoi;
        // All three must hold: the task ends by entering a trigger, its callback is
        // "OnCompleteTask", and that callback is aimed at this POI's own object. A task calling
        // some other object does not count as travel from here.
        const bool travelsOnCompletion = task.type == GameTaskType::OnEnterTrigger &&
                                         task.callbackMethodOnCompletion == "OnCompleteTask" &&
                                         task.callbackObjectOnCompletion.get() == &poi->object();
        // Names the first way of travelling found, so a POI with both buttons gets one report that
        // mentions the minigame button. It stays null when the POI has no way to travel, and an
        // empty scene name is then accepted.
        const char* how = travelsOnCompletion     ? "its completed task travels"
                          : poi->minigameButton   ? "its minigame button travels"
                          : poi->nextRegionButton ? "its next-region button travels"
                                                  : nullptr;
        if (how && poi->sceneToLoadForNextRegion.empty())
            out.Add(unit.file(), unit.PathOf(poi->object()), "TransitionPoi.sceneToLoadForNextRegion",
                    std::string("is empty, but ") + how + ": the load is refused and the player stays");
    }
}

}  // namespace validator::checks
