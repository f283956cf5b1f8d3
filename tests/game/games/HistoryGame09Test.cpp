/*
 * Drives the three-clock level from outside: each test starts level 9, runs frames until the state
 * it needs, sets clock values directly, taps panels, then reads back points, labels, sprites and
 * sounds. A wave goes from clocks dropping in, to counting down, to three stops or one ringing
 * clock, and on to the next wave. getFail() is true before the clocks run and again once the wave
 * is decided, so tests wait for it to clear before they stop anything. Clock values are in ticks,
 * 60 to a second, and a frame takes 0.9 off a running clock.
 */
#include "games/HistoryGame09.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"

#include <cmath>

using namespace stage;

namespace {

class ClockStopTest : public PlayFixture {
protected:
    using Game = HistoryGame09;

    // The base fixture is set up first, then the numbers of level 9 are written, both before a
    // test starts the level.
    void SetUp() override {
        PlayFixture::SetUp();
        // A long clock, so a test can play as many waves as it needs.
        writeLevels({LevelNumbers{.level = 9, .time = "900"}});
    }
    // The game past the go sign, its first clocks dropping in.
    Game* play() {
        game = dynamic_cast<Game*>(playClass(9));
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Runs until the clocks of the current wave have arrived and count down.
    void untilRunning() {
        // Landing brings the countdown labels, and getFail() turning false lets taps count. A wait
        // that runs out fails here but returns only from this helper, not from the test.
        ASSERT_TRUE(waitUntil([&] { return countdown(1) && !game->getFail(); }, 200));
    }
    // Runs until the next wave has begun (its clocks dropping in).
    void untilWave(int wave) {
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave; }, 200));
    }

    Node* batch() const { return findTag(Game::kTagGameBatch); }
    // Clocks count from 1 and the tag arrays from 0. Panels and clocks are children of the batch,
    // while the countdown and stopped labels hang on the game itself, hence the two kinds of
    // lookup.
    Node* panel(int c) const { return findTag(Game::kPanelTags[c - 1], batch()); }
    Node* clock(int c) const { return findTag(Game::kClockTags[c - 1], batch()); }
    BitmapLabel* countdown(int c) const {
        return dynamic_cast<BitmapLabel*>(game->getChildByTag(Game::kCountdownTags[c - 1]));
    }
    BitmapLabel* stoppedLabel(int c) const {
        return dynamic_cast<BitmapLabel*>(game->getChildByTag(Game::kStoppedTags[c - 1]));
    }
    // Counts by picture instead of by tag, so a second set of clocks or a leftover ringing sprite
    // shows up as a wrong number.
    int present(const char* frame) const {
        int n = 0;
        for (const auto& child : batch()->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }
    // Stops clock c with exactly this much left.
    void stopAt(int c, float ticks) {
        // The tap follows at once, and the press is handled before a frame takes its share: a
        // clock set to 12 stops at 12, not at 11.1.
        game->setClockValue(c, ticks);
        tapNode(panel(c));
    }
    void stopAll() {
        for (int c = 1; c <= 3; ++c)
            tapNode(panel(c));
    }
    // Taps the three panels and the pause button: nothing stops, nothing gives feedback, and
    // releasing on the pause button still pauses.
    void expectBlocked(const char* window);

    Game* game = nullptr;
};

