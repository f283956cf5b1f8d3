/*
 * Plays the candy grid game by tapping candies that switch between two colours, a wave being done
 * once the whole grid shows one colour. Tests pick a starting grid by seed, wait until the wave
 * layer has finished growing, tap candies and then read the counts, clock, score and next grid.
 * Completing a wave replaces the grid, so candy pointers collected earlier must not be used after
 * that tap.
 */
#include "games/HistoryGame12.h"
#include "level/PlayFixture.h"
#include "level/SWheadestSprite.h"
#include "ui/View.h"

#include "stage/scene/Sprite.h"

#include <cstdlib>
#include <set>

using namespace stage;

namespace {

using Game = HistoryGame12;

// Candies are told apart by colour number, 1 or 2; which picture a number stands for changes with
// the wave.
class CandyFlipTest : public PlayFixture {
protected:
    Game* play(const std::string& seconds = "60") {
        game = playAs<Game>(12, seconds);
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Plays from the first seed whose first grid has a single candy of kind `oddKind`.
    bool playOneOdd(int oddKind, const std::string& seconds = "60") {
        // The first grid has four candies, so a match means a split of one against three. The game
        // stays on that grid, but still growing, so callers wait with untilGrown() before they
        // tap.
        for (long seed = 1; seed <= 100; ++seed) {
            srand48(seed);
            play(seconds);
            if (ofKind(oddKind).size() == 1) return true;
        }
        return false;
    }
    // In the game's own index order. The pointers are borrowed and hold for the current grid.
    std::vector<SWheadestSprite*> candies() const {
        std::vector<SWheadestSprite*> out;
        for (int i = 0; i < game->getCandyNum(); ++i)
            out.push_back(game->candy(i));
        return out;
    }
    // The list is a snapshot: flipping a candy later does not take it out, which finishWave()
    // depends on.
    std::vector<SWheadestSprite*> ofKind(int kind) const {
        std::vector<SWheadestSprite*> out;
        for (SWheadestSprite* c : candies())
            if (c->getCandyColour() == kind) out.push_back(c);
        return out;
    }
    // Null until the go sign has passed, since the grid is built at that point.
    Node* waveLayer() const { return game->getChildByTag(Game::kTagWaveLayer); }
    // Growth runs as an action on the layer, so no running actions means full size. A tap aimed
    // earlier would meet candies that are still moving outwards.
    void untilGrown() {
        EXPECT_TRUE(waitUntil([this] { return waveLayer()->getNumberOfRunningActions() == 0; }, 30));
    }
    void tapCandy(const Node* candy) { tapNode(candy); }
    // Flips every candy of the smaller kind; the wave is done on the last tap.
    void finishWave() {
        untilGrown();
        // A tie goes to kind 1. In a grid of two and two, both candies of kind 1 are flipped.
        const int fewer = game->getKindOneNum() <= game->getKindTwoNum() ? 1 : 2;
        // Collected before the first tap, because every flip moves a candy to the other kind. The
        // grid turns uniform at the last of these taps, so no pointer from the replaced grid is
        // touched afterwards.
        const std::vector<SWheadestSprite*> flips = ofKind(fewer);
        const int wave = game->getWave();
        for (SWheadestSprite* c : flips)
            tapCandy(c);
        EXPECT_EQ(game->getWave(), wave + 1);
    }
    // Splashes hang directly from the game, not from the wave layer, so its direct children are
    // searched.
    std::vector<Node*> splashes() const {
        std::vector<Node*> out;
        for (const auto& child : game->getChildren())
            if (child->getTag() == Game::kTagSplash) out.push_back(child.get());
        return out;
    }

    Game* game = nullptr;
};

TEST_F(CandyFlipTest, BeforeTheGoSignNoTouchIsTakenNotEvenThePauseButtons) {
    game = dynamic_cast<Game*>(startClass(12));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 12);
    EXPECT_NE(findTag(HistoryGame::kTagHint), nullptr);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    Node* backdrop = firstOf([](Node* n) { return n->describeFrame() == "candybg.png"; });
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getLocalZOrder(), 1);
    EXPECT_EQ(waveLayer(), nullptr);

    clearRecords();
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(played("button_music.mp3"));
    frames(kReadyGoFrames);
    ASSERT_NE(waveLayer(), nullptr);
    // The same tap as before the go sign now opens the overlay, which shows that the earlier
    // silence was not a missed button.
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4);
    EXPECT_NE(overlay(), nullptr);
}

