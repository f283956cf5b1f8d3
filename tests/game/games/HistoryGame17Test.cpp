/*
 * Plays a level in which a column of fruits stands above six buttons and the button matching the
 * lowest fruit must be tapped. The fixture writes a one-level table, starts the level and finds
 * buttons and fruits by tag in one shared batch node; the tests then act through simulated touches
 * and read back score, index, positions and scale. Time passes in frames of a sixtieth of a
 * second, and a press itself spends two of them, so the waits between checks have to be counted
 * together with the presses.
 */
#include "games/HistoryGame17.h"
#include "level/PlayFixture.h"
#include "level/SWheadestSprite.h"

#include "stage/scene/Sprite.h"

#include <set>
#include <string>

using namespace stage;

namespace {

// In the order of the kind numbers, which start at 1: kind 3 is kNames[2], so its fruit shows
// grape.png and its button grapeButton.png.
const std::string kNames[] = {"apple", "cherry", "grape", "orange", "pear", "watermelon"};
constexpr float kBottomY = 400; // where the lowest fruit rests

class FruitColumnTest : public PlayFixture {
protected:
    using Game = HistoryGame17;

    // The level table has to be written before the class starts. playClass() returns with play
    // under way, whereas the tests that call startClass() look at the level before the Go sign.
    Game* play(const std::string& seconds = "30") {
        writeLevels({LevelNumbers{.level = 17, .time = seconds}});
        game = dynamic_cast<Game*>(playClass(17));
        EXPECT_NE(game, nullptr);
        return game;
    }
    Node* batch() const { return findTag(Game::kTagBatch); }
    // Gives null when no child has the tag, since the cast passes null on; the tests use this to
    // see that a fruit is gone.
    SWheadestSprite* fruit(int i) const { return dynamic_cast<SWheadestSprite*>(batch()->getChildByTag(i)); }
    Node* button(int kind) const { return batch()->getChildByTag(Game::kTagFirstButton + kind - 1); }
    Node* pauseButton() const { return findTag(HistoryGame::kTagHudBatch)->getChildByTag(Game::kTagPause); }
    // Needs a fruit in the column: lowestFruit() is null before the Go sign and again once the
    // last fruit is sorted.
    int lowestKind() const { return game->lowestFruit()->getDirection(); }
    // One frame down on the button, one frame up.
    void press(int kind) { tapNode(button(kind)); }
    void pressRight() { press(lowestKind()); }
    // Takes the next kind and wraps round, so the button exists and is not the right one: 3 gives
    // 3 % 6 + 1 = 4, and 6 gives 0 + 1 = 1.
    void pressWrong() { press(lowestKind() % Game::kKinds + 1); }