TEST_F(ClockStopTest, PanelsStandAndClocksDropInThenCountDownOnTheWallClock) {
    // startClass() leaves the level before the go sign, so the panels can be checked while no
    // clock exists yet.
    game = dynamic_cast<Game*>(startClass(9));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 9);
    EXPECT_TRUE(game->getFail());
    EXPECT_EQ(findTag(HistoryGame::kTagHint), nullptr);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 4);
    EXPECT_EQ(batch()->getLocalZOrder(), 3);
    const char* frames3[] = {"shoujibg.png", "qianbaobg.png", "yaoshibg.png"};
    for (int c = 1; c <= 3; ++c) {
        ASSERT_NE(panel(c), nullptr);
        EXPECT_EQ(panel(c)->describeFrame(), frames3[c - 1]);
        // The columns are centred on the odd sixths of the width: 80, 240 and 400 of 480.
        EXPECT_FLOAT_EQ(panel(c)->getPositionX(), 480.0f * static_cast<float>(2 * c - 1) / 6);
        EXPECT_FLOAT_EQ(panel(c)->getPositionY(), panel(c)->getContentSize().height / 2);
    }
    EXPECT_EQ(present("stoptime.png"), 3);
    EXPECT_EQ(clock(1), nullptr); // the first wave waits for the go sign

    frames(kReadyGoFrames);
    ASSERT_NE(clock(3), nullptr);
    const float H = View::height();
    EXPECT_GT(clock(2)->getPositionY(), H);
    int drop = 0;
    // The countdown label appears on landing, so waiting for it times the drop. The cap of 100
    // ends the loop if no clock lands.
    while (!countdown(1) && drop < 100)
        frames(1), ++drop;
    EXPECT_NEAR(drop, 42, 2); // 0.7 s
    EXPECT_FALSE(game->getFail());
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(clock(c)->getPosition(), (Vec2{panel(c)->getPositionX(), H / 2}));
        ASSERT_NE(countdown(c), nullptr);
        EXPECT_EQ(countdown(c)->getPosition(), (Vec2{clock(c)->getPositionX(), H / 2 + 25}));
        EXPECT_EQ(countdown(c)->getColor(), (Color3{0, 255, 0}));
        EXPECT_FLOAT_EQ(countdown(c)->getScale(), 0.8f);
    }
    // A second of wall clock takes 60 ticks less the tenth of a tick each frame gives back.
    const float before = game->getClockValue(1);
    frames(60);
    // 60 frames take 60 ticks and give back 60 times 0.1, so 54 are gone.
    EXPECT_NEAR(before - game->getClockValue(1), 60 - 6, 0.5);
    EXPECT_EQ(countdown(1)->getString(),
              HistoryGame::stringForObjectValue(static_cast<int>(game->getClockValue(1))));
}

TEST_F(ClockStopTest, NeighbouringClocksStartASecondApartInTheRangeOfTheirWave) {
    play();
    int closeOuter = 0;
    for (int wave = 1; wave <= 40; ++wave) {
        untilWave(wave);
        // Read while the clocks still drop: once they run, the 0.9 a frame would leave fractions
        // and could take a value below its range.
        const float v1 = game->getClockValue(1), v2 = game->getClockValue(2), v3 = game->getClockValue(3);
        const float lo = wave <= 3 ? 120 : 60;
        const float hi = wave <= 3 ? 360 : wave <= 6 ? 240 : 180;
        for (float v : {v1, v2, v3}) {
            EXPECT_GE(v, lo) << "wave " << wave;
            EXPECT_LE(v, hi) << "wave " << wave;
            EXPECT_EQ(v, std::floor(v)) << "wave " << wave;
        }
        // In the narrowest range, 60 to 180, a middle clock at 120 leaves its neighbours only 60
        // or 180.
        EXPECT_GE(std::fabs(v1 - v2), 60) << "wave " << wave;
        EXPECT_GE(std::fabs(v2 - v3), 60) << "wave " << wave;
        // Counts waves such as 100, 170, 110, where both neighbouring pairs are a second apart but
        // the outer two are not.
        closeOuter += std::fabs(v1 - v3) < 60;
        untilRunning();
        stopAll();
    }
    EXPECT_GT(closeOuter, 0); // clocks 1 and 3 are not held apart
}

