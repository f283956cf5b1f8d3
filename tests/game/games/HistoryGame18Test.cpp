/*
 * Plays a level in which boards of two kinds of fruit are cleared by touching two fruits of one
 * kind at nearly the same moment. Each board is a wave layer holding a batch node, with the fruits
 * tagged by place from 0; a cleared board is replaced by the next, so the fixture looks these
 * nodes up afresh on each call. Most tests let the board finish growing, find the places of each
 * kind and send one or two fingers there. They then check picks, removals, score and time, the
 * layout of the boards in their cycle of seven, and what happens on leaving or pausing.
 */
#include "games/HistoryGame18.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace stage;

namespace {

class FruitPairsTest : public PlayFixture {
protected:
    using Game = HistoryGame18;

    Game* play(const std::string& seconds = "60") {
        writeLevels({LevelNumbers{.level = 18, .time = seconds}});
        game = dynamic_cast<Game*>(playClass(18));
        EXPECT_NE(game, nullptr);
        return game;
    }
    Node* waveLayer() const { return game->getChildByTag(Game::kTagWaveLayer); }
    // Null until the first board appears with the end of the Go sign, so fruit() may be called
    // only once there is a board.
    Node* batch() const { return waveLayer() ? waveLayer()->getChildByTag(Game::kTagBatch) : nullptr; }
    SWheadestSprite* fruit(int i) const { return dynamic_cast<SWheadestSprite*>(batch()->getChildByTag(i)); }
    // The places on the board that hold a fruit of this kind, in index order.
    std::vector<int> placesOf(int kind) const {
        // A place without a fruit, whether a gap in the layout or one already cleared, is skipped.
        // On the first board one kind gives {0, 3} and the other {1, 2}.
        std::vector<int> out;
        for (int i = 0; i < game->getSlotNum(); ++i)
            if (fruit(i) && fruit(i)->getDirection() == kind) out.push_back(i);
        return out;
    }
    // 18 frames are 0.3 s, just past the growth.
    void growDone() { frames(18); } // the board grows in 0.28 s
    Finger finger(int id, int place) const {
        // The centre is read at the time of the call, so it follows whatever scale the board has
        // then; the place must still hold a fruit.
        const Vec2 at = centreOf(fruit(place));
        return {id, at.x, at.y};
    }
    void tapPlace(int place) { tap(centreOf(fruit(place)).x, centreOf(fruit(place)).y); }
    // Two fingers land on the two places together and lift a frame later.
    void pairTap(int a, int b) { tapAll({finger(0, a), finger(1, b)}); }
    // Clears the board pair by pair, a kind at a time.
    void clearBoard() {
        // Each new board starts tiny, so its fruits are given time to reach their final places
        // before fingers are aimed at them.
        growDone();
        for (int kind = 1; kind <= 2; ++kind) {
            // The places are read once per kind, which holds because removing fruits does not
            // renumber the rest. The last pair of kind 2 brings in the next board, and by then the
            // loop has nothing left to look up on the old one.
            const std::vector<int> places = placesOf(kind);
            // Steps through the places two at a time: six places give the pairs (0, 1), (2, 3) and
            // (4, 5) of the list.
            for (size_t n = 0; n + 1 < places.size(); n += 2)
                pairTap(places[n], places[n + 1]);
        }
    }
    int effects() const {
        int n = 0;
        // The effects are children of the game itself, not of the batch, so they outlast the
        // fruits and the board they came from.
        for (const auto& child : game->getChildren())
            n += child->describeFrame() == "fruitaction.png";
        return n;
    }

    Game* game = nullptr;
};

TEST_F(FruitPairsTest, TheFirstBoardGrowsOutOfTheCentreWhenTheGoSignLeaves) {
    writeLevels({LevelNumbers{.level = 18}});
    game = dynamic_cast<Game*>(startClass(18));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 18);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    EXPECT_EQ(findTag(HistoryGame::kTagHint), nullptr);
    EXPECT_EQ(waveLayer(), nullptr);

