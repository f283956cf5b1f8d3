/*
 * Tests the race in which each player flicks a strip of paper to unroll it, the upper player to
 * the right with positive speed and the lower to the left with negative speed. Touches and keys go
 * in through the harness, and the results are read back from each side's roll: its speed, its
 * scale, which shrinks from 1 to 0.35, and the count label, which falls from 35 to 0. Many
 * expected values come from the frame step of 1/60 s and a friction of 59/60 a frame, so the
 * number of frames a helper runs matters.
 */
#include "versus/VersusFixture.h"

#include "versus/VSHistoryGame1.h"

#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {

class PaperRaceTest : public VersusFixture {
protected:
    VSHistoryGame1* open() {
        VSHistoryGame1* game = startMatch<VSHistoryGame1>(kRace);
        untilOpen(game);
        return game;
    }
    Node* paper(const VSHistoryGame1* game, Side side) const {
        return game->getChildByTag(side == Side::Upper ? VSHistoryGame1::kTagUpperPaper
                                                       : VSHistoryGame1::kTagLowerPaper);
    }
    // A point on the player's paper, `dx` from its middle.
    Vec2 onPaper(const VSHistoryGame1* game, Side side, float dx = 0) const {
        const Vec2 at = paper(game, side)->getPosition();
        return {at.x + dx, at.y};
    }
    // A finger from `from` to `from + distance` along the paper, over `frameCount` frames.
    void flick(int id, Vec2 from, float distance, int frameCount) {
        // The touch ends exactly `frameCount` frames after it begins, but the whole gesture runs
        // one frame more. With 9 frames and 300 units the moves stop at 267 and the lift supplies
        // the rest.
        down(id, from.x, from.y);
        for (int n = 1; n < frameCount; ++n)
            move(id, from.x + distance * n / frameCount, from.y);
        up(id, from.x + distance, from.y);
    }
    std::string count(const VSHistoryGame1* game, int tag) const {
        return dynamic_cast<BitmapLabel*>(game->getChildByTag(tag))->getString();
    }
};

// A flick is timed from the touch that begins it, whether or not moves come in between, and however
// long the round has run before it.
TEST_F(PaperRaceTest, AFastFlickIsCappedAndFrictionStopsItAfterAboutOnePointSixSeconds) {
    for (bool withMoves : {true, false}) {
        SCOPED_TRACE(withMoves ? "with moves" : "down and up only");
        VSHistoryGame1* game = open();
        advance(2);
        // 300 units in 0.15 s would be 2000 units a second.
        const Vec2 from = onPaper(game, Side::Upper, -150);
        if (withMoves) {
            flick(0, from, 300, 9);
        } else {
            down(0, from.x, from.y);
            // The lift again falls 9 frames after the touch, so both variants have the same
            // distance and duration.
            frames(8);
            up(0, from.x + 300, from.y);
        }
        EXPECT_NEAR(game->roll(Side::Upper).speed, 1000 * 59.0f / 60, 0.5f)
            << "capped, then one frame of friction";
        // Starts at 1 because the frame that handled the lift has already taken its friction.
        int frameCount = 1;
        // The limit of 300 frames keeps a roll that does not stop from hanging the test.
        while (game->roll(Side::Upper).speed > 0 && frameCount < 300) {
            frames(1);
            ++frameCount;
        }
        // 1.6 s is 96 frames, after which friction alone would leave about 199 of the 1000. The
        // roll is therefore expected to be cut to zero near a speed of 200 and not to coast on.
        EXPECT_NEAR(frameCount / 60.0f, 1.6f, 0.05f);
        EXPECT_LT(game->roll(Side::Upper).rollScale, 1.0f);
        EXPECT_EQ(game->roll(Side::Lower).speed, 0);
    }
}

TEST_F(PaperRaceTest, FlicksTheWrongWayRunNothing) {
    struct Case {
        Side side;
        float distance;
    };
    for (Case c : {Case{Side::Upper, -120}, Case{Side::Lower, 120}}) {
        VSHistoryGame1* game = open();
        // Starting half the distance back centres the flick on the paper: for -120 it goes from
        // +60 to -60.
        flick(0, onPaper(game, c.side, -c.distance / 2), c.distance, 6);
        EXPECT_EQ(game->roll(c.side).speed, 0);
        frames(10);
        EXPECT_EQ(game->roll(c.side).rollScale, 1.0f);
    }
}

TEST_F(PaperRaceTest, AShortFlickLeavesTheRunningSpeed) {
    VSHistoryGame1* game = open();
    flick(0, onPaper(game, Side::Lower, 100), -200, 6);
    // 200 units in 6 frames is well above the cap, so the roll is fast enough to outlast the next
    // flick.
    const float running = game->roll(Side::Lower).speed;
    EXPECT_LT(running, -200);
    flick(0, onPaper(game, Side::Lower), -8, 2);
    // The exponent is the three frames the short flick takes: touch, one move and lift. The match
    // shows that it neither replaced the speed nor stopped the roll.
    EXPECT_NEAR(game->roll(Side::Lower).speed, running * std::pow(59.0f / 60, 3), 1.0f);
}

