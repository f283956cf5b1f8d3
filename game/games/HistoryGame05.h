#pragma once

#include "level/HistoryGame.h"

#include <array>
#include <string>

namespace stage {
class Sprite;
class SpriteBatch;
} // namespace stage

// Level 4, pencil trimming: three pencils (green, red, yellow) of different lengths stand over
// three buttons, and each press trims one segment off its pencil. All three equally long for half
// a second levels the set (a point and a second back); a pencil trimmed to nothing loses it.
class HistoryGame05 : public HistoryGame {
public:
    static constexpr std::array<int, 3> kButtonTags{11, 22, 33};
    static constexpr std::array<int, 3> kColumnTags{23, 24, 25};
    static constexpr int kTagColumnBatch = 1;
    static constexpr int kTagGameBatch = 8888;
    static constexpr int kMaxLength = 5;

    static HistoryGame05* create() { return stage::make<HistoryGame05>(); }
    bool init() override;

    // A new set of pencils rises.
    void gamelevel1(float dt);
    // Draws the length of one column (colour 1 green, 2 red, 3 yellow), stacks its segments on
    // the base and raises the column.
    void setPencilPosition(stage::Sprite* base, stage::Node* column, const std::string& body,
                           const std::string& head, int colour, stage::SpriteBatch* batch);
    void movecanupdate();
    // The lengths stayed equal for half a second.
    void timelapse(float dt);
    // 1 levelled, anything else lost.
    void judgeRight(float verdict);
    void nextLevel();
    void updatepencileffect(stage::Node* effect);

    // Segments still standing in column 1..3.
    int getLength(int colour) const;
    int getLevelled() const { return levelled_; }
    bool isMovable() const { return movable_; }
    // The batch holding column 1..3's base and segments; null between sets.
    stage::SpriteBatch* columnBatch(int colour) const;

protected:
    int scoreCounter() const override { return levelled_; }
    void buildGame() override;
    void startGame() override { gamelevel1(0); }
    bool canPlay() const override { return isStarted() && movable_; }
    void touchBegan(stage::Touch* touch) override;

private:
    void buildColumn(int colour);
    void press(int colour);
    void trim(int colour);
    bool levelled() const;

    std::array<int, 3> lengths_{};
    bool movable_ = false;
    int levelled_ = 0;
    float riseTime_ = 0.5f;
    std::array<stage::Sprite*, 3> buttons_{};
};
