#pragma once

#include "level/HistoryGame.h"

namespace stage {
class Layer;
class SpriteBatch;
} // namespace stage

// Level 8, star filling: a numbered grid of badges slides in, each already holding up to two small
// stars. A tap adds a star, a tap on a full badge (three stars) wipes it. When every badge is full
// the grid scores one point per badge, gives a second back and a bigger grid slides in, a little
// faster each time. Several fingers may tap at once.
class HistoryGame08 : public HistoryGame {
public:
    static constexpr int kTagWaveLayer = 23;
    static constexpr int kFull = 3;                // stars on a full badge
    static constexpr float kPitch = 110;           // badges lie this far apart
    static constexpr int kBadgeZ = 1, kLabelZ = 2; // in the grid's layer

    static HistoryGame08* create() { return stage::make<HistoryGame08>(); }
    bool init() override;

    // Builds a grid of `count` badges, `columns` wide and `rows` high, and slides it in.
    void gamelevel(int count, int columns, int rows);
    // The grid has slid in: its badges take taps.
    void movecanupdate();
    // The grid is full: the next one slides in faster, and a second comes back.
    void judgeRight(float);
    // The rising second has gone: on to the next grid.
    void deleteaddtimenum();
    void nextLevel();

    int getWave() const { return wave_; }
    int getBadgeCount() const { return badgeCount_; }
    int getFullTarget() const { return fullTarget_; }
    int getFullBadges() const { return fullBadges_; }
    int getBadgeTotal() const { return badgeTotal_; }
    float getSlideTime() const { return slide_.value; }
    bool isMovable() const { return movable_; }
    // The badges of the grid on screen carry their index as tag; their stars are their children.
    stage::SpriteBatch* badgeBatch() const { return badgeBatch_; }
    stage::Node* badge(int index) const;
    // The stars on a badge (0 for no such badge).
    int starsOn(int index) const;

protected:
    int scoreCounter() const override { return badgeTotal_; }
    void startGame() override { gamelevel(3, 3, 1); }
    bool canPlay() const override { return isStarted() && movable_; }
    void touchesBegan(const std::vector<stage::Touch*>& touches) override;

private:
    void placeBadge(int index, int columns, int rows, const std::string& frame);
    // 1, or less where a grid of this many rows would reach into the display at the top.
    float fitScale(int rows) const;
    void tapBadge(stage::Node* badge);
    static void addStar(stage::Node* badge);

    int wave_ = 1;
    int badgeCount_ = 0;
    int fullTarget_ = 0;
    int fullBadges_ = 0;
    int badgeTotal_ = 0;
    SlideTime slide_{1.0f, 0.05f, 0.3f};
    bool movable_ = false;
    stage::Layer* waveLayer_ = nullptr;
    stage::SpriteBatch* badgeBatch_ = nullptr;
};
