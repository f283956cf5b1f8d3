#pragma once

#include "stage/runtime/Input.h"
#include "stage/scene/Scene.h"

namespace stage {
class ImageButton;
}

// The two-player menu: the tug of war in the upper frame, always open, and the paper-roll race in
// the lower frame, which opens once enough crowns are won ("unlockVS2CrownNum" in the level
// file). Pressing the locked race shows a notice whose button leads to the course of the next
// level. The first visit after the race opens shows its lock growing and fading away.
class VsmodelLayer : public stage::Layer {
public:
    static constexpr int kTagLock = 333, kTagNotice = 99;

    static VsmodelLayer* create() { return stage::make<VsmodelLayer>(); }
    // A new scene holding the menu; null when it cannot be built.
    static stage::Scene* createScene();

    bool init() override;

    void onVS1();
    void onVS2();
    void onBack();
    // Shows the locked-game notice (game 2, the race).
    void prompt(int game);
    void gotoChooseLevel();
    void nowClose();

    bool isNoticeOpen() const { return noticeOpen; }
    stage::ImageButton* upperButton() const { return upper_; }
    stage::ImageButton* lowerButton() const { return lower_; }
    stage::ImageButton* backButton() const { return back_; }

private:
    static bool raceLocked();
    void buildButtons();
    void showLock();
    void onKey(stage::Key key);

    bool noticeOpen = false;
    stage::ImageButton* upper_ = nullptr;
    stage::ImageButton* lower_ = nullptr;
    stage::ImageButton* back_ = nullptr;
};