TEST_F(CandyFlipTest, TheFirstGridIsFourCandiesInTwoByTwoNeverAllOneColour) {
    // The parity of the draws follows the low bits of the generator, which only the seed's two
    // lowest bits and the number of earlier draws change.
    std::set<int> splits;
    for (long seed = 1; seed <= 16; ++seed) {
        srand48(seed);
        // Throws away seed / 4 draws: none for seeds 1 to 3, one for 4 to 7 and up to four for 16.
        // Together with the seed's two lowest bits this varies the parities.
        for (long skip = 0; skip < seed / 4; ++skip)
            lrand48();
        play();
        ASSERT_EQ(game->getWave(), 1);
        ASSERT_EQ(game->getCandyNum(), 4);
        EXPECT_EQ(game->getCandyBatch()->getChildrenCount(), 4u);
        const float H = View::height();
        // Indices run from the lower left, row by row. Candies stand 90 apart, with the columns
        // centred on 240 and the rows on H / 2 - 50.
        const Vec2 at[] = {{195, H / 2 - 95}, {285, H / 2 - 95}, {195, H / 2 - 5}, {285, H / 2 - 5}};
        int ones = 0;
        for (int i = 0; i < 4; ++i) {
            SWheadestSprite* c = game->candy(i);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->getPosition(), at[i]);
            EXPECT_EQ(c->describeFrame(), c->getCandyColour() == 1 ? "candyred.png" : "candygray.png");
            ones += c->getCandyColour() == 1;
        }
        EXPECT_EQ(ones, game->getKindOneNum());
        EXPECT_EQ(4 - ones, game->getKindTwoNum());
        // A grid of one colour would be finished before the first tap, so both colours must be
        // present.
        EXPECT_GT(ones, 0) << "seed " << seed;
        EXPECT_LT(ones, 4) << "seed " << seed;
        splits.insert(ones);
    }
    EXPECT_EQ(splits, (std::set<int>{1, 2, 3}));
}

TEST_F(CandyFlipTest, TheOddCandyCompletesTheWaveAndTheSixCandyGridGrowsOutOfTheCentre) {
    // A single gray candy among three red, so one flip finishes the grid.
    ASSERT_TRUE(playOneOdd(2));
    untilGrown();
    const float before = game->getTimes();
    clearRecords();
    tapCandy(ofKind(2).front());
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    // The tap takes two frames and the finished wave gives back 60, one second, for a net gain of
    // 58.
    EXPECT_NEAR(game->getTimes(), before + 60 - 2, 0.5);
    EXPECT_EQ(game->getCandyTotal(), 4);
    // Four candies for 120 points comes to 30 a candy.
    EXPECT_EQ(game->getScore(), 120);
    EXPECT_EQ(game->getWave(), 2);
    EXPECT_EQ(game->getCandyNum(), 6);
    EXPECT_TRUE(splashes().empty()); // the new grid takes the last splash with it
    Node* second = firstOf([](Node* n) { return n->describeFrame() == "onesecond.png"; });
    ASSERT_NE(second, nullptr);
    // The sign belongs to the game and not to the wave layer, so the change of grid does not take
    // it away.
    EXPECT_EQ(second->getParent(), game);
    EXPECT_EQ(second->getLocalZOrder(), 100);

    EXPECT_LT(waveLayer()->getScale(), 0.5f);
    // Part of the way through the growth, so the scale must lie strictly between its start and 1.
    frames(6);
    EXPECT_GT(waveLayer()->getScale(), 0.2f);
    EXPECT_LT(waveLayer()->getScale(), 1.0f);
    untilGrown();
    EXPECT_FLOAT_EQ(waveLayer()->getScale(), 1.0f);
    // Sets merge equal coordinates, so three x values and two y values describe a grid of three
    // columns and two rows.
    std::set<float> xs, ys;
    for (SWheadestSprite* c : candies()) {
        xs.insert(c->getPositionX());
        ys.insert(c->getPositionY());
    }
    EXPECT_EQ(xs, (std::set<float>{150, 240, 330}));
    EXPECT_EQ(ys.size(), 2u);
    frames(40);
    EXPECT_EQ(firstOf([](Node* n) { return n->describeFrame() == "onesecond.png"; }), nullptr);
}