    // Waits for the layer rather than a fixed number of frames, so that the board is caught at the
    // start of its growth, while the scale is still below 0.2.
    ASSERT_TRUE(waitUntil([&] { return waveLayer() != nullptr; }, kReadyGoFrames + 2));
    EXPECT_TRUE(game->isStarted());
    ASSERT_NE(batch(), nullptr);
    EXPECT_EQ(waveLayer()->getLocalZOrder(), 2);
    EXPECT_EQ(waveLayer()->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(batch()->getLocalZOrder(), 1);
    EXPECT_LT(waveLayer()->getScale(), 0.2f);
    EXPECT_EQ(game->getWaveNum(), 1);
    EXPECT_EQ(game->getSlotNum(), 4);
    EXPECT_EQ(game->getFruitNum(), 4);
    const float H = View::height();
    // Two by two around the centre at x = 240, 110 apart: 240 - 55 = 185 and 240 + 55 = 295, the
    // upper row first.
    const Vec2 places[] = {{185, H / 2 + 55}, {295, H / 2 + 55}, {185, H / 2 - 55}, {295, H / 2 - 55}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(fruit(i), nullptr) << i;
        EXPECT_EQ(fruit(i)->getPosition(), places[i]) << i;
        EXPECT_EQ(fruit(i)->getLocalZOrder(), 1);
    }
    EXPECT_EQ(placesOf(fruit(0)->getDirection()), (std::vector<int>{0, 3})) << "a diagonal";
    EXPECT_NE(fruit(0)->describeFrame(), fruit(1)->describeFrame());
    growDone();
    EXPECT_FLOAT_EQ(waveLayer()->getScale(), 1.0f);
    // At scale 1 with the layer at the origin, positions in the batch and on the screen agree.
    EXPECT_EQ(centreOf(fruit(0)), places[0]);
}

TEST_F(FruitPairsTest, TwoFingersTogetherOnAPairRemoveItAndATenthOfASecondIsStillTogether) {
    play();
    growDone();
    const std::vector<int> ones = placesOf(1), twos = placesOf(2);
    // Saved now, because the fruit is gone by the time its effect is looked for.
    const Vec2 where = fruit(ones[0])->getPosition();
    clearRecords();
    pairTap(ones[0], ones[1]);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 2);
    EXPECT_EQ(fruit(ones[0]), nullptr);
    EXPECT_EQ(fruit(ones[1]), nullptr);
    EXPECT_EQ(game->getRemovedNum(), 2);
    EXPECT_EQ(game->getPickNum(), 0);
    EXPECT_EQ(game->getPickListSize(), 0u);
    EXPECT_EQ(effects(), 2);
    EXPECT_EQ(game->getFruitTotal(), 0) << "fruits count when the board is cleared";
    bool atFruit = false;
    for (const auto& child : game->getChildren())
        atFruit |= child->describeFrame() == "fruitaction.png" && child->getPosition() == where;
    EXPECT_TRUE(atFruit);
    // 32 frames are a little over the 30 that 0.5 s takes.
    frames(32);
    EXPECT_EQ(effects(), 0) << "the effects go after 0.5 s";

    // The other kind, one finger and then the other 0.1 s later.
    down(0, centreOf(fruit(twos[0])).x, centreOf(fruit(twos[0])).y);
    // Short enough for the first pick still to be waiting when the second finger lands. Neither
    // finger has lifted by then, so the pair is taken on the touch down.
    frames(5);
    down(1, centreOf(fruit(twos[1])).x, centreOf(fruit(twos[1])).y);
    EXPECT_EQ(game->getWaveNum(), 2) << "the cleared board gave way at once";
    EXPECT_EQ(game->getFruitTotal(), 4);
}

TEST_F(FruitPairsTest, PicksThatAreNotAPairRemoveNothing) {
    play();
    growDone();
    const std::vector<int> ones = placesOf(1), twos = placesOf(2);
    struct Case {
        const char* what;
        std::function<void()> touch;
    };
    // The cases run one after another on the same board, so each has to leave all four fruits in
    // place for the next. The lambdas refer to the two lists above, which outlive them.
    const std::vector<Case> cases = {
        {"0.3 s apart",
         [&] {
             tapPlace(ones[0]);
             frames(17);
             tapPlace(ones[1]);
         }},
        {"the same fruit twice",
         [&] {
             tapPlace(ones[0]);
             tapPlace(ones[0]);
         }},
        {"two fingers on one fruit",
         [&] {
             tapAll({finger(0, ones[1]), finger(1, ones[1])});
         }},
        {"a mixed pair", [&] { pairTap(ones[0], twos[0]); }},
        {"a pair right after a mixed pair",
         [&] {
             pairTap(ones[0], twos[0]);
             frames(5);
             pairTap(ones[0], ones[1]);
             pairTap(twos[0], twos[1]);
         }},
    };
    for (const Case& c : cases) {
        c.touch();
        EXPECT_EQ(game->getRemovedNum(), 0) << c.what;
        EXPECT_EQ(batch()->getChildren().size(), 4u) << c.what;
        // A lone or mixed pick stays on the list until a timed reset empties it. Without this wait
        // it would pair up with, or hold back, the touches of the next case.
        frames(16); // past the reset
        EXPECT_EQ(game->getPickNum(), 0) << c.what;
        EXPECT_EQ(game->getPickListSize(), 0u) << c.what;
    }
    // Once the reset has come, the pair the mixed pick held back is taken.
    pairTap(ones[0], ones[1]);
    EXPECT_EQ(game->getRemovedNum(), 2);
}

