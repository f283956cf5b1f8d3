#pragma once

#include "level/HistoryGame.h"

#include <array>

class SWheadestSprite;

namespace stage {
class Layer;
class Sprite;
} // namespace stage

// Level 10, item check: three labels at the top name a phone, a wallet and keys, one per column,
// and each wave the three items drop into the middle row in some order. The player ticks the
// panel under every column whose item matches its label, with as many fingers as they like; a
// tick under a wrong column loses the wave. Every match ticked wins a point and a second. From
// the third wave on the labels change places too.
class HistoryGame10 : public HistoryGame {
public:
    static constexpr std::array<int, 3> kPanelTags{111, 222, 333};
    static constexpr std::array<int, 3> kLabelTags{11, 22, 33};
    static constexpr int kTagWaveLayer = 23, kTagVerdict = 1086, kTagGameBatch = 10086;
    // Items 1..3: phone, wallet, keys.
    static constexpr int kItems = 3;

    static HistoryGame10* create() { return stage::make<HistoryGame10>(); }
    bool init() override;

    // Deals a wave and drops it in.
    void gamelevel1(float dt);
    // The wave has dropped in: the panels take ticks.
    void movecanupdate();
    // 1 won, anything else lost.
    void judgeRight(float verdict);
    void nextLevel();

    int getWave() const { return wave_; }
    // Slots 1..3 (left to right) of item 1..3 and of its label.
    int getItemSlot(int item) const;
    int getLabelSlot(int item) const;
    int getMatchesNeeded() const { return needed_; }
    int getMatchesTicked() const { return ticked_; }
    int getWonWaves() const { return won_; }
    float getSlideTime() const { return slide_.value; }
    bool isMovable() const { return movable_; }
    // The item sprite of item 1..3 in the current wave; null between waves.
    stage::Sprite* itemSprite(int item) const;

protected:
    int scoreCounter() const override { return won_; }
    void buildGame() override;
    void startGame() override { gamelevel1(0); }
    bool canPlay() const override { return isStarted() && movable_; }
    void touchesBegan(const std::vector<stage::Touch*>& touches) override;

private:
    void dealSameLabels();
    void dealMovedLabels();
    void placeLabels();
    float labelY() const;
    void dropWave();
    // Ticks the column; false when it holds a wrong item.
    bool tick(int column);

    int wave_ = 1;
    std::array<int, kItems> itemSlot_{1, 2, 3};
    std::array<int, kItems> labelSlot_{1, 2, 3};
    std::array<bool, kItems> counted_{};
    int needed_ = 0;
    int ticked_ = 0;
    int won_ = 0;
    SlideTime slide_{1.0f, 0.01f, 0.3f};
    bool movable_ = false;

    std::array<stage::Sprite*, kItems> panels_{};
    std::array<SWheadestSprite*, kItems> labels_{};
    std::array<stage::Sprite*, kItems> items_{};
    stage::Layer* waveLayer_ = nullptr;
};
