#pragma once

#include "level/HistoryGame.h"
#include "state/SaveSlots.h"

namespace stage {
class BitmapLabel;
class Scene;
class SpriteBatch;
struct Touch;
} // namespace stage

// The level intro: the picture of the mini-game that follows slides in from the top above the
// level's best score and the number of time props; play starts the mini-game of the class number
// the map (or a retry) stored in the model, back returns to the course pager.
class HistoryGame00 : public HistoryGame {
public:
    static HistoryGame00* create() { return stage::make<HistoryGame00>(); }
    // The intro as the only child of a new scene.
    static stage::Scene* scene();
    ~HistoryGame00() override;
    bool init() override;

    void gameintroduce();
    void showstart();
    void getHistoryScore();
    void updatepropNum(float);

    int getClassNumber() const { return classNumber_; }

protected:
    // The intro plays nothing.
    int scoreCounter() const override { return 0; }

private:
    bool onTouchBegan(stage::Touch* touch);
    void onTouchEnded(stage::Touch* touch);
    void play();
    void back();

    int classNumber_ = 0;
    int propCount_ = 0;
    int bestScore_ = 0;
    bool buttonsEnabled_ = true;
    bool levelSheetComing_ = false; // its page decoding ahead of play
    stage::SpriteBatch* pictureBatch_ = nullptr;
    stage::SpriteBatch* menuBatch_ = nullptr;
    stage::SpriteBatch* secondBatch_ = nullptr;
    stage::BitmapLabel* propLabel_ = nullptr;
    stage::RefPtr<stage::Node> pressed_;
};
