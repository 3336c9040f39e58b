/*
 * Sprays a number of goods around the reward's object, once. Enabling the object, the player's
 * touch or DefineSpawnedReward can lead to TriggerReward, which starts Spray unless isAlreadyUsed
 * is set. Spray creates the goods one by one, gives each a body and colliders, waits for its due
 * time, then slows it through Damp and widens its trigger before it schedules the object's
 * removal.
 */
#include "src/player/reward.h"

#include <algorithm>

#include "engine/world/api.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/player/player_controller_base.h"

void Reward::Reflect(engine::ClassBuilder<Reward>& c) {
    c.Field("rewardGoodPrefab", &Reward::rewardGoodPrefab)
        .Field("rewardGoodAmount", &Reward::rewardGoodAmount).Range(0, 1e9)
        .Field("allPrefabsInstantiationTime", &Reward::allPrefabsInstantiationTime)
        .Field("triggerOnStart", &Reward::triggerOnStart)
        .Field("isAlreadyUsed", &Reward::isAlreadyUsed)
        .Method("TriggerReward", &Reward::TriggerReward)
        .Method("DefineSpawnedReward", &Reward::DefineSpawnedReward);
}
ENGINE_REGISTER(Reward, "Reward");

namespace {

// A landed good slows down: its drag rises evenly over its first second, whatever the frame rate.
engine::Coroutine Damp(engine::Ref<engine::Rigidbody> body) {
    for (float left = Reward::kDampingTime; left > 0 && body;) {
        // Capping the step at the time left makes the total rise exactly kDragRise. With 0.4 s
        // frames and a damping time of 1 s the steps are 0.4, 0.4 and 0.2.
        float dt = std::min(left, engine::Time::DeltaTime());
        body->drag += Reward::kDragRise * dt / Reward::kDampingTime;
        left -= dt;
        co_await engine::NextFrame();
    }
}

}  // namespace

void Reward::OnEnable() {
    if (triggerOnStart) TriggerReward();
}

void Reward::OnTriggerEnter(engine::Collider& other) {
    // Only a collider whose own object carries a PlayerController counts.
    if (other.object().GetComponent<PlayerController>()) TriggerReward();
}

void Reward::DefineSpawnedReward(int goodAmount, const engine::TemplateRef& goodPrefab, bool onStart,
                                 float instantiationTime) {
    rewardGoodAmount = goodAmount;
    rewardGoodPrefab = goodPrefab;
    triggerOnStart = onStart;
    allPrefabsInstantiationTime = instantiationTime;
    // An object that is already enabled gets no new OnEnable from this, so the spray is started
    // here, after all the fields are set.
    if (triggerOnStart) TriggerReward();
}

void Reward::TriggerReward() {
    if (isAlreadyUsed) return;
    engine::log::Info("Reward ", object().name(), ": spraying ", rewardGoodAmount, " x ", rewardGoodPrefab.name);
    StartCoroutine(Spray());
}

engine::Coroutine Reward::Spray() {
    // Set before the first wait, so triggers that arrive during the spray are turned away.
    isAlreadyUsed = true;
    engine::Random& random = engine::GlobalRandom();
    double start = engine::Time::Now();
    for (int i = 0; i < rewardGoodAmount; ++i) {
        engine::Vec3 origin = transform().position();
        engine::SceneObject* good = engine::Instantiate(rewardGoodPrefab, origin, engine::Quat::Identity());
        if (!good) {
            engine::log::Error("Reward ", object().name(), ": no good template \"", rewardGoodPrefab.name, "\"");
            co_return;
        }
        if (auto* range = good->GetComponent<engine::SphereCollider>()) range->radius = 1;
        engine::Ref<engine::Rigidbody> body(good->AddComponent<engine::Rigidbody>());
        auto* capsule = good->AddComponent<engine::CapsuleCollider>();
        if (auto* box = good->GetComponent<engine::BoxCollider>()) {  // the good rests on its own footprint
            capsule->center = box->center;
            // Half the longer ground side: a box of 1 x 3 x 2 gives radius 1 and height 3.
            capsule->radius = std::max(box->size.x, box->size.z) / 2;
            capsule->height = box->size.y;
        }
        engine::Vec3 landing = origin + engine::Vec3{random.Range(-kSprayRange, kSprayRange), 1,
                                                     random.Range(-kSprayRange, kSprayRange)};
        engine::tween::Jump(good->transform(), landing, 5, 1, 0.5f);
        // The good may be collected during the wait, so from here on it is reached only through
        // references that can be tested.
        engine::Ref<engine::SceneObject> spawned(good);

        // Waits are counted from the spray's start, so frame rounding never adds up over many goods.
        double due = start + (i + 1) * (allPrefabsInstantiationTime / static_cast<float>(rewardGoodAmount) + kExtraWait);
        co_await engine::WaitForSeconds{static_cast<float>(due - engine::Time::Now())};
        if (!spawned) continue;  // already collected
        if (body) StartCoroutine(Damp(body));
        // The box goes 1 s later; the capsule built from its size remains.
        if (auto* box = spawned->GetComponent<engine::BoxCollider>()) engine::Destroy(box, 1);
        if (auto* range = spawned->GetComponent<engine::SphereCollider>()) range->radius = kWideTriggerRadius;
    }
    // The delay counts from the end of the last wait, or from the start when the amount is 0.
    engine::Destroy(&object(), allPrefabsInstantiationTime + kLifetimeAfterLast);
}