TEST_F(CandyFlipTest, AGridOfOneCandyIsBuiltWithoutRedrawingForever) {
    play();
    // The old layer goes first, so that the grid built by the direct call below is the one the
    // lookups find.
    game->removeChildByTag(Game::kTagWaveLayer);
    // A lone candy is one colour whatever is drawn, so redrawing until both colours appear would
    // not end. The call has to return with the candy in place and a warning logged.
    game->gamelevel(1, 1, 1);
    EXPECT_EQ(game->getCandyNum(), 1);
    EXPECT_EQ(game->getKindOneNum() + game->getKindTwoNum(), 1);
    EXPECT_NE(game->candy(0), nullptr);
    EXPECT_FALSE(loggedWarnings().empty());
}

TEST_F(CandyFlipTest, ACandyTappedTwiceIsBackToItsColourAndTheCountsAsBefore) {
    ASSERT_TRUE(playOneOdd(1));
    untilGrown();
    // One red and three gray: flipping a gray gives two and two, which keeps the wave going.
    // Flipping the red one would have finished it.
    SWheadestSprite* c = ofKind(2).front();
    tapCandy(c);
    EXPECT_EQ(c->getCandyColour(), 1);
    EXPECT_EQ(c->describeFrame(), "candyred.png");
    EXPECT_EQ(game->getKindOneNum(), 2);
    ASSERT_EQ(splashes().size(), 1u);
    Node* splash = splashes().front();
    EXPECT_EQ(splash->getLocalZOrder(), 100);
    EXPECT_EQ(splash->getPosition(), c->getPosition());
    // rfind with position 0 tests for a prefix; the splash bears the colour the candy has just
    // taken on.
    EXPECT_EQ(splash->describeFrame().rfind("red", 0), 0u) << splash->describeFrame();

    tapCandy(c);
    EXPECT_EQ(c->getCandyColour(), 2);
    EXPECT_EQ(c->describeFrame(), "candygray.png");
    EXPECT_EQ(game->getKindOneNum(), 1);
    EXPECT_EQ(game->getKindTwoNum(), 3);
    EXPECT_EQ(game->getWave(), 1);
    // The second tap takes two frames while a splash lasts about twelve, so the first is still on
    // screen.
    ASSERT_EQ(splashes().size(), 2u);
    EXPECT_EQ(splashes().back()->describeFrame().rfind("gray", 0), 0u) << splashes().back()->describeFrame();
    // Each splash grows to one and a half in 0.2 s and goes.
    frames(14);
    EXPECT_TRUE(splashes().empty());
    // Flips alone add nothing; candies enter the total when their grid is completed.
    EXPECT_EQ(game->getCandyTotal(), 0);
}

TEST_F(CandyFlipTest, AGridAllInEitherColourCompletesTheWave) {
    for (int odd : {1, 2}) {
        ASSERT_TRUE(playOneOdd(odd));
        untilGrown();
        // 3 - odd gives the other kind, 2 for 1 and 1 for 2. Turning these three over one at a
        // time brings the grid to the colour of the single candy, so the larger group may be the
        // one that changes.
        const std::vector<SWheadestSprite*> others = ofKind(3 - odd);
        tapCandy(others[0]);
        tapCandy(others[1]);
        EXPECT_EQ(game->getWave(), 1);
        tapCandy(others[2]);
        EXPECT_EQ(game->getWave(), 2) << "all of kind " << odd;
        EXPECT_EQ(game->getCandyTotal(), 4);
    }
}

TEST_F(CandyFlipTest, ThreeWavesScoreFiveHundredAndForty) {
    play();
    for (int wave = 0; wave < 3; ++wave)
        finishWave();
    // Grids of 4, 6 and 8 make 18 candies, and 18 times 30 is 540. The 9 below is already the
    // fourth grid.
    EXPECT_EQ(game->getCandyTotal(), 18);
    EXPECT_EQ(game->getScore(), 540);
    EXPECT_EQ(game->getCandyNum(), 9);
}

