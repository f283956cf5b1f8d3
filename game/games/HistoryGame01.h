#pragma once

#include "level/HistoryGame.h"

#include <array>

namespace stage {
class Sprite;
}

// Level 1, hand washing: three basins under three taps, water running from one tap at a time.
// Tapping the basin under the running tap washes (one point); any other basin is a miss.
class HistoryGame01 : public HistoryGame {
public:
    static constexpr int kTagWater = 1086;
    static constexpr std::array<int, 3> kPanelTags{11, 22, 33};

    static HistoryGame01* create() { return stage::make<HistoryGame01>(); }
    bool init() override;

    // The water jumps to a random tap and the next jump is drawn.
    void gamelevel();
    void updatetime(float dt);

    int getWashes() const { return washes_; }
    // The column (1..3) whose tap runs.
    int getRunningColumn() const;

protected:
    int scoreCounter() const override { return washes_; }
    void buildGame() override;
    void startGame() override { gamelevel(); }
    void touchBegan(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;

private:
    float columnCentre(int column) const;
    float washLine() const;
    int takenColumn(const stage::Touch* touch) const;
    void wash(int column);
    void showHand(float x);
    void floatUp(const char* frame, float x, int z);

    float basinY_ = 0;
    int washes_ = 0;
    std::array<bool, 3> running_{true, false, false};
    std::array<bool, 3> open_{true, true, true};
    std::array<stage::Sprite*, 3> panels_{};
    stage::Sprite* water_ = nullptr;
};
