#pragma once

#include "level/HistoryGame.h"

#include <vector>

class SWheadestSprite;

// Level 2, headphone sorting: a column of single earphone pieces, the front one at the bottom.
// The left and right buttons send the front piece off to its side; the wrong side makes it pop
// and blocks every touch, the pause button included, for a second. The first pieces share one
// design, later ones mix two and then all three, so the side is what must be read.
class HistoryGame03 : public HistoryGame {
public:
    static constexpr int kPieces = 300;
    static constexpr int kTagLeftButton = 3000, kTagRightButton = 3001;
    static constexpr int kTagBatch = 10086;
    // A piece's direction: which ear it is for.
    static constexpr int kLeft = 1, kRight = 2;

    static HistoryGame03* create() { return stage::make<HistoryGame03>(); }
    bool init() override;

    // Builds the column of pieces 1..300 (tags 1..300 in the game batch).
    void gamelevel1();
    // The column below piece k closes up: piece k + 1 comes to the front.
    void headestRundown(int k);
    // The second of blocked input after a wrong answer is over.
    void setWrong(float dt);

    int getHandled() const { return handled_; }
    int getSorted() const { return sorted_; }
    bool isBlocked() const { return blocked_; }
    // The piece waiting to be judged; null before the column is built and once it is used up.
    SWheadestSprite* getFront() const { return front_; }

protected:
    int scoreCounter() const override { return sorted_; }
    void buildGame() override;
    void startGame() override { gamelevel1(); }
    bool canPlay() const override { return HistoryGame::canPlay() && !blocked_; }
    void touchBegan(stage::Touch* touch) override;

private:
    // Which button the touch is on: kLeft, kRight or 0.
    int buttonAt(const stage::Touch* touch) const;
    void sortFront(int side);
    void popFront();
    // The ten pieces from the front back get smaller, as if further away.
    void scaleColumn();
    // Shows the pieces that rest low enough to be seen once the column has closed up; those further
    // up stay hidden, so that a frame does not walk the whole column to draw a dozen of it.
    void showPiecesInReach();
    SWheadestSprite* piece(int i) const;

    int handled_ = 0;
    float columnBase_ = 0; // where the front piece rests
    bool blocked_ = false;
    int sorted_ = 0;
    SWheadestSprite* front_ = nullptr;
    stage::Node* leftButton_ = nullptr;
    stage::Node* rightButton_ = nullptr;
    // Piece i at index i - 1; a piece is let go (null) when it flies off. The batch owns them.
    std::vector<SWheadestSprite*> pieces_;
};