TEST_F(FruitPairsTest, ClearingTheFirstBoardWithNineAndAHalfSecondsLeftGivesASecondAndStopsTheWarning) {
    play("10");
    growDone();
    ASSERT_TRUE(played("surplus_music.mp3")) << "ten seconds: the warning is on";
    const std::vector<int> ones = placesOf(1), twos = placesOf(2);
    pairTap(ones[0], ones[1]);
    // Time is counted in frames: 570 / 60 = 9.5 s. It is set after the first pair, so that the
    // next pair clears the board at just that time.
    game->setTimes(570);
    clearRecords();
    pairTap(twos[0], twos[1]);
    // One second more is 570 + 60 = 630, with 2 allowed for the frames the touch itself spends.
    // That is 10.5 s, so the label reads 10.
    EXPECT_NEAR(game->getTimes(), 630, 2);
    EXPECT_EQ(timeLabel()->getString().substr(0, 2), "10");
    EXPECT_TRUE(game->getTimedaojishi());
    bool stopped = false;
    for (const auto& c : audioCalls())
        stopped |= c.call == "stopEffect";
    EXPECT_TRUE(stopped);
    EXPECT_EQ(game->getFruitTotal(), 4);
    // Four fruits at 200 each.
    EXPECT_EQ(game->getScore(), 800);
    EXPECT_EQ(game->getWaveNum(), 2);
    EXPECT_EQ(batch()->getChildren().size(), 6u);
    Node* indicator = nullptr;
    for (const auto& child : game->getChildren())
        if (child->describeFrame() == "game3_onesecond.png") indicator = child.get();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getLocalZOrder(), 100);
    EXPECT_NEAR(indicator->getPositionY(), View::height() * 3 / 4, 5);
    frames(50);
    for (const auto& child : game->getChildren())
        EXPECT_NE(child->describeFrame(), "game3_onesecond.png");
}

TEST_F(FruitPairsTest, TheSevenBoardsOfTheCycleAndTheCycleAgain) {
    // Restarts the C library's sequence, so whatever draws on it repeats from run to run.
    srand48(18);
    play("120");
    struct Board {
        int fruits, slots;
        std::set<int> special; // the places sharing the kind of the first special place
        std::set<int> empty;
    };
    const Board boards[] = {
        {4, 4, {0, 3}, {}},
        {6, 6, {0, 3}, {}},
        {12, 12, {0, 2, 5, 7, 8, 10}, {}},
        {16, 16, {0, 2, 4, 6, 8, 10, 12, 14}, {}},
        {10, 12, {1, 2, 3, 6, 8, 9}, {4, 7}},
        {10, 12, {1, 2, 3, 6, 8, 9}, {4, 7}},
        {18, 18, {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 16}, {}},
    };
    std::set<std::string> pairs;
    std::set<int> polarities;
    int total = 0;
    // Two full cycles and the first board of a third: waves 1, 8 and 15 all use boards[0], since 7
    // % 7 and 14 % 7 are 0.
    for (int wave = 1; wave <= 15; ++wave) {
        const Board& b = boards[(wave - 1) % 7];
        ASSERT_EQ(game->getWaveNum(), (wave - 1) % 7 + 1);
        EXPECT_EQ(game->getFruitNum(), b.fruits) << wave;
        EXPECT_EQ(game->getSlotNum(), b.slots) << wave;
        EXPECT_EQ(static_cast<int>(batch()->getChildren().size()), b.fruits) << wave;
        for (int e : b.empty)
            EXPECT_EQ(fruit(e), nullptr) << wave;
        const int first = *b.special.begin();
        const int kind = fruit(first)->getDirection();
        const std::vector<int> same = placesOf(kind);
        // Comparing whole sets shows that the special places share a kind and that no other place
        // has it.
        EXPECT_EQ(std::set<int>(same.begin(), same.end()), b.special) << wave;
        polarities.insert(kind);
        const std::string names[] = {fruit(first)->describeFrame(),
                                     fruit(placesOf(3 - kind)[0])->describeFrame()};
        // The smaller name goes first, so the same two pictures count as one pair whichever of
        // them has kind 1. The other kind is 3 - kind, as the kinds are 1 and 2.
        pairs.insert(std::min(names[0], names[1]) + std::max(names[0], names[1]));
        clearBoard();
        total += b.fruits;
        EXPECT_EQ(game->getFruitTotal(), total) << wave;
    }
    // A cycle holds 4 + 6 + 12 + 16 + 10 + 10 + 18 = 76 fruits, so 15 boards make 2 * 76 + 4 = 156
    // and the score is 31200.
    EXPECT_EQ(game->getScore(), total * 200);
    EXPECT_EQ(polarities.size(), 2u);
    EXPECT_GE(pairs.size(), 4u);
    for (const std::string& p : pairs)
        EXPECT_EQ(p.find("eliminate"), 0u) << p;
}

