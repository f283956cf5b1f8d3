#pragma once

#include "menus/GamePanelLayer.h"
#include "state/SaveSlots.h"

// The settings panel: switches for the background music and the sound effects, kept in save
// slots 23 and 24. A switch shows what a tap on it does ("off" while the sound is on).
class GameSetupLayer : public GamePanelLayer, public SlotWriter {
public:
    static constexpr int kMusicCaption = 10087;
    static constexpr int kSoundCaption = 10088;
    static constexpr int kMusicSwitch = 110;
    static constexpr int kSoundSwitch = 119;

    // The owner is the screen that opens the panel and adds it.
    static GameSetupLayer* create(stage::Node* owner) { return stage::make<GameSetupLayer>(owner); }
    using GamePanelLayer::init;
    bool init(stage::Node* owner);

    void setupGo() { slideOut(); }

protected:
    void touchBegan(const stage::Touch* touch) override;

private:
    void switchMusic();
    void switchSound();

    int musicOn = 1;
    int soundOn = 1;
};
