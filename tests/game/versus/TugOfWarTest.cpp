/*
 * Tests the tug of war, where taps in the upper or lower part of the screen add pull to that
 * player's side and the rope moves by the balance of the two. Upper pulls are positive and raise
 * the rope, lower pulls are negative. A round ends when the rope crosses a line or the ten-second
 * clock runs out, and input then stays locked until the next round opens or the game-over panel
 * appears. Most tests open a match, pull through the touch or key helpers and read the strengths,
 * the rope's height and the win counts.
 */
#include "versus/VersusFixture.h"

#include "menus/GamePauseLayer.h"
#include "versus/VSHistoryGame2.h"
#include "versus/VsmodelLayer.h"

#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Sprite.h"

using namespace stage;

namespace {

class TugOfWarTest : public VersusFixture {
protected:
    VSHistoryGame2* open() {
        VSHistoryGame2* game = startMatch<VSHistoryGame2>(kTug);
        untilOpen(game);
        return game;
    }
    // Y grows upwards, so each player's tapping point is 80 units in from their own edge.
    float upperY() const { return H() - 80; }
    float lowerY() const { return 80; }
    float ropeY(const VSHistoryGame2* game) const { return game->rope()->getPositionY(); }
    std::string timeText() const { return dynamic_cast<BitmapLabel*>(findTag(20))->getString(); }
    // One player taps as fast as fingers do (a press every 0.1 s) until the round is decided.
    void pullUntilDecided(VSHistoryGame2* game, bool upper) {
        const float y = upper ? upperY() : lowerY();
        // One pass is 6 frames, or 0.1 s: a touch, two frames held, a lift and two frames idle.
        // The limit of 200 passes is 20 s, twice the round clock, so the clock would decide even a
        // round in which the pulls do not.
        for (int n = 0; n < 200 && !game->isInputLocked(); ++n) {
            down(0, 240, y);
            frames(2);
            up(0, 240, y);
            frames(2);
        }
        ASSERT_TRUE(game->isInputLocked());
    }
    // Lets the round-win display run into the next round's play or the game-over panel.
    void untilNextRoundOrOver(VSHistoryGame2* game) {
        ASSERT_TRUE(
            waitUntil([&] { return !game->isInputLocked() || game->getChildByTag(VsMatch::kTagPanel); }));
    }
};

TEST_F(TugOfWarTest, OneTapPullsFiveAndTheStrengthGoesAfterATenthOfASecond) {
    VSHistoryGame2* game = open();
    const float start = ropeY(game);
    EXPECT_FLOAT_EQ(start, H() / 2);
    down(0, 240, upperY());
    EXPECT_EQ(game->getPullUp(), 5);
    up(0, 240, upperY());
    advance(0.3f);
    // One tap is worth 5 units of rope in all. The 0.3 s wait is longer than the pull lasts, so
    // the rope has come to rest by now.
    EXPECT_NEAR(ropeY(game), start + 5, 0.01);
    EXPECT_EQ(game->getPullUp(), 0);
    tap(240, upperY());
    EXPECT_EQ(game->getPullUp(), 5);
    advance(0.3f);
    EXPECT_NEAR(ropeY(game), start + 10, 0.01);
    // A quick second tap, within 0.1 s of letting go, pulls harder.
    tap(240, lowerY());
    frames(3);
    tap(240, lowerY());
    // The second tap comes while the first still pulls, so -5 and -5 add up. Had the first run
    // out, the reading would be -5.
    EXPECT_EQ(game->getPullDown(), -10);
}

TEST_F(TugOfWarTest, TwoPlayersTappingTogetherHoldTheRopeAndBothCount) {
    VSHistoryGame2* game = open();
    for (int n = 0; n < 6; ++n) {
        downAll({{1, 240, upperY()}, {2, 240, lowerY()}});
        frames(2);
        upAll({{1, 240, upperY()}, {2, 240, lowerY()}});
        frames(2);
    }
    // Six taps of 5 each. The gap between a lift and the next touch is about three frames, too
    // short for the strength to lapse, so each tap adds to the last.
    EXPECT_EQ(game->getPullUp(), 30);
    EXPECT_EQ(game->getPullDown(), -30);
    // Equal and opposite pulls cancel in every frame, so the rope has not moved at all.
    EXPECT_FLOAT_EQ(ropeY(game), H() / 2);
}

// Each finger of an event sees the rope over the line; the round still counts once.
TEST_F(TugOfWarTest, TwoFingersOverTheLineWinTheRoundOnce) {
    VSHistoryGame2* game = open();
    // Puts the rope at the winning line directly, so the next touch event is the one that decides
    // the round.
    game->rope()->setPositionY(H() * 3 / 4 - 30);
    downAll({{1, 200, upperY()}, {2, 280, upperY()}});
    EXPECT_TRUE(game->isInputLocked());
    EXPECT_EQ(game->getTopWins(), 1);
    EXPECT_EQ(game->getRoundNum(), 2);
    upAll({{1, 200, upperY()}, {2, 280, upperY()}});
    // Input is locked after the win, so a further tap must not score again.
    tap(240, upperY());
    EXPECT_EQ(game->getTopWins(), 1);
}

TEST_F(TugOfWarTest, TheClockRunsTenSecondsAndTheMiddleGoesToTheLowerPlayer) {
    struct Case {
        const char* name;
        bool nudgeUp;
        int bottom, top;
    };
    // Covers both sides of the tie rule: a rope exactly in the middle goes to the lower player,
    // and 5 units up is enough to give the round to the upper one.
    for (Case c : {Case{"rope left in the middle", false, 1, 0}, Case{"rope 5 up", true, 0, 1}}) {
        SCOPED_TRACE(c.name);
        VSHistoryGame2* game = open();
        EXPECT_EQ(timeText(), "10:00");
        if (c.nudgeUp) tap(240, upperY());
        // Stops half a second before the clock runs out, and the next step of 0.6 s carries it
        // past ten seconds.
        advance(9.5f);
        EXPECT_FALSE(game->isInputLocked());
        advance(0.6f);
        EXPECT_EQ(timeText(), "00:00");
        EXPECT_EQ(game->getBottomWins(), c.bottom);
        EXPECT_EQ(game->getTopWins(), c.top);
        EXPECT_EQ(game->getRoundNum(), 2);
        EXPECT_TRUE(played("vsmodelmusic1.wav"));
        untilNextRoundOrOver(game);
        EXPECT_EQ(timeText(), "10:00");
        EXPECT_FLOAT_EQ(ropeY(game), H() / 2) << "the next round has a new rope";
    }
}

TEST_F(TugOfWarTest, ATwoNilEndsAfterTwoRoundsAndOnlyOneAllPlaysAThird) {
    struct Case {
        const char* name;
        std::vector<bool> upperWins;
        int bottom, top;
    };
    for (const Case& c :
         {Case{"2:0", {true, true}, 0, 2}, Case{"1:1 then the lower", {true, false, false}, 2, 1}}) {
        SCOPED_TRACE(c.name);
        VSHistoryGame2* game = open();
        for (size_t round = 0; round < c.upperWins.size(); ++round) {
            // Catches a match that ends too early, while the panel check after the loop catches
            // one that goes on too long.
            ASSERT_EQ(game->getChildByTag(VsMatch::kTagPanel), nullptr) << "over before round " << round + 1;
            pullUntilDecided(game, c.upperWins[round]);
            untilNextRoundOrOver(game);
        }
        EXPECT_EQ(game->getBottomWins(), c.bottom);
        EXPECT_EQ(game->getTopWins(), c.top);
        EXPECT_NE(game->getChildByTag(VsMatch::kTagPanel), nullptr);
        // Tag 6 is the upper player's win digit and tag 5 the lower player's, so this picks the
        // winner's.
        auto* digit = dynamic_cast<Sprite*>(game->getChildByTag(c.top == 2 ? 6 : 5));
        EXPECT_EQ(digit->describeFrame(), "twonum.png");
    }
}

TEST_F(TugOfWarTest, ATapWhileTheGoSignMovesDoesNothing) {
    VSHistoryGame2* game = startMatch<VSHistoryGame2>(kTug);
    ASSERT_TRUE(waitUntil(
        [this] { return firstOf([](Node* n) { return n->describeFrame() == "go.png"; }) != nullptr; }));
    advance(0.4f); // the go sign is on its way out
    ASSERT_TRUE(game->isInputLocked());
    tap(240, upperY());
    keyDown("l");
    keyUp("l");
    EXPECT_EQ(game->getPullUp(), 0);
    // Input opens within this time. The rope still at the middle shows that the early tap and key
    // press were dropped and not saved up for the start.
    advance(0.3f);
    EXPECT_FALSE(game->isInputLocked());
    EXPECT_FLOAT_EQ(ropeY(game), H() / 2);
}

TEST_F(TugOfWarTest, TheMatchEndsWithTheWinnersStarsAndItsTwoButtons) {
    VSHistoryGame2* game = open();
    for (int round = 0; round < 2; ++round) {
        pullUntilDecided(game, false);
        untilNextRoundOrOver(game);
    }
    Node* panel = game->getChildByTag(VsMatch::kTagPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 10);
    auto stars = [this] {
        int n = 0, atOrigin = 0;
        // The predicate returns false for each node, so firstOf walks the whole scene and serves
        // as a loop. The prefix and the length of 9 admit names with a single character between
        // "star" and ".png", such as star1.png.
        firstOf([&](Node* s) {
            const std::string frame = s->describeFrame();
            if (frame.rfind("star", 0) == 0 && frame.size() == 9) {
                ++n;
                atOrigin += s->getPosition() == Vec2{0, 0};
            }
            return false;
        });
        return std::pair{n, atOrigin};
    };
    ASSERT_TRUE(waitUntil([&] { return stars().first > 0; }, 120));
    // waitUntil stops on the first frame that has stars, so all 18 are caught at their starting
    // corner before they move away.
    EXPECT_EQ(stars(), (std::pair{18, 18})) << "the lower player won: the bottom-left corner";
    ASSERT_TRUE(waitUntil([&] { return game->getStarTicks() == VsMatch::kStarRepeats; }, 120));
    // Long enough for the last burst to vanish and for an extra one to show itself if the repeats
    // did not stop.
    advance(1.5f);
    EXPECT_EQ(game->getStarTicks(), 10);
    EXPECT_EQ(stars().first, 0);
    // The picture of the upper player's loss.
    EXPECT_NE(firstOf([](Node* n) { return n->describeFrame() == "winfalse_up.png"; }), nullptr);
    EXPECT_TRUE(played("fivestar_music.mp3"));

    Node* restart = firstOf([](Node* n) { return n->describeFrame() == "restart.png"; });
    ASSERT_NE(restart, nullptr);
    tapNode(restart);
    // Gives the button and the change of scene time to finish before the new match is looked up.
    frames(12);
    VSHistoryGame2* again = running<VSHistoryGame2>();
    ASSERT_NE(again, nullptr);
    // Only the pointers are compared, as the first match may already have been destroyed.
    EXPECT_NE(again, game);
    EXPECT_EQ(again->getRoundNum(), 1);
    untilOpen(again);
    // The second match goes to the upper player, so the panel is also reached from that side.
    for (int round = 0; round < 2; ++round) {
        pullUntilDecided(again, true);
        untilNextRoundOrOver(again);
    }
    // The button is not there as soon as the panel is, so the test waits for its picture before
    // tapping.
    ASSERT_TRUE(waitUntil(
        [this] { return firstOf([](Node* n) { return n->describeFrame() == "selecthurdles.png"; }); }));
    tapNode(firstOf([](Node* n) { return n->describeFrame() == "selecthurdles.png"; }));
    frames(12);
    EXPECT_NE(running<VsmodelLayer>(), nullptr);
}

TEST_F(TugOfWarTest, APauseCostsTheRoundClockNothing) {
    VSHistoryGame2* game = open();
    advance(2);
    const float left = game->getTimeLeft();
    key(Key::Back);
    ASSERT_NE(dynamic_cast<GamePauseLayer*>(overlay()), nullptr);
    // The level reads 0 while the match is paused, and Continue must bring the tug of war's own
    // level back.
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 0);
    // Frames go on running during the pause, so this is time the round clock could lose.
    advance(3);
    tapNode(findTag(GamePauseLayer::kTagContinue));
    frames(2);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), kTug);
    EXPECT_NEAR(game->getTimeLeft(), left - 3, 3.5f) << "only the few frames around the pause count";
}

TEST_F(TugOfWarTest, TheKeysPullForTheirPlayersAndShowThemselves) {
    VSHistoryGame2* game = open();
    EXPECT_FALSE(game->keysShown());
    keyDown("a");
    EXPECT_EQ(game->getPullUp(), 5);
    EXPECT_TRUE(game->keysShown());
    EXPECT_TRUE(findTag(VsMatch::kTagUpperKey)->isVisible());
    keyDown("a"); // held: no second pull
    EXPECT_EQ(game->getPullUp(), 5);
    keyUp("a");
    keyDown("l");
    keyDown("a");
    // The release in between makes this a new press, and it comes soon enough that the first 5
    // still counts.
    EXPECT_EQ(game->getPullUp(), 10);
    EXPECT_EQ(game->getPullDown(), -5);
    // A key that belongs to neither player must leave the strengths alone.
    keyDown("x");
    EXPECT_EQ(game->getPullUp(), 10);
    tap(240, upperY());
    EXPECT_FALSE(game->keysShown()) << "a touch hides the keys again";
    EXPECT_FALSE(findTag(VsMatch::kTagUpperKey)->isVisible());
}

} // namespace