TEST_F(FruitPairsTest, TheGapBoardLeavesTheMiddleRowsEndsEmptyAndLeansTheCornersIn) {
    play("120");
    for (int wave = 1; wave <= 4; ++wave)
        clearBoard();
    ASSERT_EQ(game->getWaveNum(), 5);
    growDone();
    const float H = View::height();
    for (int i = 0; i < 12; ++i) {
        if (i == 4 || i == 7) continue;
        const float x = 75.0f + (i % 4) * 110;
        // Rows of four, 110 apart from the top down. Place 9 is in column 1 of row 2, at x = 185
        // and y = H / 2 - 110; the four corners are then moved to within 50 of the middle line.
        float y = H / 2 + 110 - (i / 4) * 110;
        if (i == 0 || i == 3) y = H / 2 + 50;
        if (i == 8 || i == 11) y = H / 2 - 50;
        EXPECT_EQ(fruit(i)->getPosition(), (Vec2{x, y})) << i;
    }
    // The corners' boxes meet in a sliver on the middle row's line: one finger there takes one.
    clearRecords();
    tap(75, H / 2);
    // Places 0 and 8 are of different kinds on this board, so one finger picking both would make a
    // mixed pair.
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    EXPECT_EQ(game->getPickNum(), 1);
}

TEST_F(FruitPairsTest, TheTallestBoardStaysClearOfTheScoreBarOnAShortView) {
    // Comes before play() so that the level is laid out for the short window from the start.
    Stage::get().setWindowPixels(480, 720);
    play("120");
    for (int wave = 1; wave <= 6; ++wave)
        clearBoard();
    ASSERT_EQ(game->getWaveNum(), 7);
    growDone();
    // For a view 720 high this is 720 * 48 / 54 - 15 = 625.
    const float barBottom = View::height() * 48 / 54 - 15;
    for (int i = 0; i < 18; ++i) {
        const Rect box = fruit(i)->boundingBox();
        // The box is in the batch's coordinates, so it is converted before comparing: the scaled
        // board would otherwise be measured at the wrong size.
        const Vec2 top = batch()->convertToWorldSpace({box.midX(), box.maxY()});
        EXPECT_LT(top.y, barBottom) << i;
        EXPECT_GT(batch()->convertToWorldSpace({box.midX(), box.minY()}).y, 0) << i;
    }
    EXPECT_LT(game->getBoardScale(), 1.0f);
    clearBoard();
    EXPECT_EQ(game->getWaveNum(), 1) << "every fruit of the shrunk board could be touched";
}

TEST_F(FruitPairsTest, LeavingThroughThePauseLayerLetsGoOfAPickInProgress) {
    play();
    growDone();
    // Holds the level alive after it has left the stage, so that its pick list can still be read.
    const RefPtr<Game> keep = game;
    tapPlace(placesOf(1)[0]);
    ASSERT_EQ(game->getPickListSize(), 1u);
    key();
    ASSERT_NE(overlay(), nullptr);
    tapNode(findTag(GamePauseLayer::kTagLeave, overlay()));
    EXPECT_EQ(keep->getPickListSize(), 0u);
    frames(12);
    EXPECT_EQ(running<Game>(), nullptr);
}

TEST_F(FruitPairsTest, NothingIsPickedBeforeTheGoSignButThePauseButtonWorks) {
    writeLevels({LevelNumbers{.level = 18}});
    game = dynamic_cast<Game*>(startClass(18));
    // These are places 0 and 3 of the first board, which would be a matching pair if the board
    // were already up.
    tapAll({{0, 185, View::height() / 2 + 55}, {1, 295, View::height() / 2 - 55}});
    tapNode(findTag(HistoryGame::kTagHudBatch)->getChildByTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(game->getPickNum(), 0);
}

} // namespace