TEST_F(CandyFlipTest, WavesTakeTheirGridsAndColoursInTurnAndAnyPairLater) {
    const std::pair<std::string, std::string> early{"red", "gray"}, middle{"green", "purple"};
    const std::pair<std::string, std::string> pairs[] = {{"red", "gray"},    {"red", "green"},
                                                         {"red", "purple"},  {"gray", "green"},
                                                         {"gray", "purple"}, {"green", "purple"}};
    const int columns[] = {2, 3, 4, 3, 4, 4, 4, 4};
    // Candies in waves 1 to 8, paired with the columns above: wave 5 has 12 in four columns and so
    // three rows, wave 8 has 24 in six.
    const int counts[] = {4, 6, 8, 9, 12, 16, 20, 24};
    const std::set<int> lateCounts{6, 8, 12, 16, 20, 24};
    std::set<int> pairsSeen;
    std::set<int> lateGrids;
    for (long seed = 1; seed <= 3; ++seed) {
        srand48(seed);
        play("300");
        for (int wave = 1; wave <= 16; ++wave) {
            ASSERT_EQ(game->getWave(), wave);
            // Positions are relative to the layer, so its growth does not alter them and they can
            // be read without waiting.
            std::set<float> xs;
            for (SWheadestSprite* c : candies()) {
                xs.insert(c->getPositionX());
                EXPECT_EQ(c->describeFrame(), "candy" + game->colourOf(c->getCandyColour()) + ".png");
            }
            const auto colours = std::make_pair(game->colourOf(1), game->colourOf(2));
            if (wave <= 8) {
                EXPECT_EQ(game->getCandyNum(), counts[wave - 1]) << wave;
                EXPECT_EQ(static_cast<int>(xs.size()), columns[wave - 1]) << wave;
            } else {
                EXPECT_TRUE(lateCounts.count(game->getCandyNum())) << game->getCandyNum();
                // Count and columns share one key, so 12 candies in three columns give 123 and in
                // four columns 124, two different grids.
                lateGrids.insert(game->getCandyNum() * 10 + static_cast<int>(xs.size()));
            }
            if (wave <= 3) {
                EXPECT_EQ(colours, early) << wave;
            } else if (wave <= 6) {
                EXPECT_EQ(colours, middle) << wave;
            } else {
                // Pair numbers start at 1, the array at 0.
                EXPECT_EQ(colours, pairs[game->getColourPair() - 1]) << wave;
                pairsSeen.insert(game->getColourPair());
            }
            finishWave();
        }
    }
    // Waves 7 to 16 of three games make thirty draws, which must bring up all six pairs. This
    // rests on the fixed seeds, so a changed order of draws in the game can fail it.
    EXPECT_EQ(pairsSeen, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_GE(lateGrids.size(), 6u); // of the nine: 3x2, 2x3, 4x2, 2x4, 4x3, 3x4, 4x4, 4x5, 4x6
}

TEST_F(CandyFlipTest, AGridDoneAtNineAndAHalfSecondsSilencesTheWarningUntilTenAgain) {
    const std::string warning = "surplus_music.mp3";
    ASSERT_TRUE(playOneOdd(2, "12"));
    runClockTo(600);
    EXPECT_EQ(effectsPlayed(warning), 1);
    EXPECT_TRUE(audioCalls().back().loop);
    // Two frames of tapping bring 572 down to 570, nine and a half seconds, and the second won
    // lifts it to 630, above the warning's threshold of 600.
    runClockTo(572);
    tapCandy(ofKind(2).front());
    EXPECT_NEAR(game->getTimes(), 630, 2);
    EXPECT_TRUE(lastPlayStopped(warning));
    // Silent all the way down from 10.5 s; it sounds again on the first frame at ten.
    ASSERT_TRUE(waitUntil([&] { return effectsPlayed(warning) == 2; }, 60));
    EXPECT_LE(game->getTimes(), 600);
    // Together with the line above this pins the restart to the first frame at or below 600.
    EXPECT_GT(game->getTimes(), 599);
}

TEST_F(CandyFlipTest, AtTheTimeOutNoCandyFlipsAndAContinuePlaysTheSameGridOn) {
    HandOver handed;
    standInForContinue(handed);
    play("3");
    finishWave();
    untilGrown();
    // Picks a kind with at least two candies, so that one flip cannot finish the grid. If kind 1
    // has a single candy, kind 2 has the other five of the six.
    SWheadestSprite* c = ofKind(game->getKindOneNum() >= 2 ? 1 : 2).front();
    tapCandy(c);
    const int ones = game->getKindOneNum();
    ASSERT_TRUE(waitUntil([this] { return game->getTimes() == 0; }, 400));
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.score, 120);
    EXPECT_EQ(handed.level, 12);
    EXPECT_EQ(handed.target, 1200);
    tapCandy(c);
    EXPECT_EQ(game->getKindOneNum(), ones);

    // Stands for a granted continue: five seconds on the clock, the flag set, and then the game
    // resumed.
    game->setTimes(300);
    game->setTimedaojishi(true);
    game->resumeGame();
    EXPECT_EQ(game->getWave(), 2);
    // The pointer is still good because the continue kept the grid. Flipping this candy back
    // restores the mixed colours the grid began with, so the wave does not end here.
    tapCandy(c);
    EXPECT_NE(game->getKindOneNum(), ones);
}

} // namespace
