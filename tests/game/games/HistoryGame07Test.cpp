/*
 * Plays a game of turning lids straight and checks its grids: how they are laid out, how taps turn
 * the lids, and how a finished grid scores, gives a second back and makes way for the next. The
 * tests read each lid's rotation from the node on screen and set it against the game's own count
 * of straight lids. A finished grid stays up while a sign rises, and in that time neither lids nor
 * the pause button answer. The last test lets the clock run out and continues the same grid.
 */
#include "games/HistoryGame07.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"

#include <cmath>

using namespace stage;

namespace {

class LidAlignmentTest : public PlayFixture {
protected:
    using Game = HistoryGame07;

    Game* play(const std::string& seconds = "60") {
        game = playAs<Game>(7, seconds);
        EXPECT_NE(game, nullptr);
        return game;
    }
    Node* waveLayer() const { return findTag(Game::kTagWaveLayer); }
    // Lids carry their index as tag, from 0 up to the lid count; the sign that rises over a
    // finished grid has -1 and so never gets mixed up with them.
    Node* lid(int i) const { return game->lidBatch()->getChildByTag(i); }
    int sideOf() const { return static_cast<int>(std::lround(std::sqrt(game->lidCount()))); }
    // Frames until the grid on screen has come to rest.
    int untilAtRest() {
        int n = 0;
        // Before the first grid there is no layer and the result is 0. The layer rests at exactly
        // (0, 0), so the comparison needs no tolerance, and the cap of 120 frames ends the wait if
        // it never gets there.
        while (waveLayer() && waveLayer()->getPosition() != Vec2{0, 0} && n < 120)
            frames(1), ++n;
        return n;
    }
    // Taps every askew lid straight; the last tap finishes the grid.
    void straightenAll() {
        // Lids that are straight already must be left alone, since a tap would turn them askew
        // again and the grid would not finish.
        const int lids = game->lidCount();
        for (int i = 0; i < lids; ++i)
            if (lid(i)->getRotation() != 0) tapNode(lid(i));
    }
    // Finishes the grid on screen and waits for the next one.
    void finishGrid() {
        // The wave number is read first because the wait below is for the one after it. A failing
        // ASSERT leaves only this helper, not the test that called it.
        const int wave = game->getWave();
        straightenAll();
        ASSERT_TRUE(game->isGridDone());
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 120));
    }
    // Counts from the rotations drawn, independently of getStraightLids(), so a counter that
    // drifts from the picture shows up.
    int straightOnScreen() const {
        int n = 0;
        for (int i = 0; i < game->lidCount(); ++i)
            n += lid(i)->getRotation() == 0;
        return n;
    }
    // The grid just built: its lids, their turns and places, and the chalk lines under them.
    void expectFreshGrid(int side, int straight) {
        ASSERT_EQ(game->lidCount(), side * side);
        EXPECT_EQ(game->getStraightLids(), straight);
        EXPECT_EQ(straightOnScreen(), straight);
        const float W = View::width(), H = View::height();
        // Centres the grid: with two lids to a side they sit at -50 and 50 from the middle, with
        // three at -100, 0 and 100.
        const float first = -50.0f * static_cast<float>(side - 1);
        const char* frame = game->isHorizontal() ? "welllid_heng.png" : "welllid.png";
        for (int i = 0; i < side * side; ++i) {
            Node* l = lid(i);
            ASSERT_NE(l, nullptr) << i;
            EXPECT_EQ(l->describeFrame(), frame);
            // The remainder gives the column and the whole division the row, counted upwards. In a
            // grid of three, lid 5 is in column 2, row 1, which is 100 right of the centre and
            // level with it.
            const float x = W / 2 + first + static_cast<float>(i % side) * 100;
            const float y = H / 2 + first + static_cast<float>(i / side) * 100;
            EXPECT_EQ(l->getPosition(), (Vec2{x, y})) << i;
            const float turn = l->getRotation();
            if (turn == 0) continue;
            EXPECT_EQ(turn, std::floor(turn)) << "whole degrees";
            // An askew lid keeps at least ten degrees away from both 0 and 180.
            EXPECT_GE(turn, 10);
            EXPECT_LE(turn, 170);
        }
        int lines = 0;
        for (const auto& child : waveLayer()->getChildren()) {
            // Whatever is not the lid batch has to be a chalk line, so a stray node in the layer
            // fails either the frame check or the count at the end.
            if (child.get() == game->lidBatch()) continue;
            // The lines are expected in the order they were added, the first along the first row
            // or column of lids.
            const float along = first + static_cast<float>(lines++) * 100;
            EXPECT_EQ(child->getLocalZOrder(), 0);
            if (game->isHorizontal()) {
                EXPECT_EQ(child->describeFrame(), "chalkline_heng.png");
                EXPECT_EQ(child->getPosition(), (Vec2{W / 2, H / 2 + along}));
            } else {
                EXPECT_EQ(child->describeFrame(), "chalkline.png");
                EXPECT_EQ(child->getPosition(), (Vec2{W / 2 + along, H / 2}));
                EXPECT_FLOAT_EQ(child->getScaleY(), H / 854);
            }
        }
        EXPECT_EQ(lines, side);
    }

    Game* game = nullptr;
};

