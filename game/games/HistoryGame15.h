#pragma once

#include "level/HistoryGame.h"

namespace stage {
class Layer;
class Sprite;
class SpriteBatch;
} // namespace stage

// Level 15, stair climbing: a boy stands at the foot of a staircase of 1 to 13 steps ending in a
// landing with a door. Left and right foot buttons, pressed in turn, walk him up one step a press.
// On the last step he opens the door half a second later (the steps score and a second is added);
// one press too many and he bumps into it. Either way a new staircase is drawn. Every finger of a
// touch event counts, so left and right together are two steps.
class HistoryGame15 : public HistoryGame {
public:
    static constexpr int kTagWaveLayer = 23, kTagBackground = 10086, kTagFloor = 10085, kTagBoy = 1086;
    static constexpr int kTagLeftButton = 11, kTagRightButton = 22;
    // Steps are tagged 1..stepNum in the stair batch (the last is the landing), the door stepNum + 1.
    static constexpr int kMostSteps = 13;

    static HistoryGame15* create() { return stage::make<HistoryGame15>(); }
    bool init() override;

    // Builds a new staircase (the wave number does not choose it).
    void gamelevel(float wave);
    // Half a second after the last step: the boy opens the door.
    void boyFall(float dt);
    // 1: the door is open (won); 2: the boy bumped into it (lost).
    void judgeRight(int verdict);
    void waitnextLevel(float dt);
    void nextLevel();

    int getWave() const { return waveNum_; }
    int getStepNum() const { return stepNum_; }
    int getPressNum() const { return pressNum_; }
    int getStepTotal() const { return stepTotal_; }
    bool isFinished() const { return finished_; }
    bool isLeftAllowed() const { return leftAllowed_; }
    bool isRightAllowed() const { return rightAllowed_; }
    stage::SpriteBatch* getStairBatch() const { return stairBatch_; }

protected:
    int scoreCounter() const override { return stepTotal_; }
    void buildGame() override;
    void startGame() override { gamelevel(static_cast<float>(waveNum_)); }
    bool canPlay() const override { return isStarted() && !finished_; }
    void touchesBegan(const std::vector<stage::Touch*>& touches) override;

private:
    void buildStairs();
    // Takes a press of `pressed` if it is its turn; whether it was taken.
    bool press(stage::Touch* touch, stage::Sprite* pressed, stage::Sprite* other, bool& allowed,
               bool& otherAllowed);
    void step();
    void bump();
    // Where the boy stands in the stair batch after `steps` steps.
    stage::Vec2 boyStand(int steps) const;

    int waveNum_ = 1;
    int stepNum_ = 0;
    int pressNum_ = 0;
    bool leftAllowed_ = true, rightAllowed_ = true;
    bool finished_ = false;
    int stepTotal_ = 0;

    stage::Sprite* background_ = nullptr;
    stage::Sprite* leftButton_ = nullptr;
    stage::Sprite* rightButton_ = nullptr;
    stage::Layer* waveLayer_ = nullptr;
    stage::SpriteBatch* stairBatch_ = nullptr;
    stage::Sprite* boy_ = nullptr;
    stage::Vec2 boyStart_;
};
