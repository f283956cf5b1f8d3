#include "games/HistoryGame16.h"
#include "level/PlayFixture.h"
#include "level/PlayKit.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

#include <algorithm>
#include <cstdlib>

using namespace stage;

namespace {

using Game = HistoryGame16;
using Board = Game::ButtonBoard;

class AscendingNumbersTest : public PlayFixture {
protected:
    Game* play(const std::string& seconds = "60") {
        game = playAs<Game>(16, seconds);
        EXPECT_NE(game, nullptr);
        return game;
    }
    std::vector<SWheadestSprite*> buttons() const {
        std::vector<SWheadestSprite*> out;
        for (const auto& b : game->getButtons())
            out.push_back(b.get());
        return out;
    }
    // The buttons by number, smallest first.
    std::vector<SWheadestSprite*> rising() const {
        std::vector<SWheadestSprite*> out = buttons();
        std::sort(out.begin(), out.end(),
                  [](auto* a, auto* b) { return a->getDirection() < b->getDirection(); });
        return out;
    }
    // Taps every button of the wave in rising order and waits for the next wave.
    void winWave() {
        const int wave = game->getWave();
        for (SWheadestSprite* b : rising())
            tapNode(b);
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 30));
    }
    void failWave() {
        tapNode(rising().back());
        const SWheadestSprite* first = buttons().front();
        ASSERT_TRUE(waitUntil([&] { return game->getButtons().front() != first; }, 30));
    }
    int marks(const char* frame) const {
        int n = 0;
        for (const auto& child : game->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }
    const TextLabel* plusLabel() const {
        for (const auto& child : game->getChildren())
            if (auto* label = dynamic_cast<const TextLabel*>(child.get())) return label;
        return nullptr;
    }

    Game* game = nullptr;
};

bool overlapAny(const std::vector<Vec2>& centres, Size s) {
    for (size_t i = 0; i < centres.size(); ++i)
        for (size_t j = i + 1; j < centres.size(); ++j)
            if (std::abs(centres[i].x - centres[j].x) <= s.width &&
                std::abs(centres[i].y - centres[j].y) <= s.height)
                return true;
    return false;
}

bool onBoard(const std::vector<Vec2>& centres, const Board& b) {
    return std::all_of(centres.begin(), centres.end(), [&](Vec2 c) {
        return c.x >= b.lowest.x && c.x <= b.lowest.x + static_cast<float>(b.spanX) - 1 &&
               c.y >= b.lowest.y && c.y <= b.lowest.y + static_cast<float>(b.spanY) - 1;
    });
}

// The layout ends and keeps the buttons apart and under the star bar on every height the game runs
// at, with ten buttons, also where drawing at random would jam: a 4:3 screen jams about once in
// seven hundred waves.
TEST(NumberBoardTest, TenButtonsLieApartOnEveryScreenHeight) {
    const Size button{86, 86};
    for (float H : {640.0f, 720.0f, 854.0f, 1040.0f}) {
        const Board board = Board::forView(480, H, button);
        EXPECT_EQ(board.lowest, (Vec2{43, 151}));
        EXPECT_EQ(board.spanX, 394);
        EXPECT_EQ(board.spanY, static_cast<int>(H - std::max(94.0f, H / 9 + 14) - 194));
        const float barMarksBottom = H * 48 / 54 - 14;
        for (int wave = 0; wave < 3000; ++wave) {
            const std::vector<Vec2> centres = board.layOut(10);
            ASSERT_EQ(centres.size(), 10u) << H;
            ASSERT_FALSE(overlapAny(centres, button)) << H << " wave " << wave;
            ASSERT_TRUE(onBoard(centres, board)) << H;
            for (Vec2 c : centres)
                ASSERT_LE(c.y + 43, barMarksBottom) << H;
        }
    }
}

TEST(NumberBoardTest, ABoardThatJamsOrIsTooSmallStillEnds) {
    struct Case {
        int spanX, spanY, count;
        size_t laid;
    };
    // 5 x 5 cells exactly: random draws jam long before 25; one row of 5; no room at all.
    for (Case c : {Case{349, 349, 25, 25}, Case{349, 1, 10, 5}, Case{0, 0, 3, 1}}) {
        const Board board{{43, 151}, c.spanX, c.spanY, {86, 86}};
        const std::vector<Vec2> centres = board.layOut(c.count);
        EXPECT_EQ(centres.size(), c.laid) << c.spanX << "x" << c.spanY;
        EXPECT_FALSE(overlapAny(centres, board.button));
    }
}