TEST_F(LidAlignmentTest, TheFirstGridWaitsForTheGoSignAndSlidesInOverTheHud) {
    game = dynamic_cast<Game*>(startClass(7));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 7);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 2);
    EXPECT_EQ(findTag(HistoryGame::kTagSecondBatch)->getLocalZOrder(), 2);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    EXPECT_EQ(waveLayer(), nullptr);
    // Before the go sign the pause button is not even pressed.
    clearRecords();
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(overlay(), nullptr);

    ASSERT_TRUE(waitUntil([&] { return waveLayer() != nullptr; }, kReadyGoFrames));
    EXPECT_EQ(waveLayer()->getLocalZOrder(), 1);
    EXPECT_GT(waveLayer()->getPositionX(), 400);
    // Checked while the grid is still sliding: positions are relative to the layer, so the layer's
    // own offset does not matter.
    expectFreshGrid(2, 1);
    EXPECT_NEAR(untilAtRest(), 60, 2);
}

TEST_F(LidAlignmentTest, AStraightLidTappedGoesAskewAndTheGridWaitsUntilItIsStraightAgain) {
    play();
    untilAtRest();
    int straight = 0;
    // Ends without a bound because the first grid is known to hold one straight lid.
    while (lid(straight)->getRotation() != 0)
        ++straight;
    clearRecords();
    tapNode(lid(straight));
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_GE(lid(straight)->getRotation(), 10);
    EXPECT_EQ(game->getStraightLids(), 0);

    // Leaves out the lid just turned askew, so three straight lids out of four must not finish the
    // grid or score.
    for (int i = 0; i < 4; ++i)
        if (i != straight) tapNode(lid(i));
    EXPECT_EQ(game->getStraightLids(), 3);
    EXPECT_FALSE(game->isGridDone());
    EXPECT_EQ(game->getScore(), 0);

    const float before = game->getTimes();
    tapNode(lid(straight));
    EXPECT_TRUE(game->isGridDone());
    EXPECT_EQ(game->getLidTotal(), 4);
    // Four lids at 300 each.
    EXPECT_EQ(game->getScore(), 1200);
    EXPECT_NEAR(game->getTimes(), before + 60 - 2, 0.5); // a second back, less the tap's frames
}

TEST_F(LidAlignmentTest, WhileTheSecondRisesTapsAndThePauseButtonDoNothing) {
    play();
    untilAtRest();
    straightenAll();
    ASSERT_TRUE(game->isGridDone());
    Node* sign = game->lidBatch()->getChildByTag(-1);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->describeFrame(), "game2_onesecond.png");
    EXPECT_EQ(sign->getLocalZOrder(), 100);

    clearRecords();
    tapNode(lid(0));
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_EQ(lid(0)->getRotation(), 0);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(overlay(), nullptr);

    // The next grid comes 0.8 s after the last tap, and with it the pause button.
    EXPECT_TRUE(waitUntil([&] { return game->getWave() == 2; }, 50));
    EXPECT_FALSE(game->isGridDone());
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_NE(overlay(), nullptr);
}

