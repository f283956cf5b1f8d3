#pragma once

#include "stage/base/Ref.h"
#include "stage/scene/Scene.h"

namespace stage {
class BitmapLabel;
class ColorLayer;
class ImageButton;
} // namespace stage
class HistoryGame;

// The offer to play on when a mini-game's clock runs out: after a time-out banner the player may
// watch a rewarded advertisement (once per play) or spend a time prop for five more seconds, which
// start after a three-two-one countdown. Closing it, or having no continue left, opens the results.
// The mini-game stays paused meanwhile; the dialog removes itself when it ends.
class GameshoufeiLayer : public stage::Layer {
public:
    // The mini-game that timed out, its score, its level number and its crown target (handed on
    // to the results unchanged).
    static GameshoufeiLayer* create(HistoryGame* game, int finalScore, int levelId, int target) {
        return stage::make<GameshoufeiLayer>(game, finalScore, levelId, target);
    }
    using stage::Layer::init;
    bool init(HistoryGame* game, int finalScore, int levelId, int target);

    // The factory the screen table hands out; null (logged) when the layer is not a mini-game.
    static stage::Node* createFor(stage::Node* game, int finalScore, int levelId, int target);

    // The popup's buttons.
    void freeContinue();
    void propContinue();
    void closeDialog();

private:
    void buildPopup(stage::ColorLayer* shade);
    stage::ImageButton* pulsing(stage::ImageButton* button);
    void bannerDone(stage::Node* banner);
    void checkAdvertisement(float);
    void showNoProps();
    void closeNoProps();
    void startCountdown();
    void showDigit(size_t index);
    void resumeGame();
    void toResults();

    stage::RefPtr<HistoryGame> game_;
    int finalScore_ = 0, levelId_ = 0, target_ = 0;
    bool adOffered_ = false;
    bool continuing_ = false;
    stage::ColorLayer* shade_ = nullptr;
    stage::BitmapLabel* propLabel_ = nullptr;
    stage::RefPtr<stage::Node> countdownLayer_;
};