TEST_F(AscendingNumbersTest, TheFirstWaveHasThreeTurningButtonsFromTheFirstThreeTens) {
    game = dynamic_cast<Game*>(startClass(16));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 16);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 2);
    EXPECT_TRUE(buttons().empty()); // the first wave waits for the go sign
    frames(kReadyGoFrames);
    ASSERT_EQ(buttons().size(), 3u);
    EXPECT_EQ(game->getWaveButtonNum(), 3);
    EXPECT_EQ(game->getRemainingNum(), 3);
    for (int d = 0; d < 3; ++d) {
        SWheadestSprite* b = buttons()[static_cast<size_t>(d)];
        EXPECT_EQ(b->describeFrame(), "numButton.png");
        EXPECT_GE(b->getDirection(), 10 * d);
        EXPECT_LE(b->getDirection(), 10 * d + 9);
        EXPECT_EQ(b->getParent(), game);
        EXPECT_EQ(b->getLocalZOrder(), 1);
        auto* label = dynamic_cast<BitmapLabel*>(b->getChildByTag(Game::kTagNumberLabel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(b->getDirection()));
        EXPECT_EQ(label->getPosition(), (Vec2{43, 43}));
    }
    const float before = buttons()[0]->getRotation();
    frames(60);
    const float turned = std::abs(buttons()[0]->getRotation() - before);
    EXPECT_GE(turned, 17.9f); // 180 degrees in 7 to 10 seconds
    EXPECT_LE(turned, 25.8f);
}

TEST_F(AscendingNumbersTest, RisingOrderWinsThePlusTheSecondAnd1500) {
    play();
    clearRecords();
    const float before = game->getTimes();
    std::vector<SWheadestSprite*> order = rising();
    tapNode(order[0]);
    EXPECT_EQ(game->getRemainingNum(), 2);
    EXPECT_EQ(buttons().size(), 2u);
    EXPECT_EQ(marks("blackboard_right.png"), 1);
    tapNode(order[1]);
    tapNode(order[2]);
    const float atLast = game->getTimes();
    EXPECT_TRUE(played("right_music.mp3"));
    ASSERT_NE(plusLabel(), nullptr);
    EXPECT_EQ(plusLabel()->getString(), "+3");
    EXPECT_EQ(plusLabel()->getFontSize(), 100);
    EXPECT_EQ(game->getWave(), 1); // the last button fades for 0.2 s first
    ASSERT_TRUE(waitUntil([&] { return game->getWave() == 2; }, 20));
    EXPECT_EQ(game->getScore(), 1500);
    EXPECT_EQ(marks("game3_onesecond.png"), 1);
    EXPECT_GT(game->getTimes(), atLast + 60 - 14); // the second, less the fade's 0.2 s
    EXPECT_LT(game->getTimes(), atLast + 60);
    EXPECT_LT(atLast, before);
    EXPECT_EQ(buttons().size(), 3u);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 3);
}

TEST_F(AscendingNumbersTest, AWrongFirstTapFailsTheWaveAndLaysOutAsManyAgain) {
    play();
    SWheadestSprite* second = rising()[1];
    const std::vector<SWheadestSprite*> old = buttons();
    tapNode(second);
    EXPECT_TRUE(game->isFailed());
    EXPECT_EQ(marks("blackboard_wrong.png"), 1);
    EXPECT_EQ(buttons().size(), 3u); // the wrong one stays in the wave
    int shown = 0;
    while (buttons() == old && shown < 30)
        frames(1), ++shown;
    EXPECT_NEAR(shown, 10, 2); // the cross shows for 0.2 s, the tap itself took two frames
    EXPECT_EQ(marks("blackboard_wrong.png"), 0);
    EXPECT_EQ(buttons().size(), 3u);
    EXPECT_EQ(game->getWave(), 1);
    EXPECT_FALSE(game->isFailed());
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(plusLabel(), nullptr);
}

TEST_F(AscendingNumbersTest, WonWavesGrowFromTheFourthAndAFailedWaveKeepsItsCount) {
    play("200");
    const int sizes[] = {3, 3, 3, 4, 5};
    int total = 0;
    for (int size : sizes) {
        ASSERT_EQ(game->getWaveButtonNum(), size);
        total += size;
        winWave();
    }
    ASSERT_EQ(game->getWave(), 6);
    failWave(); // wave 6 (six buttons) failed: six again
    EXPECT_EQ(game->getWave(), 6);
    EXPECT_EQ(game->getWaveButtonNum(), 6);
    winWave();
    total += 6;
    for (int size : {7, 8, 9, 10}) {
        ASSERT_EQ(game->getWaveButtonNum(), size);
        total += size;
        winWave();
    }
    EXPECT_EQ(game->getButtonTotal(), total);
    EXPECT_EQ(game->getScore(), total * 500);
    for (int wave = 0; wave < 5; ++wave) { // past ten: any count from three to ten
        EXPECT_GE(game->getWaveButtonNum(), 3);
        EXPECT_LE(game->getWaveButtonNum(), 10);
        winWave();
    }
}

