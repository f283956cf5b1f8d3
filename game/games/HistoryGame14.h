#pragma once

#include "level/HistoryGame.h"

#include <array>

namespace stage {
class Layer;
class SpriteBatch;
class TextLabel;
} // namespace stage

// Level 14, app badge clearing: four sad app icons slide in, each with a badge of notices; every
// tap takes one notice off, an icon at zero turns happy and scores, and one tap more deletes it
// and takes the point back. Four cleared icons give a second and bring the next four, sliding in
// faster each time. Several fingers count at once.
class HistoryGame14 : public HistoryGame {
public:
    static constexpr int kIcons = 4;
    static constexpr int kTagWaveLayer = 23;
    static constexpr std::array<int, kIcons> kIconTags{10, 11, 12, 13};
    static constexpr std::array<int, kIcons> kBadgeTags{100, 101, 102, 103};
    static constexpr std::array<int, kIcons> kMarkTags{200, 201, 202, 203};
    // The labels stand on the wave layer, so their tags may repeat the batch's.
    static constexpr std::array<int, kIcons> kLabelTags{77, 88, 99, 100};
    static constexpr std::array<int, kIcons> kLabelZ{2, 2, 3, 4};
    static constexpr int kWrongZ = 100, kMarkZ = 1, kSignZ = 100;

    static HistoryGame14* create() { return stage::make<HistoryGame14>(); }
    bool init() override;

    // Builds a wave of four icons off the right edge and slides it in.
    void gamelevel1(float dt);
    // The wave has slid in: taps count from now on.
    void movecanupdate();
    // All four icons are cleared: the next wave slides in faster, the second-back sign rises.
    void judgeRight(float dt);
    void waitnextLevel(float dt);
    // A second back, and the next wave.
    void nextLevel();

    int getWave() const { return waveNum_; }
    int getClearedNum() const { return clearedNum_; }
    int getClearedTotal() const { return clearedTotal_; }
    // Notices left on icon 1..4.
    int getBadge(int icon) const;
    float getSlideTime() const { return slideTime_.value; }
    bool isArrived() const { return arrived_; }
    stage::SpriteBatch* iconBatch() const { return iconBatch_; }
    stage::Layer* waveLayer() const { return waveLayer_; }
    // Icon 1..4's sprite, badge, delete mark and notice label in the current wave; null when gone.
    stage::Node* icon(int icon) const { return piece(kIconTags, icon); }
    stage::Node* badge(int icon) const { return piece(kBadgeTags, icon); }
    stage::Node* mark(int icon) const { return piece(kMarkTags, icon); }
    stage::TextLabel* label(int icon) const;

protected:
    int scoreCounter() const override { return clearedTotal_; }
    void startGame() override { gamelevel1(0); }
    bool canPlay() const override { return isStarted() && arrived_; }
    void touchesBegan(const std::vector<stage::Touch*>& touches) override;

private:
    stage::Node* piece(const std::array<int, kIcons>& tags, int icon) const;
    void buildIcon(int k);
    void tapIcon(int k);
    void clearIcon(int k);
    void deleteIcon(int k);
    int noticeRange() const;

    int clearedNum_ = 0;
    std::array<int, kIcons> badgeNum_{};
    int waveNum_ = 1;
    SlideTime slideTime_{1.0f, 0.1f, 0.3f};
    int clearedTotal_ = 0;
    bool arrived_ = false;
    stage::SpriteBatch* iconBatch_ = nullptr;
    stage::Layer* waveLayer_ = nullptr;
};
