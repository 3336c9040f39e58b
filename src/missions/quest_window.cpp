/*
 * Takes the window from hidden to open and back, with two things telling its state: the object's
 * active flag, and closing_ for the time it is still active but fading out. Init and UpdateData
 * share FillRows, while Init and Close share the fades. Once the closing fade ends, the object is
 * switched off and OnDisable resets the look for the next opening.
 */
#include "src/missions/quest_window.h"

#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "src/game/scene_context.h"
#include "src/missions/mission_manager.h"
#include "src/missions/quest_button.h"
#include "src/ui/ui_tweens.h"

void QuestWindow::Reflect(engine::ClassBuilder<QuestWindow>& c) {
    c.Field("viewBackground", &QuestWindow::viewBackground)
        .Field("closeBtn", &QuestWindow::closeBtn)
        .Field("canvasGroup", &QuestWindow::canvasGroup)
        .Field("questPanels", &QuestWindow::questPanels)
        .Field("activeQuests", &QuestWindow::activeQuests)
        .Method("Close", &QuestWindow::Close);
}
ENGINE_REGISTER(QuestWindow, "QuestWindow");

void QuestWindow::Init(const std::vector<GameQuestData>& qs) {
    // Init may come during a closing fade, before OnDisable has reset the flag; left true, it
    // would make Close return early and the game stay paused.
    closing_ = false;
    object().SetActive(true);
    if (canvasGroup) {
        engine::tween::Kill(*canvasGroup);  // a closing fade would hide the window again
        canvasGroup->interactable = true;
        FadeGroup(*canvasGroup, 1, kOpenFadeTime);
    }
    FadeBackground(kBackgroundAlpha, kBackgroundFadeTime);
    activeQuests = qs;
    FillRows(qs);
    engine::Time::SetTimeScale(0);
}

void QuestWindow::UpdateData(const std::vector<GameQuestData>& qs) {
    activeQuests = qs;
    FillRows(qs);
}

void QuestWindow::FillRows(const std::vector<GameQuestData>& qs) {
    // Stops at the shorter list: with two quests and three rows, the third row keeps what it
    // showed.
    for (size_t i = 0; i < qs.size() && i < questPanels.size(); ++i)
        if (QuestItemView* row = questPanels[i].get()) {
            // A claimed quest waits for its slot's next one.
            GameQuestData shown = qs[i].isClaimed ? GameQuestData::EmptySlot() : qs[i];
            // The row gets the empty slot's data but still learns that the quest was claimed.
            shown.isClaimed = qs[i].isClaimed;
            row->Init(shown);
        }
}

void QuestWindow::Close() {
    // A second press during the fade does nothing, so the work below runs once per opening.
    if (!IsOpen()) return;
    closing_ = true;
    if (canvasGroup) {
        canvasGroup->interactable = false;
        FadeGroup(*canvasGroup, 0, kCloseFadeTime).OnComplete([this] { object().SetActive(false); });
    } else {
        object().SetActive(false);
    }
    FadeBackground(0, kCloseFadeTime);
    MissionManager* missions = MissionManager::Instance();
    // Comes before OnCloseQuestView, so that the button judges the refreshed quests.
    if (missions) missions->RefreshMissions();
    for (const engine::Ref<QuestItemView>& row : questPanels)
        if (row && row->confetti) row->confetti->SetActive(false);
    if (missions && missions->questButton) missions->questButton->OnCloseQuestView();
    const SceneContext* scene = SceneContext::Instance();
    engine::Time::SetTimeScale(scene ? scene->globalTimescale : 1.0f);
}

bool QuestWindow::IsOpen() const { return object().activeSelf() && !closing_; }

void QuestWindow::FadeBackground(float alpha, float duration) {
    engine::Image* background = viewBackground.get();
    if (!background) return;
    engine::tween::Kill(*background);
    engine::Color end = background->color;
    end.a = alpha;
    // Init sets the time scale to 0, under which a tween on game time would stand still.
    engine::tween::To(*background, &engine::Image::color, end, duration).SetClock(engine::Clock::Unscaled);
}

void QuestWindow::OnDisable() {
    closing_ = false;
    activeQuests.clear();
    if (canvasGroup) canvasGroup->SetAlpha(0);
    if (viewBackground) viewBackground->color = engine::Color::Clear();
}