TEST_F(AscendingNumbersTest, AFailedFifthWaveHasFiveAgainAndTheNextWonWaveSix) {
    play("200");
    for (int i = 0; i < 4; ++i)
        winWave();
    ASSERT_EQ(game->getWaveButtonNum(), 5);
    failWave();
    EXPECT_EQ(game->getWave(), 5);
    EXPECT_EQ(game->getWaveButtonNum(), 5);
    winWave();
    EXPECT_EQ(game->getWaveButtonNum(), 6);
}

// After a wrong tap the wave is still judged for its 0.2 s; a later wrong mark of the old wave
// does not end the wave laid out after it.
TEST_F(AscendingNumbersTest, TouchesAfterAWrongTapAreJudgedButOnlyTheFirstCrossEndsTheWave) {
    play();
    std::vector<SWheadestSprite*> order = rising();
    tapNode(order[2]);
    tapNode(order[0]); // right, while the cross shows: ticked off, but the wave stays failed
    EXPECT_EQ(game->getRemainingNum(), 2);
    tapNode(order[2]); // the wrong one again: a second cross
    EXPECT_EQ(marks("blackboard_wrong.png"), 2);
    EXPECT_FALSE(played("right_music.mp3"));
    const std::vector<SWheadestSprite*> old = buttons();
    ASSERT_TRUE(waitUntil([&] { return buttons() != old; }, 20));
    const std::vector<SWheadestSprite*> next = buttons();
    EXPECT_EQ(next.size(), 3u);
    tapNode(rising()[2]); // the new wave failed too before the old second cross is gone
    frames(8);
    EXPECT_EQ(buttons(), next);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(marks("game3_onesecond.png"), 0); // no second was won
}

// Two turned buttons close together: the touch in both boxes goes to the nearer one only.
TEST_F(AscendingNumbersTest, ATouchInTwoTurnedBoxesJudgesTheNearerButtonOnly) {
    play();
    std::vector<SWheadestSprite*> order = rising();
    for (SWheadestSprite* b : order)
        b->stopAllActions(), b->setRotation(45);
    order[0]->setPosition(200, 400);
    order[1]->setPosition(290, 400);
    order[2]->setPosition(200, 600);
    tap(240, 400); // inside both boxes, 40 from the smallest
    EXPECT_FALSE(game->isFailed());
    EXPECT_EQ(game->getRemainingNum(), 2);
    EXPECT_EQ(marks("blackboard_wrong.png"), 0);
    tap(250, 400); // now 40 from the next smallest, and the smallest is gone
    EXPECT_EQ(game->getRemainingNum(), 1);
    EXPECT_FALSE(game->isFailed());
}

TEST_F(AscendingNumbersTest, ReleasingOnThePauseButtonPausesBeforeTheGoSignAndLeavingReleasesTheList) {
    game = dynamic_cast<Game*>(startClass(16));
    Node* pause = findTag(HistoryGame::kTagPauseButton);
    const Vec2 at = centreOf(pause);
    down(0, at.x, at.y);
    frames(2);
    EXPECT_FLOAT_EQ(pause->getScale(), 1.0f);
    up(0, at.x, at.y);
    frames(4);
    ASSERT_NE(overlay(), nullptr);
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    frames(kReadyGoFrames);
    ASSERT_EQ(buttons().size(), 3u);
    game->releaseArr();
    EXPECT_TRUE(game->getButtons().empty());
}

TEST_F(AscendingNumbersTest, TimeOutHandsOverTheButtonsAndAContinueResumesTheWave) {
    HandOver handedOver;
    standInForContinue(handedOver);
    play("3");
    winWave();
    tapNode(rising()[0]);
    advance(5);
    ASSERT_EQ(handedOver.calls, 1);
    EXPECT_EQ(handedOver.score, 1500);
    EXPECT_EQ(handedOver.level, 16);
    tapNode(rising()[0]); // the dialog holds the game
    EXPECT_EQ(game->getRemainingNum(), 2);

    game->setTimes(300);
    game->resumeGame();
    winWave();
    EXPECT_EQ(game->getScore(), 3000);
}

} // namespace
