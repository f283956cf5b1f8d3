#pragma once

#include "versus/VsMatch.h"

#include <optional>

namespace stage {
class BitmapLabel;
class Sprite;
} // namespace stage

// Tug of war: each player taps their own third of the screen (the upper or the lower), every tap
// pulls harder, and the rope runs towards the stronger side. A round is won by pulling the rope's
// centre into one's own quarter, or by having it on one's own half when the 10 seconds run out
// (the lower player takes a rope left exactly in the middle).
class VSHistoryGame2 : public VsMatch {
public:
    static constexpr int kTagRope = 11, kTagUpperFigure = 11, kTagLowerFigure = 22;
    static constexpr int kTagUpperSweat = 111, kTagLowerSweat = 222;
    static constexpr int kPullStep = 5, kPullMax = 50;
    static constexpr float kRoundTicks = 600;

    static VSHistoryGame2* create() { return stage::make<VSHistoryGame2>(); }
    static stage::Scene* scene();
    bool init() override;

    int getPullUp() const { return pullUp; }
    int getPullDown() const { return pullDown; }
    float getTimeLeft() const { return timeLeft; }
    stage::Node* rope() const { return getChildByTag(kTagRope); }

    // The per-frame round clock, against the wall clock.
    void countdownTime(float dt);
    void updayeSpeedVelUp(float dt);
    void updayeSpeedVelDown(float dt);

protected:
    void buildRound() override;
    void prepareNextRound() override;
    void startPlay() override;
    void stopPlay() override;
    void playersBegan(const std::vector<stage::Touch*>& touches) override;
    void playersEnded(const std::vector<stage::Touch*>& touches) override;
    void playerKey(Side side, bool pressed) override;
    void resumed(bool afterTimeOut) override;

private:
    void gameSceen();
    // The upper or the lower third the touch is in; none in the middle.
    std::optional<Side> thirdOf(const stage::Touch* touch) const;
    // One tap by a side (or none for the middle third), then the rope goes with both strengths.
    void pull(Side side);
    void release(Side side);
    void sendRope();
    void checkRope();
    void showTime();

    float timeLeft = kRoundTicks;
    long lastTick = 0; // wall-clock milliseconds; 0 until the clock first reads it
    int pullUp = 0;
    int pullDown = 0;
    stage::BitmapLabel* timeLabel_ = nullptr;
};
