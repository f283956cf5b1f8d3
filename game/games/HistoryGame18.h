#pragma once

#include "level/HistoryGame.h"
#include "level/SWheadestSprite.h"

// Level 18, fruit pairs: a board of fruits of two kinds; two fruits of the same kind touched within
// a quarter second of each other go together. An empty board gives a second back and the next of a
// cycle of seven boards grows out of the screen's centre at once. The score counts the fruits of
// every cleared board.
class HistoryGame18 : public HistoryGame {
public:
    static constexpr int kWaves = 7;
    static constexpr int kTagWaveLayer = 23, kTagBatch = 10086;
    // The gap layout scans twelve places and fills ten of them.
    static constexpr int kGapSlots = 12, kGapFruits = 10;

    static HistoryGame18* create() { return stage::make<HistoryGame18>(); }
    bool init() override;

    // A board of `count` fruits in `columns` x `rows`, index 0 at the upper left.
    void gamelevelall(int count, int columns, int rows);
    // The board of waves 5 and 6: four columns by three rows without the middle row's ends.
    void gamelevel6();
    // The cleared board goes and the next one of the cycle comes.
    void nextLevel();
    // The pick is forgotten: run once, a quarter second after it began.
    void updatebtnum(float dt);
    void removefruitaction(stage::Node* effect);
    void releaseArr() override;

    int getWaveNum() const { return waveNum_; }
    int getSlotNum() const { return slotNum_; }
    int getFruitNum() const { return fruitNum_; }
    int getRemovedNum() const { return removedNum_; }
    int getFruitTotal() const { return fruitTotal_; }
    int getPickNum() const { return pickNum_; }
    size_t getPickListSize() const { return pickList_.size(); }
    // What the board grows to: 1, or less where the view is too short for the tallest boards.
    float getBoardScale() const { return boardScale_; }

protected:
    int scoreCounter() const override { return fruitTotal_; }
    void startGame() override { buildWave(); }
    void touchesBegan(const std::vector<stage::Touch*>& touches) override;

private:
    void buildWave();
    // Clears the wave's counts, puts up a fresh wave layer with its batch and draws the pair.
    void newBoard(int fruits);
    void addFruit(int index, stage::Vec2 at);
    void growBoard();
    SWheadestSprite* fruitAt(const stage::Touch* touch) const;
    void pick(SWheadestSprite* fruit);
    void removePair();
    void clearPick();
    void waveCleared();

    int waveNum_ = 1;
    int slotNum_ = 0, fruitNum_ = 0, removedNum_ = 0, fruitTotal_ = 0;
    int pickNum_ = 0;
    bool pickedKindOne_ = false, pickedKindTwo_ = false;
    int lastPickTag_ = -1;
    Retained<SWheadestSprite> pickList_;

    // The board being built: its pair of fruit pictures and which kind the special places get.
    int pair_ = 0, specialKind_ = 1;
    float boardScale_ = 1;
    stage::SpriteBatch* fruitBatch_ = nullptr;
};
