// DebugMode: the test panel, one of the HUD's views (its own object carries the view group). Its buttons grant
// currencies and experience, switch haptics, load any scene cleanly and start a full reset; they are bound when
// the panel first becomes active. The HUD opens it with the hidden debug button, the desktop window with F1
// (OpenDebugPanel).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"

class DebugMode : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<DebugMode>& c);

    engine::Ref<engine::Button> addBadgesBtn;
    engine::Ref<engine::Button> addMoneyBtn;
    engine::Ref<engine::Button> clearSavesBtn;
    engine::Ref<engine::Button> hapticsOnOffBtn;
    engine::Ref<engine::Button> addXpButton;
    engine::Ref<engine::Button> add3000XpButton;
    engine::Ref<engine::Button> loadScene1Button;
    engine::Ref<engine::Button> loadScene2Button;
    engine::Ref<engine::Button> loadScene3Button;
    engine::Ref<engine::Button> loadScene4Button;
    engine::Ref<engine::Button> loadScene5Button;
    engine::Ref<engine::Button> loadScene6Button;
    engine::Ref<engine::Button> loadScene7Button;
    engine::Ref<engine::Button> loadScene8Button;
    engine::Ref<engine::Button> loadSceneOpenSeaButton;
    engine::Ref<engine::Button> loadScenePortButton;
    std::string scene1;
    std::string scene2;
    std::string scene3;
    std::string scene4;
    std::string scene5;
    std::string scene6;
    std::string scene7;
    std::string scene8;
    std::string openSeaScene;
    std::string portScene;
    std::string sceneToLoad;  ///< the reset scene

    void OnStart() override;

    void AddBadgesAction();
    void AddMoneyAction();
    void ClearSavesAction();
    void HapticsOnOff();
    /// Shows the panel's view with control given back, as the debug button does; nothing when it is shown.
    void OpenDebugPanel();

private:
    void Bind(const engine::Ref<engine::Button>& button, std::function<void()> action);
};
