#pragma once

#include "level/HistoryGame.h"

class SWheadestSprite;

// Level 17, fruit column: a column of 150 fruits of six kinds stands in the middle, the lowest one
// at the bottom, with six fruit buttons below. The button of the lowest fruit's kind sends it off
// to the upper right and the column drops by one place; a wrong button makes the fruit jolt and
// locks the buttons for a second. The column is not refilled: once it is used up the buttons rest.
class HistoryGame17 : public HistoryGame {
public:
    static constexpr int kFruits = 150, kKinds = 6;
    static constexpr int kTagBatch = 10086, kTagPause = 119;
    // The button of kind k (1..6) has tag kTagFirstButton + k - 1.
    static constexpr int kTagFirstButton = 1110;
    // The fruit with tag i stands at y = kSpacing * i + kBaseY until the ones below it are sorted.
    static constexpr float kSpacing = 150, kBaseY = 250;

    static HistoryGame17* create() { return stage::make<HistoryGame17>(); }
    bool init() override;

    // Builds the column of fruits 1..150 (tags 1..150 in the fruit batch).
    void gamelevel1(float dt);
    // The fruits above `index` drop by one place.
    void headestRundown(int index);
    // A sorted fruit at the end of its flight.
    void removeheadest(stage::Node* fruit);
    // The second of locked buttons after a wrong one is over.
    void setWrong(float dt);

    int getSortedNum() const { return sortedNum_; }
    int getCurrentIndex() const { return currentIndex_; }
    bool isWrongLock() const { return wrongLock_; }
    // The lowest fruit still in the column; null before it is built and once it is used up.
    SWheadestSprite* lowestFruit() const;

protected:
    int scoreCounter() const override { return sortedNum_; }
    void buildGame() override;
    void startGame() override { gamelevel1(0); }
    bool canPlay() const override { return HistoryGame::canPlay() && !wrongLock_; }
    void touchBegan(stage::Touch* touch) override;

private:
    // The kind (1..6) of the button under the touch, or 0.
    int buttonAt(const stage::Touch* touch) const;
    void sortLowest(SWheadestSprite* fruit);
    void joltLowest(SWheadestSprite* fruit);

    int sortedNum_ = 0;
    int currentIndex_ = 0;
    bool wrongLock_ = false;
    bool built_ = false;
};
