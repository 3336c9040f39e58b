// UpgradeItemPanel: one row of the shop view. It shows an item's name, icon, owned level (as text and on a
// 10-step slider) and the price of the next level, and buys that level: with cash when the player can afford it
// (price in displayed money; carried units x the cash display multiplier must reach it, and price / multiplier
// units are deducted, with five cash icons flying from the counter to the touch and a punch of the player), or
// otherwise through a rewarded video, which grants the level at once and takes nothing. At the top of the
// ladder the row shows "MAX" and no buttons.
//
// A purchase raises the owned level in the profile and saves it, refills the row, applies the item to the live
// controller, announces it (GameEvents::upgradeBought: the quests count Upgrade, and Spend for cash) and lets the
// shop rebuild every row, which replaces this one. Every fill adds the next level's price to the statistic
// "stat_totalSpend". A ladder too short for the owned level (a gap) logs "OOF" and buys nothing; the cash
// button checks that before it takes anything. Applied from a row, damage bonuses are whole numbers
// (truncated), and a level without a ladder entry falls back to the entry below it.
#pragma once

#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "src/poi/shop_item_database.h"
#include "src/save/player_records.h"

class EnterShopPoi;

class UpgradeItemPanel : public engine::Component {
public:
    static constexpr int kSliderSteps = 10;
    static constexpr int kFlyingIcons = 5;
    static constexpr float kIconFlightTime = 0.35f;  ///< s
    static constexpr float kIconStagger = 0.05f;     ///< s between two icons
    static constexpr int kPunchTweenId = 420;
    static constexpr float kPunchTime = 0.5f;        ///< s

    static void Reflect(engine::ClassBuilder<UpgradeItemPanel>& c);

    engine::Ref<engine::Label> levelText;       ///< owned level, or "MAX"
    engine::Ref<engine::Label> levelLabelText;  ///< the caption beside it; hidden at the top
    engine::Ref<engine::Label> nameText;
    engine::Ref<engine::Label> costText;  ///< the next level's price, shown only when affordable
    engine::Ref<engine::Button> button;   ///< buy with cash
    engine::Ref<engine::Button> rvButton;  ///< optional: buy by rewarded video
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> currencyImage;
    engine::Ref<engine::Slider> slider;
    UpgradeItem ReferenceUpgradeItem;  ///< the item shown; its next level's isRv is decided at each fill
    AttributeData adata;               ///< the owned level's attribute as filled
    std::vector<engine::Ref<engine::SceneObject>> rvObjects;     ///< shown when the next level is a video level
    std::vector<engine::Ref<engine::SceneObject>> nonRvObjects;  ///< shown otherwise
    engine::Ref<engine::Image> handClickTutImage;  ///< tutorial pointer; hidden when the row is made
    engine::Ref<EnterShopPoi> enterShopPoi;        ///< the shop that built the row
    UpgradeLevel ul;                               ///< the level being bought
    bool reportRv = false;                         ///< the running purchase comes from a video

    void OnCreate() override;
    /// Binds both buttons to OnButtonClicked, replacing earlier listeners.
    void OnStart() override;

    void Init(const UpgradeItem& si);
    void OnButtonClicked();
    void OnItemBuy();
    void ApplyUpgradeFromPlayerProfile();
    void ToggleElements();

private:
    /// The owned level of adata; 0 (logged) when it is no whole number.
    int OwnedLevel() const;
    /// The ladder is long enough to go past `owned`; logs "OOF" when it is not.
    bool LadderCovers(int owned) const;
    void ShowMax();
    void FlyCashIcons(engine::Vec2 to);
    void PunchPlayer();
};
