#pragma once

#include "level/HistoryGame.h"

namespace stage {
class Layer;
class SpriteBatch;
} // namespace stage

class SWheadestSprite;

// Level 13, bubble popping: a grid of bubbles over their burst pictures; each tap takes one layer
// off a bubble and a bubble with none left bursts and scores at once. Clearing the grid gives a
// second back and brings a larger grid, later ones with bubbles of two and three layers.
class HistoryGame13 : public HistoryGame {
public:
    static constexpr int kTagWaveLayer = 23, kTagBubbleBatch = 10086;
    static constexpr int kMaxLayers = 3;

    // The grid of a wave and how many layers its bubbles may have.
    struct WaveLayout {
        int count, columns, rows, maxLayers;
    };
    static WaveLayout layoutOf(int wave);

    static HistoryGame13* create() { return stage::make<HistoryGame13>(); }
    bool init() override;

    // Builds a wave of `count` bubbles in a grid of columns x rows, index 0 at the upper left.
    void gamelevel(int count, int columns, int rows);
    // Removes the cleared wave and builds the next one.
    void nextLevel();
    // The one-second sign has faded: play goes on with the next wave.
    void deleteaddtimenum(stage::Node* sign);

    int getWave() const { return waveNum_; }
    int getBubbleNum() const { return bubbleNum_; }
    int getBurstNum() const { return burstNum_; }
    int getBurstTotal() const { return burstTotal_; }
    bool isTouchFree() const { return touchFree_; }
    // Whether taps count now: after the go sign and outside a cleared wave's pause.
    bool isTaking() const { return canPlay(); }
    stage::SpriteBatch* bubbleBatch() const { return bubbleBatch_; }
    // The bubble with this index in the current wave; null when there is none.
    SWheadestSprite* bubble(int index) const;
    // How much the grid is shrunk so that it fits between the foot of the screen and the display.
    float gridScale() const { return gridScale_; }

protected:
    int scoreCounter() const override { return burstTotal_; }
    void startGame() override;
    bool canPlay() const override { return isStarted() && !clearing_; }
    void touchBegan(stage::Touch* touch) override;
    void touchEnded(stage::Touch*) override { touchFree_ = true; }
    void resumed(bool afterTimeOut) override;

private:
    void tapBubble(SWheadestSprite* bubble);
    void waveCleared();
    float fitScale(int columns, int rows) const;

    int waveNum_ = 1;
    int bubbleNum_ = 0;
    int burstNum_ = 0;
    int burstTotal_ = 0;
    bool touchFree_ = true;
    bool clearing_ = false;
    float gridScale_ = 1.0f;
    stage::Layer* waveLayer_ = nullptr;
    stage::SpriteBatch* bubbleBatch_ = nullptr;
};