    Game* game = nullptr;
};

TEST_F(FruitColumnTest, TheButtonsStandAtOnceAndTheColumnComesWithTheGoSign) {
    writeLevels({LevelNumbers{.level = 17}});
    game = dynamic_cast<Game*>(startClass(17));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 17);
    EXPECT_EQ(batch()->getLocalZOrder(), 1);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(findTag(HistoryGame::kTagSecondBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 410);
    ASSERT_NE(pauseButton(), nullptr);
    EXPECT_EQ(pauseButton()->describeFrame(), "pausebutton.png");
    EXPECT_NE(findTag(HistoryGame::kTagHint), nullptr);
    for (int kind = 1; kind <= Game::kKinds; ++kind) {
        Node* b = button(kind);
        ASSERT_NE(b, nullptr) << kind;
        EXPECT_EQ(b->describeFrame(), kNames[kind - 1] + "Button.png");
        EXPECT_EQ(b->getLocalZOrder(), 1);
        const float h = b->getContentSize().height;
        const float y = kind <= 3 ? 1.5f * h + 50 : h / 2 + 30;
        // Three buttons to a row, 120 apart: kind 5 is in the lower row at 120 * (4 % 3 + 1) =
        // 240.
        EXPECT_EQ(b->getPosition(), (Vec2{120.0f * ((kind - 1) % 3 + 1), y})) << kind;
    }
    EXPECT_EQ(game->lowestFruit(), nullptr);

    frames(kReadyGoFrames);
    std::set<int> kinds;
    for (int i = 1; i <= Game::kFruits; ++i) {
        SWheadestSprite* f = fruit(i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->getPosition(), (Vec2{240, 150.0f * i + 250})) << i;
        // Lower fruits are drawn over higher ones: fruit 1 has order 300, fruit 2 has 299.
        EXPECT_EQ(f->getLocalZOrder(), 301 - i);
        ASSERT_GE(f->getDirection(), 1);
        ASSERT_LE(f->getDirection(), 6);
        EXPECT_EQ(f->describeFrame(), kNames[f->getDirection() - 1] + ".png");
        kinds.insert(f->getDirection());
    }
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_EQ(fruit(Game::kFruits + 1), nullptr);
    EXPECT_EQ(game->lowestFruit(), fruit(1));
}

TEST_F(FruitColumnTest, ARightTapScoresAndTheNextFruitLandsAtTheBottomAfterAFifthOfASecond) {
    play();
    std::set<int> kindsSorted;
    for (int n = 1; n <= 6; ++n) {
        // Kept because lowestFruit() moves on with the press. The pointer is read only while the
        // fruit is still flying; the last check looks the fruit up by tag instead.
        SWheadestSprite* sorted = game->lowestFruit();
        clearRecords();
        kindsSorted.insert(lowestKind());
        pressRight();
        EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
        EXPECT_EQ(game->getSortedNum(), n);
        EXPECT_EQ(game->getScore(), 400 * n);
        EXPECT_EQ(game->lowestFruit(), fruit(n + 1));
        EXPECT_GT(fruit(n + 1)->getPositionY(), kBottomY) << "the drop takes its time";
        frames(11); // the up frame and these: 0.2 s of drop
        EXPECT_FLOAT_EQ(fruit(n + 1)->getPositionY(), kBottomY) << n;
        EXPECT_FLOAT_EQ(fruit(n + 2)->getPositionY(), kBottomY + 150) << n;
        EXPECT_GT(sorted->getPositionX(), 240) << "it flies to the upper right";
        EXPECT_GT(sorted->getPositionY(), kBottomY);
        // With the up frame and the 11 above this makes 19 frames, just past the 18 that 0.3 s
        // takes.
        frames(7);
        EXPECT_EQ(fruit(n), nullptr) << "gone at the end of its 0.3 s flight";
    }
    EXPECT_GT(kindsSorted.size(), 1u);
    EXPECT_FALSE(game->isWrongLock());
}

TEST_F(FruitColumnTest, QuickTapsCarryOnFromWhereTheFruitsAreAndStillLandAtTheBottom) {
    play();
    pressRight();
    frames(2); // the first drop is under way
    // After one press fruit 3 drops from 700 to 550, so a height strictly between the two shows a
    // drop that has begun and not ended.
    const float partWay = fruit(3)->getPositionY();
    ASSERT_LT(partWay, kBottomY + 300);
    ASSERT_GT(partWay, kBottomY + 150);
    pressRight();
    EXPECT_NEAR(fruit(3)->getPositionY(), partWay, 25) << "no jump back to its old place";
    pressRight();
    frames(14);
    EXPECT_EQ(game->getSortedNum(), 3);
    EXPECT_FLOAT_EQ(fruit(4)->getPositionY(), kBottomY);
    EXPECT_FLOAT_EQ(fruit(5)->getPositionY(), kBottomY + 150);
    // With three fruits sorted, fruit 4 is at the bottom and fruit 50 is 50 - 4 = 46 places above
    // it, at 400 + 6900 = 7300.
    EXPECT_FLOAT_EQ(fruit(50)->getPositionY(), kBottomY + 150 * 46);
}

TEST_F(FruitColumnTest, AWrongTapJoltsTheFruitAndLocksEveryButtonForOneSecond) {
    play();
    SWheadestSprite* lowest = game->lowestFruit();
    const int right = lowestKind();
    pressWrong();
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    EXPECT_TRUE(game->isWrongLock());
    EXPECT_EQ(game->lowestFruit(), lowest);
    EXPECT_EQ(game->getCurrentIndex(), 0);
    EXPECT_LT(lowest->getScale(), 0.3f) << "the jolt starts from nothing";
    frames(10);
    EXPECT_GT(lowest->getScale(), 1.0f) << "it overshoots";
    frames(14);
    EXPECT_FLOAT_EQ(lowest->getScale(), 1.0f);
    EXPECT_EQ(lowest->getPosition(), (Vec2{240, kBottomY}));

    // Until just before a second: the right button, the wrong one and the pause button's press.
    clearRecords();
    // The up frame of the wrong press, the 10 and 14 frames above and these 28 make 53. The two
    // presses add four, which still falls short of the 60 frames the lock lasts.
    frames(28);
    press(right);
    pressWrong();
    down(0, centreOf(pauseButton()).x, centreOf(pauseButton()).y);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getSortedNum(), 0);
    EXPECT_TRUE(game->isWrongLock());
    // The finger leaves the pause button before it lifts, because a release on the button would
    // open the pause layer.
    move(0, 240, 600);
    up(0, 240, 600);

