#pragma once

#include "level/HistoryGame.h"

#include <string>

namespace stage {
class Layer;
class SpriteBatch;
} // namespace stage

class SWheadestSprite;

// Level 12, candy colour flip: a grid of candies of two kinds; a tap flips a candy to the other
// kind. A grid all of one kind (either) is done: a second back, its candies scored, and the next,
// mostly larger grid grows out of the centre at once. There are no wrong taps; only the clock.
class HistoryGame12 : public HistoryGame {
public:
    static constexpr int kTagWaveLayer = 23, kTagSplash = 101;
    static constexpr int kWaveLayerZ = 2, kSplashZ = 100, kBonusZ = 100;
    static constexpr int kSpacing = 90; // between neighbouring candies

    static HistoryGame12* create() { return stage::make<HistoryGame12>(); }
    bool init() override;

    // Builds a wave of `count` candies in `columns` x `rows`, never all of one kind.
    void gamelevel(int count, int columns, int rows);
    // The wave is done: a second back, its candies scored, and the next wave built.
    void nextLevel();
    // The splash of kind `kind`'s other colour (1.0: the candy became kind 2) over the candy.
    void coloueAction(float kind, stage::Node* candy);
    void removecolouea(stage::Node* splash);

    // The colour names ("red", "gray", "green", "purple") of kind 1 and 2 in the current wave.
    std::string colourOf(int kind) const;

    int getWave() const { return waveNum_; }
    int getCandyNum() const { return candyNum_; }
    int getKindOneNum() const { return kindOneNum_; }
    int getKindTwoNum() const { return kindTwoNum_; }
    int getCandyTotal() const { return candyTotal_; }
    int getColourPair() const { return colourPair_; }
    stage::SpriteBatch* getCandyBatch() const { return candyBatch_; }
    // Candy `index` of the current wave (0 is the lower left); null when there is none.
    SWheadestSprite* candy(int index) const;

protected:
    int scoreCounter() const override { return candyTotal_; }
    void startGame() override { gamelevel(4, 2, 2); }
    void touchBegan(stage::Touch* touch) override;

private:
    void flip(SWheadestSprite* candy);
    void buildNextWave();

    int waveNum_ = 1;
    int candyNum_ = 0;
    int kindOneNum_ = 0;
    int kindTwoNum_ = 0;
    int candyTotal_ = 0;
    int colourPair_ = 1;
    stage::Layer* waveLayer_ = nullptr;
    stage::SpriteBatch* candyBatch_ = nullptr;
};
