#pragma once

#include "state/SaveSlots.h"
#include "ui/Screens.h"

#include "stage/base/Ref.h"
#include "stage/scene/Scene.h"

#include <string>

namespace stage {
class BitmapLabel;
class Sprite;
class SpriteBatch;
struct Touch;
} // namespace stage
class HistoryGame;

// The end of a single-player level. It records what the play reached at once, then counts the
// score up, shows the best score, the stars and the crown one by one, celebrates a new best, and
// slides in its buttons: retry (the level intro), next (the course pager, once by way of a rating
// prompt) and close. The second crown ever earned brings a notice that leads to two-player mode.
// The finished mini-game stays paused beneath until the scene is replaced.
class GameLayer : public stage::Layer, public SlotWriter {
public:
    // What the layer shows and records: the play of level L (1..18) with its final score.
    static GameLayer* create(HistoryGame* game, int score, int level, int target) {
        return stage::make<GameLayer>(game, score, level, target);
    }
    using stage::Layer::init;
    bool init(HistoryGame* game, int score, int level, int target);

    // Progress, recorded when built: stars, unlock, crown, best score and the play count. The
    // best score shows (and a new one is celebrated) when the count-up ends.
    void recordGameStar();
    void getHistoryNum();
    void getHistoryScore();

    // Presentation, in the order it runs.
    void updategamenum(float);
    void updatestar(float);
    void updatemenulayer();
    void gamefalse();
    void setbegin();
    void updateishighest();
    void starAction(float);
    void historyScoreAction();
    void historyChange();
    void gameDateing();

    // Ways out and the notices.
    void choseLevel();
    void showPinglun();
    void goToPinglun();
    void updatepromptVs();
    void promptVsSure();
    void promptVsClear();

    int getShownScore() const { return shownScore_; }
    int getShownBest() const { return shownBest_; }
    bool isNewBest() const { return newBest_; }
    bool areButtonsActive() const { return buttonsActive_; }

private:
    void buildSuccessPanel(stage::Node* shade);
    void buildFailureFrame(stage::Node* shade);
    stage::Node* makeButtonLayer(int z);
    void addButton(const std::string& frame, int tag, float y);
    void showIcon();
    void finishStars();
    void fireBurst(bool fromLeft);
    std::string starLabel() const;

    bool onTouchBegan(stage::Touch* touch);
    void onTouchEnded(stage::Touch* touch);
    void onKey(bool menuKey);
    void retry();
    void next();
    // Unloads the level's sheets, lets the game drop its arrays and leaves for the pager.
    bool leaveToPager();
    // Replaces the scene; when the screen is not part of this build the buttons stay usable.
    bool leaveTo(Screen screen);

    stage::RefPtr<HistoryGame> game_;
    int level_ = 0, score_ = 0, target_ = 0;
    int stars_ = 0, crown_ = 0, unlockedBefore_ = 0;
    int shownScore_ = 0, shownBest_ = 0, iconsShown_ = 0, burstCount_ = 0;
    int numberSoundId_ = 0, previousBest_ = 0;
    bool bestRecorded_ = false;
    bool buttonsShown_ = false, newBest_ = false, noPopup_ = true, buttonsActive_ = false;
    stage::Sprite* panel_ = nullptr;
    stage::SpriteBatch* hudBatch_ = nullptr;
    stage::SpriteBatch* secondBatch_ = nullptr;
    stage::Node* buttonLayer_ = nullptr;
    stage::BitmapLabel* scoreLabel_ = nullptr;
    stage::BitmapLabel* bestLabel_ = nullptr;
    stage::RefPtr<stage::Node> pressed_;
};