    frames(4); // past the second
    EXPECT_FALSE(game->isWrongLock());
    press(right);
    EXPECT_EQ(game->getSortedNum(), 1);
    EXPECT_EQ(game->getScore(), 400);
}

TEST_F(FruitColumnTest, ReleasingOnThePauseButtonPausesWhileLockedAndBeforeTheGoSign) {
    writeLevels({LevelNumbers{.level = 17}});
    game = dynamic_cast<Game*>(startClass(17));
    // No fruit stands yet, so this press must not count; the index of 0 checked after the start
    // confirms it.
    press(1);
    tapNode(pauseButton());
    frames(4);
    EXPECT_EQ(overlays(), 1) << "every touch is the level's, so the release pauses";
    key();
    frames(kReadyGoFrames + 4);
    ASSERT_EQ(overlays(), 0);
    ASSERT_TRUE(game->isStarted());
    EXPECT_EQ(game->getCurrentIndex(), 0);

    pressWrong();
    tapNode(pauseButton());
    frames(4);
    EXPECT_EQ(overlays(), 1);
    advance(2);
    EXPECT_TRUE(game->isWrongLock()) << "the lock waits while the pause layer is up";
}

TEST_F(FruitColumnTest, TouchesOffTheButtonsDoNothing) {
    play();
    const Vec2 upper = centreOf(button(1)), lower = centreOf(button(4));
    const float gapX = (centreOf(button(1)).x + centreOf(button(2)).x) / 2;
    // Gaps between neighbouring buttons and between the rows, the lowest fruit itself, a point
    // higher in the column and one just above a button. Touching a fruit must do nothing, as only
    // the buttons sort.
    const Vec2 misses[] = {{gapX, upper.y},
                           {gapX, lower.y},
                           {upper.x, (upper.y + lower.y) / 2},
                           {240, kBottomY},
                           {240, 600},
                           {(centreOf(button(2)).x + centreOf(button(3)).x) / 2, lower.y},
                           {upper.x, upper.y + 60}};
    for (const Vec2& at : misses)
        tap(at.x, at.y);
    frames(20);
    EXPECT_EQ(game->getCurrentIndex(), 0);
    EXPECT_EQ(game->getSortedNum(), 0);
    EXPECT_FALSE(game->isWrongLock());
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->lowestFruit(), fruit(1));
    EXPECT_EQ(fruit(1)->getPosition(), (Vec2{240, kBottomY}));
    EXPECT_FLOAT_EQ(fruit(1)->getScale(), 1.0f);
}

TEST_F(FruitColumnTest, OnceTheColumnIsUsedUpTheButtonsRest) {
    play("60");
    // A press counts at once, so the loop need not wait for the drops: 150 presses of two frames
    // take 300 frames, or five seconds.
    for (int n = 0; n < Game::kFruits; ++n)
        pressRight();
    EXPECT_EQ(game->getSortedNum(), Game::kFruits);
    EXPECT_EQ(game->lowestFruit(), nullptr);
    clearRecords();
    // Presses go by kind here because pressRight() would ask for the kind of a lowest fruit that
    // is no longer there.
    for (int kind = 1; kind <= Game::kKinds; ++kind)
        press(kind);
    frames(30);
    EXPECT_EQ(game->getCurrentIndex(), Game::kFruits);
    EXPECT_FALSE(game->isWrongLock());
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getScore(), 150 * 400);
    tapNode(pauseButton());
    frames(4);
    EXPECT_EQ(overlays(), 1) << "the pause button still works";
}

} // namespace
