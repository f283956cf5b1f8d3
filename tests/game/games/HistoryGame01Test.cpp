/*
 * Plays the hand-washing game through simulated touches and frames, and checks its layout,
 * scoring, water timing and opening prompt. Columns count from 1 to 3, and one of them has running
 * water at a time. The water can move whenever frames pass, so tests ask getRunningColumn() again
 * before a tap that must hit. playClass hands over a game in which taps already count, while
 * startClass leaves it at the prompt or the ready-go.
 */
#include "level/PlayFixture.h"

#include "games/HistoryGame01.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <vector>

using namespace stage;

namespace {

class HandWashingTest : public PlayFixture {
protected:
    HistoryGame01* play() { return dynamic_cast<HistoryGame01*>(playClass(1)); }
    // Centre of column k on the 480-unit width, cut into three equal parts: 80, 240 and 400 for k
    // = 1, 2 and 3.
    float columnX(int k) const { return 480.0f * (2 * k - 1) / 6; }
    // A column whose tap is dry.
    int dryColumn(const HistoryGame01* game) const { return game->getRunningColumn() % 3 + 1; }
    // Counts the sprites on show with this frame, so it tells how many miss or wash signs are up
    // at this moment, not how many there have been.
    int signs(const char* frame) const { return static_cast<int>(boxesOf(frame).size()); }
    // The boxes of the game batch's sprites showing this frame, left to right (the batch stands at
    // the origin, so they are screen boxes).
    std::vector<Rect> boxesOf(const char* frame) const {
        std::vector<Rect> boxes;
        for (const auto& child : findTag(8888)->getChildren())
            if (child->describeFrame() == frame) boxes.push_back(child->boundingBox());
        // Children come in no promised left-to-right order; sorting makes boxes[k - 1] belong to
        // column k when there is one box per column.
        std::sort(boxes.begin(), boxes.end(),
                  [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
        return boxes;
    }
    // A touch height that hits the basins at each window height used here.
    static constexpr float kBasinY = 200;
};

TEST_F(HandWashingTest, BuildsTheThreeBasinsUnderTheThreeTaps) {
    HistoryGame01* game = play();
    ASSERT_NE(game, nullptr);
    Node* batch = findTag(8888);
    ASSERT_NE(batch, nullptr);
    for (int k = 1; k <= 3; ++k) {
        Node* panel = batch->getChildByTag(HistoryGame01::kPanelTags[k - 1]);
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->getPositionX(), columnX(k));
    }
    ASSERT_NE(findTag(10086), nullptr);
    Node* water = batch->getChildByTag(HistoryGame01::kTagWater);
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->isVisible());
    EXPECT_FLOAT_EQ(water->getPositionX(), columnX(game->getRunningColumn()));
    // Each wash is worth this much, which is why two washes score 200 in a later test.
    EXPECT_EQ(game->getParams().entry.multiplier, 100);
}

// The panels stand on the screen's foot; the taps, the water and the washing hands stay over their
// basins and inside the screen, under the play display, on short and tall screens alike.
TEST_F(HandWashingTest, TapsWaterAndHandsStandOverTheBasinsAtEveryHeight) {
    for (int pixelsHigh : {640, 720, 854, 1040}) {
        SCOPED_TRACE(pixelsHigh);
        // The window is resized before the game is built, so that the layout is made for this
        // height.
        Stage::get().setWindowPixels(480, pixelsHigh);
        HistoryGame01* game = play();
        ASSERT_NE(game, nullptr);
        const std::vector<Rect> taps = boxesOf("water_faucet.png"), basins = boxesOf("wash.png");
        ASSERT_EQ(taps.size(), 3u);
        ASSERT_EQ(basins.size(), 3u);
        const float barFoot = findTag(HistoryGame::kTagBarBack)->boundingBox().minY();
        for (int k = 1; k <= 3; ++k) {
            const Rect& tap = taps[k - 1];
            const Rect& basin = basins[k - 1];
            EXPECT_GE(tap.minX(), 0) << "tap " << k;
            EXPECT_LE(tap.maxX(), 480) << "tap " << k;
            EXPECT_LT(tap.maxY(), barFoot) << "tap " << k;
            EXPECT_GT(tap.minY(), basin.maxY()) << "tap " << k;
            EXPECT_NEAR(basin.midX(), columnX(k), 0.5f);
        }
        const int running = game->getRunningColumn();
        const Rect water = findTag(8888)->getChildByTag(HistoryGame01::kTagWater)->boundingBox();
        const Rect& basin = basins[running - 1];
        EXPECT_NEAR(water.maxY(), taps[running - 1].minY(), 0.5f) << "the water leaves the tap's mouth";
        // Together with the next check, this puts the water's lower end in the upper half of the
        // basin.
        EXPECT_GE(water.minY(), basin.midY()) << "the water falls into the basin";
        EXPECT_LE(water.minY(), basin.maxY()) << "the water falls into the basin";
        tap(columnX(running), kBasinY);
        const std::vector<Rect> hands = boxesOf("hand1.png");
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_TRUE(basin.contains({hands[0].midX(), hands[0].midY()})) << "the hands wash in the basin";
    }
}

TEST_F(HandWashingTest, ADryBasinIsAMissAndTheRunningOneWashesEachTap) {
    HistoryGame01* game = play();
    tap(columnX(dryColumn(game)), kBasinY);
    EXPECT_EQ(game->getWashes(), 0);
    EXPECT_EQ(signs("miss.png"), 1);
    EXPECT_FALSE(played("washhand_music.mp3"));

    // Asked again because the tap on the dry basin may have let frames pass.
    const int running = game->getRunningColumn();
    tap(columnX(running), kBasinY);
    // If the water moved during the first tap, the second would be a miss; this stops with the
    // real reason instead of a wrong count.
    ASSERT_EQ(game->getRunningColumn(), running) << "the water jumped between the taps";
    tap(columnX(running), kBasinY);
    EXPECT_EQ(game->getWashes(), 2);
    EXPECT_EQ(effectsPlayed("washhand_music.mp3"), 2);
    EXPECT_EQ(signs("wateronesecond.png"), 2);
    // The score is read after one more frame, then shows 2 washes x 100 = 200.
    frames(1);
    EXPECT_EQ(game->getScore(), 200);
}

TEST_F(HandWashingTest, ASecondFingerOnAnotherBasinWaitsForTheFirstToLift) {
    HistoryGame01* game = play();
    const int running = game->getRunningColumn();
    const int other = dryColumn(game);
    // Touches are judged when they go down: the first finger's miss is there before it lifts, and
    // the second finger, though on the running basin, adds neither a wash nor a miss.
    down(0, columnX(other), kBasinY);
    down(1, columnX(running), kBasinY);
    EXPECT_EQ(game->getWashes(), 0);
    EXPECT_EQ(signs("miss.png"), 1);
    up(1, columnX(running), kBasinY);
    up(0, columnX(other), kBasinY);
    // With both fingers up, a new touch must count again; the water may have moved meanwhile, so
    // its column is read afresh.
    tap(columnX(game->getRunningColumn()), kBasinY);
    EXPECT_EQ(game->getWashes(), 1);
}

TEST_F(HandWashingTest, TheWaterMovesOnAfterHalfASecondToTwoSeconds) {
    HistoryGame01* game = play();
    int moves = 0, sinceMove = 0, shortestStay = 1 << 30, last = game->getRunningColumn();
    // 25 s of play: a draw every 0.5 to 2.0 s, and a draw may keep the same tap.
    for (int frame = 0; frame < 25 * 60; ++frame) {
        frames(1);
        ++sinceMove;
        // A draw that keeps the same tap cannot be seen from here; it only makes a stay look
        // longer, so the shortest stay remains a fair lower bound.
        if (game->getRunningColumn() == last) continue;
        // The first stay is left out because counting began when the test did, not when the water
        // arrived.
        if (moves > 0) shortestStay = std::min(shortestStay, sinceMove);
        ++moves, sinceMove = 0, last = game->getRunningColumn();
    }
    // Half a second is 30 frames; 29 leaves one frame for rounding.
    EXPECT_GE(shortestStay, 29);
    // 25 s hold at least 12 draws at 2.0 s each and at most 50 at 0.5 s; the bounds leave room for
    // draws that change nothing.
    EXPECT_GT(moves, 5);
    EXPECT_LT(moves, 50);
}

TEST_F(HandWashingTest, TapsDuringReadyGoWashNothing) {
    HistoryGame01* game = dynamic_cast<HistoryGame01*>(startClass(1));
    // One of the three taps must be on the running basin, so this shows that hits are ignored as
    // well as misses.
    for (int k = 1; k <= 3; ++k)
        tap(columnX(k), kBasinY);
    EXPECT_EQ(game->getWashes(), 0);
    EXPECT_EQ(signs("miss.png"), 0);
}

TEST_F(HandWashingTest, ThePromptShowsUntilDismissedAndIgnoresTouchesForTwoSeconds) {
    // 3 is the last count that still brings up the prompt; at 4 it stays away.
    DataModel::getInstance()->setPromptbool(3);
    HistoryGame01* game = dynamic_cast<HistoryGame01*>(startClass(1));
    ASSERT_NE(findTag(HistoryGame::kTagPrompt), nullptr);
    EXPECT_FALSE(played("readygo_music.mp3"));
    // After one second a tap is still ignored; the second wait of 60 frames takes the prompt past
    // its two seconds, and the same tap closes it.
    frames(60);
    tap(240, 400);
    EXPECT_NE(findTag(HistoryGame::kTagPrompt), nullptr);
    frames(60);
    tap(240, 400);
    EXPECT_EQ(findTag(HistoryGame::kTagPrompt), nullptr);
    EXPECT_TRUE(played("readygo_music.mp3"));
    // Closing the prompt raises the count from 3 to 4 and saves it as text at once.
    EXPECT_EQ(DataModel::getInstance()->getPromptbool(), 4);
    EXPECT_EQ(store().getText("MyGame25", ""), "4");
    // The ready-go begins only when the prompt closes, so its full length is waited out from here.
    frames(kReadyGoFrames);
    EXPECT_TRUE(game->isStarted());
}

TEST_F(HandWashingTest, ThePauseButtonWorksOverThePrompt) {
    DataModel::getInstance()->setPromptbool(0);
    startClass(1);
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_NE(findTag(HistoryGame::kTagPrompt), nullptr);
    // Opening the pause layer must not count as dismissing the prompt, so the count stays at 0.
    EXPECT_EQ(DataModel::getInstance()->getPromptbool(), 0);
}

TEST_F(HandWashingTest, AFourthStartHasNoPrompt) {
    DataModel::getInstance()->setPromptbool(4);
    startClass(1);
    EXPECT_EQ(findTag(HistoryGame::kTagPrompt), nullptr);
    EXPECT_TRUE(played("readygo_music.mp3"));
}

} // namespace