TEST_F(PaperRaceTest, ATouchOffBothStripsStopsTheDrag) {
    VSHistoryGame1* game = open();
    Node* strip = game->strip(Side::Upper);
    const Vec2 on = onPaper(game, Side::Upper);
    // Half the screen height lies between the two strips. The finger then moves onto the upper
    // one, which must not start a drag, as what counts is where the touch began.
    down(0, 240, H() / 2);
    EXPECT_FALSE(game->isSwiping());
    move(0, on.x, on.y);
    move(0, on.x + 40, on.y);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0);
    up(0, on.x + 40, on.y);
    EXPECT_EQ(game->roll(Side::Upper).speed, 0);
    // A touch that begins on the strip drags it.
    down(1, on.x, on.y);
    EXPECT_TRUE(game->isSwiping());
    move(1, on.x + 40, on.y);
    // The strip follows the finger one to one: 40 units of finger, 40 units of strip.
    EXPECT_FLOAT_EQ(strip->getPositionX(), 40);
}

TEST_F(PaperRaceTest, AFingerHeldThroughTheGoSignFlicksNothing) {
    VSHistoryGame1* game = startMatch<VSHistoryGame1>(kRace);
    const Vec2 on = onPaper(game, Side::Upper, -100);
    // The finger lands while input is still locked, before the round opens. Its later moves and
    // lift cover 200 units on the paper and would be a strong flick had the touch been accepted.
    down(0, on.x, on.y);
    untilOpen(game);
    for (int n = 1; n <= 5; ++n)
        move(0, on.x + 40.0f * n, on.y);
    up(0, on.x + 200, on.y);
    EXPECT_EQ(game->roll(Side::Upper).speed, 0);
}

TEST_F(PaperRaceTest, AtFullSpeedARollLastsFiveHundredAndEightyFiveFrames) {
    VSHistoryGame1* game = open();
    EXPECT_EQ(count(game, VSHistoryGame1::kTagUpperCount), "35");
    // Runs 584 frames, one short of the win. The speed is set again before each frame because
    // friction would otherwise wear it down and lengthen the roll.
    for (int n = 1; n < 585; ++n) {
        game->setSpeed(Side::Upper, 1000);
        frames(1);
        ASSERT_FALSE(game->isInputLocked()) << "won after " << n << " frames";
    }
    EXPECT_GT(game->roll(Side::Upper).rollScale, 0.35f);
    game->setSpeed(Side::Upper, 1000);
    frames(1);
    EXPECT_TRUE(game->isInputLocked());
    EXPECT_FLOAT_EQ(game->roll(Side::Upper).rollScale, 0.35f);
    EXPECT_EQ(count(game, VSHistoryGame1::kTagUpperCount), "0");
    EXPECT_EQ(game->getTopWins(), 1);
    // The round number moves on as soon as the round is won, while the finished roll is still on
    // show.
    EXPECT_EQ(game->getRoundNum(), 2);
    EXPECT_FLOAT_EQ(game->getChildByTag(VSHistoryGame1::kTagUpperRoll)->getScale(), 0.35f);
    // The next round is built afresh and its digit shows the win.
    ASSERT_TRUE(waitUntil([game] { return !game->isInputLocked(); }));
    EXPECT_EQ(count(game, VSHistoryGame1::kTagUpperCount), "35");
    EXPECT_EQ(game->roll(Side::Upper).rollScale, 1.0f);
    // Tag 666 holds the upper player's win digit and tag 555 the lower player's.
    EXPECT_EQ(game->getChildByTag(666)->describeFrame(), "onenum.png");
    EXPECT_EQ(game->getChildByTag(555)->describeFrame(), "zeronum.png");
}

TEST_F(PaperRaceTest, BothPlayersFlickingInOneEventBothRun) {
    VSHistoryGame1* game = open();
    // Each finger starts 60 units to one side and crosses the middle, ending 150 units away in its
    // player's own direction.
    const Vec2 up = onPaper(game, Side::Upper, -60), low = onPaper(game, Side::Lower, 60);
    downAll({{1, up.x, up.y}, {2, low.x, low.y}});
    for (int n = 1; n <= 4; ++n)
        moveAll({{1, up.x + 30.0f * n, up.y}, {2, low.x - 30.0f * n, low.y}});
    upAll({{1, up.x + 150, up.y}, {2, low.x - 150, low.y}});
    EXPECT_GT(game->roll(Side::Upper).speed, 200);
    EXPECT_LT(game->roll(Side::Lower).speed, -200);
}

TEST_F(PaperRaceTest, AKeyPressIsOneFlickHoweverLongItIsHeld) {
    VSHistoryGame1* game = open();
    keyDown("l");
    const float first = game->roll(Side::Lower).speed;
    EXPECT_NEAR(first, -VSHistoryGame1::kKeyFlickSpeed * 59 / 60, 1);
    EXPECT_LT(game->strip(Side::Lower)->getPositionX(), 0);
    frames(30);
    keyDown("l");
    // Both numbers are negative, so greater means slower. Thirty frames of friction leave about
    // 0.60 of the first speed, while a second flick would have brought it back to the full value.
    EXPECT_GT(game->roll(Side::Lower).speed, first * 0.7f) << "holding does not flick again";
    keyUp("l");
    keyDown("l");
    EXPECT_NEAR(game->roll(Side::Lower).speed, first, 1);
    keyDown("a");
    EXPECT_GT(game->roll(Side::Upper).speed, 800);
    EXPECT_TRUE(game->keysShown());
    // Let go while the game is paused: the next press after it is a flick again.
    key(Key::Back);
    // The release arrives during the pause and must still be noted, or the key would count as held
    // and the next press would be ignored.
    keyUp("a");
    key(Key::Back);
    frames(2);
    ASSERT_FALSE(game->isPaused());
    // Sixty frames of friction leave little more than a third of the earlier speed, so the speed
    // checked below has to come from the new press.
    frames(60);
    keyDown("a");
    EXPECT_GT(game->roll(Side::Upper).speed, 800);
}

} // namespace
