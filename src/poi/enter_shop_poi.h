// EnterShopPoi: the shop. When its main task completes with the player inside (after the confetti), the shop
// opens: the player is parked on the shop's spot facing the counter and loses control, the camera rig glides to
// the shop's offsets and follows the shop's camera target, the game view fades out and stops catching touches,
// the shop view shows one row per catalogue item of this shop (the catalogue entry keyed by uniquePoiId), and
// the opening is announced (GameEvents::shopViewShown) so the HUD's buttons and the experience bar step aside.
// Closing (the close button, or the HUD's shop back button) undoes all of it: the camera offsets go back
// exactly to what they were, the rig follows the live controller again, the shop kind is switched back on
// (the first EnterShop POI) and the player has control again. Closing a shop that is not open does nothing.
//
// The rows are built 0.25 s of real time after start-up and again after every purchase (a row asks for it),
// stacked from the top of instantiateTransform and named after their items; each row applies its item to the
// live controller as it is built. The camera tweens carry the id "ShopCamera", so opening and closing in quick succession never fight.
#pragma once

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "engine/ui/button.h"
#include "src/poi/poi_base.h"
#include "src/poi/shop_item_database.h"

class CameraFollow;
class UpgradeItemPanel;

class EnterShopPoi : public PoiBase {
public:
    static constexpr float kRowsDelay = 0.25f;   ///< s, real time after start-up
    static constexpr float kTransitionTime = 0.2f;  ///< s: fades, the camera, parking the player
    static constexpr float kRowGap = 24;         ///< canvas units between two rows
    static constexpr const char* kCameraTweenId = "ShopCamera";

    static void Reflect(engine::ClassBuilder<EnterShopPoi>& c);

    std::vector<UpgradeItem> shopPoiItems;  ///< this shop's items, copied from the catalogue
    engine::Ref<CameraFollow> cf;           ///< found at start-up
    engine::Vec3 cameraTargetOffset;           ///< the rig's offset while the shop is open
    engine::Vec3 cameraTargetOffsetOfTarget;   ///< the rig's look-at offset while the shop is open
    engine::Vec3 cameraStartingOffset;         ///< saved when the shop opens
    engine::Vec3 cameraStartingOffsetOfTarget;
    engine::Ref<engine::Transform> cameraTargetForThisPoi;
    engine::Ref<engine::SceneObject> taskMessage;  ///< optional hint, hidden while the shop is open
    engine::Ref<engine::SceneObject> shopCanvas;   ///< the shop view
    engine::Ref<engine::Button> closeShopButton;
    engine::Ref<engine::Transform> instantiateTransform;  ///< parent of the rows
    engine::TemplateRef uipPrefab;                       ///< one row, an UpgradeItemPanel
    std::vector<engine::Ref<UpgradeItemPanel>> upgradeItemPanels;

    void OnStart() override;
    void OnCompleteTask() override;

    void EnterShop();
    void ExitShop();
    /// Refills shopPoiItems from the catalogue and builds one row per entry of `items` (called with
    /// shopPoiItems: the refilled list).
    void InitShopView(const std::vector<UpgradeItem>& items);
    void ShopEnterVisuals();
    void ShopExitVisuals();
    void ZoomInCamera();
    void ZoomOutCamera();
    /// Every shop row of the scene but the ones selling `itemToActivate` loses its buy button's click.
    void ActivateOneShopItemForTutorial(const std::string& itemToActivate);
    bool IsOpen() const { return open_; }

private:
    void RefillItems();
    void TweenCamera(engine::Vec3 offset, engine::Vec3 offsetOfTarget);
    /// The game view fades to `alpha` and catches touches only when it is shown.
    static void FadeGameView(float alpha);
    void SetParticlesPlaying(bool play);

    bool open_ = false;
    bool warnedNoItems_ = false;
};