TEST_F(ClockStopTest, OnlyTheLastSecondScoresAndEachStopLosesItsFraction) {
    play();
    untilRunning();
    // left is in ticks, and pointsAfter is the running total after the stop, not what that stop
    // earned.
    struct Stop {
        int clock;
        float left;
        int pointsAfter;
        const char* shown;
    };
    // 0.2 s left earns 48; 59.5 ticks adds int(48 + 0.5) = 48; exactly a second earns nothing.
    const Stop wave1[] = {{1, 12, 48, "00:12"}, {2, 59.5f, 48, "00:59"}, {3, 60, 48, "01:00"}};
    for (const Stop& s : wave1) {
        clearRecords();
        stopAt(s.clock, s.left);
        EXPECT_TRUE(game->isStopped(s.clock));
        EXPECT_TRUE(played("button_music.mp3"));
        EXPECT_EQ(game->getPrecisionPoints(), s.pointsAfter) << s.left;
        ASSERT_NE(stoppedLabel(s.clock), nullptr);
        EXPECT_EQ(stoppedLabel(s.clock)->getString(), s.shown);
        EXPECT_EQ(stoppedLabel(s.clock)->getPosition(),
                  (Vec2{panel(s.clock)->getPositionX(), View::height() / 3}));
    }
    EXPECT_EQ(game->getStoppedCount(), 3);
    EXPECT_TRUE(game->getFail());
    // The score follows the points on the next frame, at 30 for each point: 48 gives 1440.
    frames(1);
    EXPECT_EQ(game->getScore(), 48 * 30);

    untilWave(2);
    EXPECT_EQ(stoppedLabel(1), nullptr);
    EXPECT_EQ(countdown(1), nullptr);
    untilRunning();
    // A clock stopped early scores nothing but still counts towards the three stops.
    stopAt(1, 61);
    stopAt(2, 300);
    EXPECT_EQ(game->getStoppedCount(), 2);
    EXPECT_EQ(game->getPrecisionPoints(), 48);
    // 60 - 30 adds 30 to the 48 carried over from the first wave.
    stopAt(3, 30);
    EXPECT_EQ(game->getPrecisionPoints(), 78);
}

TEST_F(ClockStopTest, OnAShortScreenTheStoppedTimeFitsBetweenThePanelsAndTheClocks) {
    const Size window = Stage::get().getWindowPixels();
    // Set before play() so that the level is laid out for this window. The stage is shared, so the
    // old size is put back at the end.
    Stage::get().setWindowPixels(480, 720);
    play();
    untilRunning();
    stopAt(1, 30);
    BitmapLabel* label = stoppedLabel(1);
    ASSERT_NE(label, nullptr);
    // The content size leaves out the label's scale, so it is multiplied in to get the height seen
    // on screen.
    const float half = label->getContentSize().height * label->getScale() / 2;
    EXPECT_GE(label->getPositionY() - half, panel(1)->getContentSize().height);
    EXPECT_LE(label->getPositionY() + half, clock(1)->getPositionY() - clock(1)->getContentSize().height / 2);
    Stage::get().setWindowPixels(static_cast<int>(window.width), static_cast<int>(window.height));
}

TEST_F(ClockStopTest, AStoppedClockTakesNoSecondTapAndAClockInItsLastSecondTurnsRed) {
    play();
    untilRunning();
    // One frame leaves 60.1, still green; two more leave 58.3, inside the last second and red.
    game->setClockValue(2, 61);
    frames(1);
    EXPECT_EQ(countdown(2)->getColor(), (Color3{0, 255, 0}));
    frames(2);
    EXPECT_EQ(countdown(2)->getColor(), (Color3{255, 0, 0}));
    stopAt(2, 20);
    stopAt(2, 10); // the panel of a stopped clock no longer matches
    EXPECT_EQ(game->getStoppedCount(), 1);
    // 60 - 20 gives 40. Had the second tap counted, 10 ticks left would have added 50 more.
    EXPECT_EQ(game->getPrecisionPoints(), 40);
    EXPECT_EQ(stoppedLabel(2)->getString(), "00:20");
    const float stopped = game->getClockValue(2);
    frames(30);
    EXPECT_EQ(game->getClockValue(2), stopped);
}

