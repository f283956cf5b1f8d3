#include "level/PlayFixture.h"

#include "games/HistoryGame01.h"

#include "stage/scene/Sprite.h"

using namespace stage;

namespace {

class HandWashingTest : public PlayFixture {
protected:
    HistoryGame01* play() { return dynamic_cast<HistoryGame01*>(playClass(1)); }
    float columnX(int k) const { return 480.0f * (2 * k - 1) / 6; }
    // A column whose tap is dry.
    int dryColumn(const HistoryGame01* game) const { return game->getRunningColumn() % 3 + 1; }
    int signs(const char* frame) const {
        int n = 0;
        for (const auto& child : findTag(8888)->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }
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
    EXPECT_EQ(game->getParams().entry.multiplier, 100);
}

TEST_F(HandWashingTest, ADryBasinIsAMissAndTheRunningOneWashesEachTap) {
    HistoryGame01* game = play();
    tap(columnX(dryColumn(game)), kBasinY);
    EXPECT_EQ(game->getWashes(), 0);
    EXPECT_EQ(signs("miss.png"), 1);
    EXPECT_FALSE(played("washhand_music.mp3"));

    const int running = game->getRunningColumn();
    tap(columnX(running), kBasinY);
    ASSERT_EQ(game->getRunningColumn(), running) << "the water jumped between the taps";
    tap(columnX(running), kBasinY);
    EXPECT_EQ(game->getWashes(), 2);
    EXPECT_EQ(effectsPlayed("washhand_music.mp3"), 2);
    EXPECT_EQ(signs("wateronesecond.png"), 2);
    frames(1);
    EXPECT_EQ(game->getScore(), 200);
}

TEST_F(HandWashingTest, ASecondFingerOnAnotherBasinWaitsForTheFirstToLift) {
    HistoryGame01* game = play();
    const int running = game->getRunningColumn();
    const int other = dryColumn(game);
    down(0, columnX(other), kBasinY);
    down(1, columnX(running), kBasinY);
    EXPECT_EQ(game->getWashes(), 0);
    EXPECT_EQ(signs("miss.png"), 1);
    up(1, columnX(running), kBasinY);
    up(0, columnX(other), kBasinY);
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
        if (game->getRunningColumn() == last) continue;
        if (moves > 0) shortestStay = std::min(shortestStay, sinceMove);
        ++moves, sinceMove = 0, last = game->getRunningColumn();
    }
    EXPECT_GE(shortestStay, 29);
    EXPECT_GT(moves, 5);
    EXPECT_LT(moves, 50);
}

TEST_F(HandWashingTest, TapsDuringReadyGoWashNothing) {
    HistoryGame01* game = dynamic_cast<HistoryGame01*>(startClass(1));
    for (int k = 1; k <= 3; ++k)
        tap(columnX(k), kBasinY);
    EXPECT_EQ(game->getWashes(), 0);
    EXPECT_EQ(signs("miss.png"), 0);
}

TEST_F(HandWashingTest, ThePromptShowsUntilDismissedAndIgnoresTouchesForTwoSeconds) {
    DataModel::getInstance()->setPromptbool(3);
    HistoryGame01* game = dynamic_cast<HistoryGame01*>(startClass(1));
    ASSERT_NE(findTag(HistoryGame::kTagPrompt), nullptr);
    EXPECT_FALSE(played("readygo_music.mp3"));
    frames(60);
    tap(240, 400);
    EXPECT_NE(findTag(HistoryGame::kTagPrompt), nullptr);
    frames(60);
    tap(240, 400);
    EXPECT_EQ(findTag(HistoryGame::kTagPrompt), nullptr);
    EXPECT_TRUE(played("readygo_music.mp3"));
    EXPECT_EQ(DataModel::getInstance()->getPromptbool(), 4);
    EXPECT_EQ(store().getText("MyGame25", ""), "4");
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
    EXPECT_EQ(DataModel::getInstance()->getPromptbool(), 0);
}

TEST_F(HandWashingTest, AFourthStartHasNoPrompt) {
    DataModel::getInstance()->setPromptbool(4);
    startClass(1);
    EXPECT_EQ(findTag(HistoryGame::kTagPrompt), nullptr);
    EXPECT_TRUE(played("readygo_music.mp3"));
}

} // namespace
