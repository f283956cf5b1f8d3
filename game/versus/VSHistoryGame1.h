#pragma once

#include "versus/VsMatch.h"

#include <array>

namespace stage {
class Node;
} // namespace stage

// Paper-roll race: each player flicks the paper strip of their own roll (the upper player to the
// right, the lower player to the left). The flick's speed keeps the paper running off the roll,
// slowing by friction, while the roll shrinks and its counter of metres goes from 35 to 0; the
// first roll used up wins the round.
class VSHistoryGame1 : public VsMatch {
public:
    static constexpr int kTagUpperRoll = 1, kTagUpperPaper = 2, kTagUpperPaperBg = 3;
    static constexpr int kTagLowerRoll = 4, kTagLowerPaper = 5, kTagLowerPaperBg = 6;
    static constexpr int kTagUpperClip = 55, kTagLowerClip = 66;
    static constexpr int kTagUpperM = 201, kTagUpperCount = 202, kTagLowerM = 203, kTagLowerCount = 204;
    static constexpr float kMaxSpeed = 1000, kStopSpeed = 200, kEmptyScale = 0.35f;
    static constexpr float kMinFlick = 10, kKeyFlickSpeed = 900;

    // One player's roll, reset every round.
    struct Roll {
        float rollScale = 1;
        double flickTime = 0;
        float speed = 0; // positive for the upper player, negative for the lower
        float unrolled = 0;
        float step = 0;
        stage::Vec2 start, last;
        bool touched = false; // a touch began on this strip since its last flick ended
        double used = 0;      // speed-frames run off so far; the roll's scale follows from it
    };

    static VSHistoryGame1* create() { return stage::make<VSHistoryGame1>(); }
    static stage::Scene* scene();
    bool init() override;

    const Roll& roll(Side side) const { return rolls_[index(side)]; }
    bool isSwiping() const { return swiping; }
    // Holds a roll's speed (tests of the per-frame run).
    void setSpeed(Side side, float speed) { rolls_[index(side)].speed = speed; }
    stage::Node* strip(Side side) const { return strips_[index(side)]; }

    void updateUp(float dt);
    void updateDown(float dt);

protected:
    void buildRound() override;
    void prepareNextRound() override;
    void startPlay() override;
    void stopPlay() override;
    void playersBegan(const std::vector<stage::Touch*>& touches) override;
    void playersMoved(const std::vector<stage::Touch*>& touches) override;
    void playersEnded(const std::vector<stage::Touch*>& touches) override;
    void playerKey(Side side, bool pressed) override;

private:
    static int index(Side side) { return side == Side::Upper ? 0 : 1; }
    void gameSceen();
    void buildSide(Side side);
    void buildStrip(Side side, stage::Node* paper);
    void update(Side side, float dt);
    // Which player's paper the touch is on, if any.
    bool onPaper(Side side, const stage::Touch* touch) const;
    void flick(Side side, float x);

    bool swiping = true;
    std::array<Roll, 2> rolls_{};
    std::array<stage::Node*, 2> strips_{};
};