TEST_F(ClockStopTest, ARingingClockLosesTheWaveButKeepsThePointsEarnedInIt) {
    play();
    untilRunning();
    stopAt(1, 30);
    ASSERT_EQ(game->getPrecisionPoints(), 30);
    clearRecords();
    // Less than the 0.9 a frame takes, so the clock runs out on the very next one.
    game->setClockValue(2, 0.5f);
    frames(1);
    EXPECT_EQ(effectsPlayed("clock_music.wav"), 1);
    EXPECT_TRUE(game->getFail());
    EXPECT_TRUE(game->isStopped(3));
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(clock(c), nullptr);
        EXPECT_EQ(countdown(c), nullptr);
        EXPECT_EQ(stoppedLabel(c), nullptr);
    }
    EXPECT_EQ(present("clockaction1.png"), 1);
    const float three = game->getClockValue(3);
    frames(10);
    EXPECT_EQ(game->getClockValue(3), three); // the others stopped with it
    EXPECT_EQ(effectsPlayed("clock_music.wav"), 1);

    // Four frames of 0.3 s, then the next wave.
    int ring = 10;
    // ring starts at 10 for the frames already run since the clock rang; four pictures of 18
    // frames make 72.
    while (game->getWave() == 1 && ring < 120)
        frames(1), ++ring;
    EXPECT_NEAR(ring, 72, 2);
    EXPECT_EQ(present("clockaction1.png") + present("clockaction2.png"), 0);
    EXPECT_EQ(game->getPrecisionPoints(), 30);
    frames(1);
    EXPECT_EQ(game->getScore(), 900);
    untilRunning();
    EXPECT_FALSE(game->isStopped(3));

    // Clocks 1 and 3 may run out in the same frame: one ring, one next wave.
    clearRecords();
    // Only the outer pair can tie by itself, since neighbours start at least 60 ticks apart. If
    // each clock ended the wave on its own, the count would skip past 3.
    game->setClockValue(1, 0.5f);
    game->setClockValue(3, 0.5f);
    frames(1);
    EXPECT_EQ(effectsPlayed("clock_music.wav"), 1);
    EXPECT_EQ(present("clockaction1.png"), 1);
    untilWave(3);
    // Long enough to cover the drop of about 42 frames, too short to ring a clock that starts at
    // 120 or more.
    frames(60);
    EXPECT_EQ(game->getWave(), 3);
    EXPECT_EQ(present("clock.png"), 3);
}

void ClockStopTest::expectBlocked(const char* window) {
    SCOPED_TRACE(window);
    clearRecords();
    // Compared with the count on entry, not with zero, because after the third stop it is already
    // 3.
    const int stopped = game->getStoppedCount();
    for (int c = 1; c <= 3; ++c)
        tapNode(panel(c));
    EXPECT_EQ(game->getStoppedCount(), stopped);
    EXPECT_FALSE(played("button_music.mp3"));
    expectPauseWithoutPress();
}

TEST_F(ClockStopTest, TouchesWhileClocksDropAfterTheThirdStopAndWhileOneRingsStopNothing) {
    play();
    frames(5);
    expectBlocked("dropping");
    EXPECT_EQ(game->getWave(), 1);
    untilRunning();
    EXPECT_FALSE(game->isStopped(1));

    // Stopped right after starting at 120 or more, these clocks earn nothing, which the closing
    // check for 0 points relies on.
    stopAll();
    frames(10);
    expectBlocked("after the third stop");
    untilWave(2);
    untilRunning();

    game->setClockValue(1, 0.5f);
    frames(5);
    // The ringing sprite swaps between two pictures, so both are counted and their sum must be
    // one.
    ASSERT_EQ(present("clockaction1.png") + present("clockaction2.png"), 1);
    expectBlocked("ringing");
    EXPECT_EQ(game->getPrecisionPoints(), 0);
}

TEST_F(ClockStopTest, AfterAPauseOrAContinueTheClocksGoOnFromWhatTheyShowed) {
    // Stands in for the continue screen: it pauses the game and returns an empty layer, leaving
    // the test to resume by itself.
    Screens::setContinueFactory([](Node* g, int, int, int) {
        g->pauseTree();
        return Layer::create();
    });
    play();
    untilRunning();
    key();
    frames(1);
    ASSERT_NE(overlay(), nullptr);
    const float shown = game->getClockValue(1);
    // Two seconds pass without a frame of play, which would be 120 ticks if the clocks kept their
    // old anchor.
    advance(2);
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    frames(2);
    EXPECT_GT(game->getClockValue(1), shown - 4); // not the 120 ticks spent away

    // One tick of level time runs out within the three frames and brings in the continue factory.
    game->setTimes(1);
    frames(3);
    ASSERT_TRUE(game->isPaused());
    const float atTimeOut = game->getClockValue(2);
    advance(3);
    // The level time is refilled before resuming, or it would be out again at once.
    game->setTimes(300);
    game->resumeGame();
    frames(2); // the first step only takes a new anchor
    // Only the second frame counts, taking 0.9. The margin of 0.3 rules out a loss of 0, of 1.8
    // and of the 180 ticks spent away.
    EXPECT_NEAR(game->getClockValue(2), atTimeOut - 0.9, 0.3);
}

} // namespace