TEST_F(LidAlignmentTest, GridsGrowByWaveSlideInFasterAndScoreTheirLids) {
    struct Wave {
        int side, straight, slideFrames;
    };
    // The slides last 1.0, 0.6 and 0.4 seconds, and the speed changes together with the grid size.
    const Wave waves[] = {{2, 1, 60}, {2, 1, 60}, {3, 2, 36}, {3, 2, 36}, {3, 2, 36}, {4, 4, 24}, {4, 4, 24}};
    play("120");
    int total = 0;
    bool horizontal = false, vertical = false;
    for (int w = 0; w < 7; ++w) {
        const Wave& wave = waves[w];
        ASSERT_EQ(game->getWave(), w + 1);
        expectFreshGrid(wave.side, wave.straight);
        horizontal |= game->isHorizontal();
        vertical |= !game->isHorizontal();
        EXPECT_NEAR(untilAtRest(), wave.slideFrames, 2) << "wave " << w + 1;
        finishGrid();
        // Adds up to 4 + 4 + 9 + 9 + 9 + 16 + 16 = 67 lids, which makes a final score of 20100.
        total += wave.side * wave.side;
        EXPECT_EQ(game->getLidTotal(), total);
    }
    EXPECT_EQ(game->getScore(), total * 300);
    EXPECT_TRUE(horizontal && vertical) << "both orientations turn up";
}

TEST_F(LidAlignmentTest, LidsTappedWhileTheGridSlidesInTurnWhereTheyAreDrawn) {
    play();
    // A third of the 60-frame slide, so the layer is still off its resting place and the lid's
    // position on screen differs from its position in the layer.
    frames(20);
    ASSERT_NE(waveLayer()->getPositionX(), 0);
    int askew = 0;
    while (lid(askew)->getRotation() == 0)
        ++askew;
    tapNode(lid(askew));
    EXPECT_EQ(lid(askew)->getRotation(), 0);
    EXPECT_EQ(game->getStraightLids(), 2);
}

TEST_F(LidAlignmentTest, ATouchOffEveryLidChangesNothing) {
    play();
    untilAtRest();
    std::vector<float> turns;
    for (int i = 0; i < 4; ++i)
        turns.push_back(lid(i)->getRotation());
    clearRecords();
    // Each point shares one coordinate with the centre of the grid and lies well outside it on the
    // other, so a hit test that looked at a single axis would be caught.
    tap(View::width() / 2, 120);
    tap(30, View::height() / 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lid(i)->getRotation(), turns[static_cast<size_t>(i)]);
    EXPECT_EQ(game->getStraightLids(), 1);
    EXPECT_FALSE(played("button_music.mp3"));
}

TEST_F(LidAlignmentTest, TimeOutHandsOverTheLidsAndAContinueGoesOnWhereItStood) {
    HandOver handed;
    standInForContinue(handed);
    play("3");
    finishGrid();
    untilAtRest();
    int askew = 0;
    while (lid(askew)->getRotation() == 0)
        ++askew;
    tapNode(lid(askew));
    const int straight = game->getStraightLids();
    advance(3);
    ASSERT_EQ(handed.calls, 1);
    // Four lids at 300. The target below happens to be the same number but is a separate value.
    EXPECT_EQ(handed.score, 1200);
    EXPECT_EQ(handed.level, 7);
    EXPECT_EQ(handed.target, 1200);

    game->setTimes(300);
    game->resumeGame();
    EXPECT_EQ(game->getWave(), 2);
    EXPECT_EQ(game->getStraightLids(), straight);
    straightenAll();
    // Four lids from each of the two grids; those straightened before the time out are not lost.
    EXPECT_EQ(game->getLidTotal(), 8);
}

} // namespace
