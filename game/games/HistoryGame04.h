#pragma once

#include "level/HistoryGame.h"

#include "stage/base/Ref.h"

#include <vector>

namespace stage {
class BitmapLabel;
class Sprite;
} // namespace stage

// Level 3, balance walk: a figure walks down a street, forever tipping away from upright; the two
// buttons nudge it back. Every second on the feet is a metre. Alarm clocks falling near the sides
// give three seconds when they touch the head; the rubbish behind them knocks the figure over, as
// does a lean of 45 degrees. After three seconds on the ground the walk starts again.
class HistoryGame04 : public HistoryGame {
public:
    static constexpr int kTagLeftButton = 11, kTagRightButton = 22;
    static constexpr int kTagBody = 10086, kTagHead = 10087, kTagWord = 10088, kTagFallen = 10089;
    static constexpr int kTagMetreLabel = 10099;
    static constexpr int kTagClock = 123, kTagRubbish = 321;

    static HistoryGame04* create() { return stage::make<HistoryGame04>(); }
    bool init() override;

    // The walk (re)starts upright, tipping one degree to a random side.
    void gamelevel1(float dt);
    // The houses and road lines already on the way when the walk first starts.
    void beginaction(float dt);
    void setPersonRotation(float dt);
    void updatescoreNum(float dt);
    void updateHouse(float dt);
    void updateline(float dt);
    void downClock(float dt);
    void downRubbish(float dt);
    void clocktime();
    void headGoodsDete(float dt);
    void personFall();
    void judgeRight();
    void nextLevel();
    // Freeze or thaw the moving houses and lines.
    void pauseaction();
    void resumeaction();
    void releaseArr() override;

    void deleteside(stage::Node* node);
    void deleteHouse(stage::Node* node);
    void deleteline(stage::Node* node);
    void deletegoods1(stage::Node* node);
    void deletegoods(stage::Node* node);
    void removegoods(stage::Node* node);

    float getAngle() const { return angle_; }
    float getSpeed() const { return speed_; }
    int getMetres() const { return metres_; }
    int getClocksDropped() const { return clocksDropped_; }
    const Retained<stage::Node>& getScenery() const { return scenery_; }
    const Retained<stage::Node>& getGoods() const { return goods_; }

protected:
    int scoreCounter() const override { return metres_; }
    void buildGame() override;
    void startGame() override;
    bool canPlay() const override { return isStarted() && !getFail(); }
    void touchBegan(stage::Touch* touch) override;
    void resumed(bool afterTimeOut) override;

private:
    void buildStreet();
    void buildMetreLabels();
    void placeHead();
    void setFace(bool smile);
    // A scenery node that shrinks to `scale` while it moves to `to`, then leaves.
    void sendScenery(stage::Sprite* node, int z, float seconds, float scale, stage::Vec2 to,
                     void (HistoryGame04::*done)(stage::Node*));
    stage::Sprite* dropGoods(const char* frame, int tag);
    void catchGoods(stage::Node* goods);
    void leave(Retained<stage::Node>& list, stage::Node* node);

    float angle_ = 0, speed_ = 0;
    bool smile_ = false, shock_ = false;
    int headBase_ = 0;
    float headDistance_ = 0;
    int metres_ = 0;
    int clocksDropped_ = 0, dropX_ = 0;
    int houseFrames_ = 58, lineFrames_ = 70;
    Retained<stage::Node> scenery_;
    Retained<stage::Node> goods_;

    stage::Sprite* body_ = nullptr;
    stage::Sprite* head_ = nullptr;
    stage::Sprite* fallen_ = nullptr;
    stage::Sprite* word_ = nullptr;
    stage::BitmapLabel* metreLabel_ = nullptr;
};
