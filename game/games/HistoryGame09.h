#pragma once

#include "level/HistoryGame.h"

#include <array>

namespace stage {
class BitmapLabel;
class Sprite;
} // namespace stage

// Level 9, clock stopping: each wave three clocks drop in, each counting down its own short time,
// over the phone, wallet and keys panels. Tapping a panel stops the clock above it; a clock
// stopped in its last second scores the more the closer it came to zero. A clock that reaches
// zero rings and the wave is lost, though points already earned in it stay.
class HistoryGame09 : public HistoryGame {
public:
    static constexpr std::array<int, 3> kPanelTags{11, 22, 33};
    static constexpr std::array<int, 3> kClockTags{7, 8, 9};
    static constexpr std::array<int, 3> kCountdownTags{111, 222, 333};
    static constexpr std::array<int, 3> kStoppedTags{1086, 1087, 1088};
    static constexpr int kTagGameBatch = 10086;
    static constexpr float kLastSecond = 60; // ticks: only a clock stopped within them scores

    static HistoryGame09* create() { return stage::make<HistoryGame09>(); }
    bool init() override;

    // Starts a wave: draws the three clocks' times and drops them in.
    void gamelevel(float wave);
    // A clock has arrived: its countdown shows and starts.
    void beginclock1(stage::Node* clock);
    void beginclock2(stage::Node* clock);
    void beginclock3(stage::Node* clock);
    void changeTime1(float dt);
    void changeTime2(float dt);
    void changeTime3(float dt);
    // A clock rang: the wave is lost.
    void losegame();
    // After the ringing: the next wave.
    void nextLevel(stage::Node* ringing);
    // A second after the third stop: the next wave.
    void nextLevel1(float dt);

    int getWave() const { return wave_; }
    // Clock 1..3: ticks left, and whether it was stopped (or rang) this wave.
    float getClockValue(int clock) const;
    void setClockValue(int clock, float ticks);
    bool isStopped(int clock) const;
    int getStoppedCount() const { return stoppedCount_; }
    int getPrecisionPoints() const { return points_; }

protected:
    int scoreCounter() const override { return points_; }
    void buildGame() override;
    void startGame() override { gamelevel(static_cast<float>(wave_)); }
    bool canPlay() const override { return isStarted() && !getFail(); }
    void touchBegan(stage::Touch* touch) override;

private:
    struct Clock {
        float value = 0;
        bool stopped = false;
        stage::Sprite* sprite = nullptr;
        stage::BitmapLabel* countdown = nullptr;
        stage::BitmapLabel* stoppedLabel = nullptr;
    };

    void drawValues();
    void dropClock(int c);
    void beginClock(int c, stage::Node* clock);
    void changeTime(int c);
    void stopClock(int c);
    void placeStoppedLabel(stage::BitmapLabel* label, float x);
    void stopUpdates();
    void clearClocks();
    long anchor(int c) const;
    void setAnchor(int c, long ms);

    int wave_ = 1;
    int stoppedCount_ = 0;
    int points_ = 0;
    std::array<Clock, 3> clocks_{};
    std::array<stage::Sprite*, 3> panels_{};
};
