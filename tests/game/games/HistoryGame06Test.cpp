/*
 * Plays a brushing game through button taps and single frames and checks the cycle of its waves: a
 * wave slides in, strokes are counted, a confirm compares them with the target, a verdict shows,
 * and the next wave starts. The fixture holds the running game and finds the nodes on screen by
 * tag, so the tests can compare what is drawn with what the getters report. Clock values are in
 * frames, sixty to the second. Later tests cover the ten-second warning, the hand-over at time out
 * and a clock standing at zero.
 */
#include "games/HistoryGame06.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"

using namespace stage;

namespace {

// The helpers that wait for a wave or finish one use the game pointer unchecked, so a test has to
// call play(), or set the pointer from startClass(), before them.
class BrushCountTest : public PlayFixture {
protected:
    using Game = HistoryGame06;

    // Level 5 with its own time, started and past the go sign.
    Game* play(const std::string& seconds = "60") {
        // Written before the game is made, so that its clock starts from this value. The class is
        // number 6 while its level is 5.
        writeLevels({LevelNumbers{.level = 5, .time = seconds}});
        game = dynamic_cast<Game*>(playClass(6));
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Runs until the current wave has slid in and no verdict shows; returns the frames of the
    // slide itself.
    int untilBrushing() {
        // The verdict is run out first, so its half second is not counted as part of the slide.
        // The cap of 120 frames, two seconds, keeps a game that never moves on from hanging the
        // test; the caller's checks then fail instead.
        for (int n = 0; game->isWaiting() && n < 120; ++n)
            frames(1);
        int slide = 0;
        while (!game->isBrushingAllowed() && slide < 120)
            frames(1), ++slide;
        // This is 0 if the wave had already arrived, so rightWave() and wrongWave() can call the
        // helper at any point of a wave.
        return slide;
    }
    // Does not wait for the wave, so tests can also brush at moments when a stroke must not count.
    // Each tap uses up two frames of the clock, which the time checks further down allow for.
    void brush(int times = 1) {
        for (int i = 0; i < times; ++i)
            tapNode(findTag(Game::kTagBrushButton));
    }
    void confirm() { tapNode(findTag(Game::kTagConfirm)); }
    // Returns while the verdict still shows. The target is read only after untilBrushing(),
    // because until then it may belong to the wave just confirmed.
    void rightWave() {
        untilBrushing();
        brush(game->getTarget());
        confirm();
    }
    void wrongWave() {
        untilBrushing();
        confirm(); // no strokes: never the count asked for
    }

    BitmapLabel* counter() const { return dynamic_cast<BitmapLabel*>(findTag(Game::kTagCounter)); }
    BitmapLabel* targetLabel() const { return dynamic_cast<BitmapLabel*>(findTag(Game::kTagTargetLabel)); }
    Node* waveLayer() const { return findTag(Game::kTagWaveLayer); }
    // Goes through the wave layer, which is null until the first wave, so this works only once a
    // wave exists. Looking the node up on each call avoids holding a pointer from an earlier wave.
    Node* picture() const { return waveLayer()->getChildByTag(Game::kTagPicture); }
    Node* toothbrush() const { return waveLayer()->getChildByTag(Game::kTagToothbrush); }

    Game* game = nullptr;
};

TEST_F(BrushCountTest, TheControlsStandAndTheFirstWaveTakesNoStrokeUntilItHasSlidIn) {
    // Uses startClass() instead of play() to look at the screen before the go sign, which play()
    // would already have passed.
    game = dynamic_cast<Game*>(startClass(6));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 5);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 10);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    EXPECT_EQ(findTag(Game::kTagBrushButton)->describeFrame(), "shuya_button.png");
    EXPECT_EQ(findTag(Game::kTagConfirm)->describeFrame(), "sure_button.png");
    ASSERT_NE(counter(), nullptr);
    EXPECT_FALSE(counter()->isVisible());
    EXPECT_EQ(counter()->getColor(), (Color3{0, 0, 0}));
    EXPECT_EQ(waveLayer(), nullptr); // the first wave waits for the go sign

    frames(kReadyGoFrames);
    ASSERT_NE(waveLayer(), nullptr);
    EXPECT_EQ(game->getWave(), 1);
    EXPECT_FALSE(targetLabel()->isVisible());
    brush();
    EXPECT_EQ(game->getStrokes(), 0);
    EXPECT_FALSE(played("brush_music.mp3"));

    // The slide is already under way, and the early tap took frames of it, hence the tolerance of
    // two.
    EXPECT_NEAR(untilBrushing(), 60, 2); // one second
    EXPECT_EQ(waveLayer()->getPosition(), (Vec2{0, 0}));
    EXPECT_TRUE(targetLabel()->isVisible());
    EXPECT_EQ(targetLabel()->getString(), std::to_string(game->getTarget()));
    EXPECT_EQ(picture()->describeFrame(), "zhui.png");
    EXPECT_EQ(toothbrush()->getPosition(), (Vec2{340, picture()->getPositionY() - 240}));

    brush();
    EXPECT_EQ(game->getStrokes(), 1);
    EXPECT_TRUE(played("brush_music.mp3"));
    EXPECT_TRUE(counter()->isVisible());
    EXPECT_EQ(counter()->getString(), "1");
    // The toothbrush is in the air and comes down where it started.
    EXPECT_GT(toothbrush()->getPositionY(), picture()->getPositionY() - 240);
    // Twelve frames are enough for the stroke's movement to end; a toothbrush that drifted a
    // little with each stroke would fail the exact comparison.
    frames(12);
    EXPECT_EQ(toothbrush()->getPosition(), (Vec2{340, picture()->getPositionY() - 240}));
}

TEST_F(BrushCountTest, WhileAWaveSlidesInThePauseButtonGivesNoPressButReleasingOnItPauses) {
    play();
    Node* pause = findTag(HistoryGame::kTagPauseButton);
    clearRecords();
    Vec2 at = centreOf(pause);
    down(0, at.x, at.y);
    frames(3);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_FLOAT_EQ(pause->getScale(), 1.0f);
    up(0, at.x, at.y);
    frames(4);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(game->isPaused());

    // Three seconds are well over the one-second slide, so brushing would be allowed by now if the
    // wave kept moving under the pause overlay.
    advance(3);
    EXPECT_FALSE(game->isBrushingAllowed());
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    EXPECT_EQ(overlay(), nullptr);
    untilBrushing();
    brush();
    EXPECT_EQ(game->getStrokes(), 1);
}

TEST_F(BrushCountTest, ZeroStrokesIsAlwaysWrongAndEveryWaveMovesTheCountUp) {
    struct Range {
        int lowest, highest;
    };
    // Indexed by wave minus one. Neighbouring ranges overlap, so one target need not be higher
    // than the last; from wave 5 on the range stays at 10 to 16.
    const Range ranges[] = {{1, 4}, {3, 7}, {5, 10}, {7, 13}, {10, 16}, {10, 16}, {10, 16}};
    play();
    int wrongs = 0;
    for (int wave = 1; wave <= 7; ++wave) {
        const Range& r = ranges[wave - 1];
        untilBrushing();
        ASSERT_EQ(game->getWave(), wave);
        EXPECT_GE(game->getTarget(), r.lowest) << "wave " << wave;
        EXPECT_LE(game->getTarget(), r.highest) << "wave " << wave;
        EXPECT_EQ(targetLabel()->getString(), std::to_string(game->getTarget()));
        const float before = game->getTimes();
        confirm();
        EXPECT_EQ(effectsPlayed("wrong_music.mp3"), ++wrongs);
        EXPECT_EQ(picture()->describeFrame(), "brush_wrong.png");
        EXPECT_FALSE(toothbrush()->isVisible());
        // Only a falling clock is asked for. The frames of the tap are enough to meet that, while
        // the second given for a right count would break it.
        EXPECT_LT(game->getTimes(), before);
        // The verdict shows for half a second, then the next wave comes.
        int shown = 0;
        while (game->getWave() == wave && shown < 60)
            frames(1), ++shown;
        // Half a second is 30 frames, and the tap that confirmed has already used up some of them.
        EXPECT_NEAR(shown, 30, 2);
    }
    EXPECT_EQ(game->getStrokeTotal(), 0);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_FLOAT_EQ(game->getSlideTime(), 1.0f);
    EXPECT_FALSE(played("right_music.mp3"));
}

TEST_F(BrushCountTest, TheCounterHelpsUpToNineThenFadesAtTenAndTellsNoMore) {
    play();
    // Four wrong answers are the quickest way to wave 5, the first whose targets all have two
    // digits, so the counter can be taken past nine.
    for (int i = 0; i < 4; ++i)
        wrongWave();
    untilBrushing();
    ASSERT_EQ(game->getWave(), 5);
    const int target = game->getTarget();
    ASSERT_GE(target, 10);
    for (int stroke = 1; stroke <= 9; ++stroke) {
        brush();
        EXPECT_TRUE(counter()->isVisible()) << stroke;
        EXPECT_EQ(counter()->getString(), std::to_string(stroke));
        EXPECT_EQ(counter()->getOpacity(), 255);
    }
    brush();
    EXPECT_EQ(counter()->getString(), "10");
    EXPECT_FALSE(game->isCounterShown());
    // Half of the one-second fade, so the opacity must lie strictly between its two ends.
    frames(30);
    EXPECT_TRUE(counter()->isVisible());
    EXPECT_GT(counter()->getOpacity(), 0);
    EXPECT_LT(counter()->getOpacity(), 255);
    brush(); // during the fade: counted, not shown
    EXPECT_EQ(counter()->getString(), "10");
    // With the 30 frames above and the two of the tap this makes 64, just past the 60 of the fade.
    frames(32);
    EXPECT_FALSE(counter()->isVisible());

    brush(target - 11);
    EXPECT_FALSE(counter()->isVisible());
    EXPECT_EQ(game->getStrokes(), target);
    confirm();
    EXPECT_TRUE(played("right_music.mp3"));
    EXPECT_EQ(picture()->describeFrame(), "brush_right.png");
    EXPECT_EQ(game->getStrokeTotal(), target);
    EXPECT_EQ(game->getScore(), target * 300);
}

TEST_F(BrushCountTest, RightCountsSlideTheNextWaveInFasterDownToAFloor) {
    play();
    // Slide times after each right answer: 0.1 s less every time from 1.0, so the seventh reaches
    // 0.3 and the eighth and ninth stay there.
    const float slides[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.3f, 0.3f};
    int total = 0;
    for (float slide : slides) {
        untilBrushing();
        total += game->getTarget();
        brush(game->getTarget());
        const float before = game->getTimes();
        confirm();
        EXPECT_NEAR(game->getTimes(), before + 60 - 2, 0.5); // a second back, less the tap's frames
        EXPECT_NEAR(game->getSlideTime(), slide, 1e-5);
        // Runs out the verdict and measures the next slide, 54 frames after the first right answer
        // and 18 at the floor. The call at the top of the next pass then returns at once.
        EXPECT_NEAR(untilBrushing(), slide * 60, 2) << "slide " << slide;
    }
    EXPECT_EQ(game->getStrokeTotal(), total);
}

TEST_F(BrushCountTest, AFadeLeftRunningByTheLastWaveDoesNotHideTheNextWavesCounter) {
    play();
    // Seven right answers bring the slide from 1.0 s down to 0.3, short enough for the next wave
    // to arrive inside the old fade.
    for (int i = 0; i < 7; ++i)
        rightWave();
    untilBrushing();
    ASSERT_FLOAT_EQ(game->getSlideTime(), 0.3f);
    ASSERT_GE(game->getTarget(), 10);
    brush(10); // the counter starts its one-second fade
    confirm();
    untilBrushing(); // half a second of verdict and 0.3 s of slide: the fade is not over yet
    EXPECT_FALSE(counter()->isVisible());
    EXPECT_EQ(counter()->getString(), "0");
    brush();
    // Verdict and slide take about 48 frames, so with this tap and these 20 the fade's 60 are
    // over. Had the old fade lived on, it would have hidden the counter by now.
    frames(20);
    EXPECT_TRUE(counter()->isVisible());
    EXPECT_EQ(counter()->getOpacity(), 255);
    EXPECT_EQ(counter()->getString(), "1");
}

TEST_F(BrushCountTest, ASecondConfirmWhileTheVerdictShowsCountsForNothing) {
    play();
    untilBrushing();
    const int target = game->getTarget();
    brush(target);
    clearRecords();
    confirm();
    const float afterBonus = game->getTimes();
    EXPECT_TRUE(game->isWaiting());
    confirm();
    brush(3); // strokes during the verdict
    EXPECT_EQ(effectsPlayed("right_music.mp3"), 1);
    // The second confirm does not even sound like a press, whereas the strokes below are heard but
    // not counted.
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    EXPECT_EQ(effectsPlayed("brush_music.mp3"), 3);
    EXPECT_EQ(game->getStrokeTotal(), target);
    // Four taps at two frames each, one confirm and three strokes, and no second bonus.
    EXPECT_NEAR(game->getTimes(), afterBonus - 8, 0.5);
    // The next wave still comes half a second after the first confirm.
    frames(24);
    EXPECT_EQ(game->getWave(), 2);
    EXPECT_EQ(game->getStrokes(), 0);
    EXPECT_EQ(game->getStrokeTotal(), target);
}

TEST_F(BrushCountTest, ASecondWonAtNineAndAHalfSilencesTheRepeaterUntilTenSecondsAgain) {
    play("12");
    untilBrushing();
    brush(game->getTarget());
    while (game->getTimes() > 600)
        frames(1);
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    EXPECT_FALSE(audioCalls().back().loop);
    // Stops at about nine and a half seconds, between two warnings. The confirm then gives 572 - 2
    // + 60 = 630, back above the limit of 600.
    while (game->getTimes() > 572)
        frames(1);

    confirm();
    EXPECT_NEAR(game->getTimes(), 630, 2);
    // Keeps the id of the latest warning, so that the stop looked for below is known to be for
    // that very sound.
    int lastWarning = 0;
    for (const auto& c : audioCalls())
        if (c.call == "playEffect" && c.file == "surplus_music.mp3") lastWarning = c.id;
    bool stopped = false;
    for (const auto& c : audioCalls())
        stopped |= c.call == "stopEffect" && c.id == lastWarning;
    EXPECT_TRUE(stopped);
    frames(1);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 255, 255}));

    // Silent all the way down from 10.5 s; the warning starts again on the first frame at ten.
    float before = 0;
    // The time is stored before each frame, so at the end it holds the value just before the
    // second warning. Above 600 there and at most 600 after it pins the restart to the crossing
    // itself.
    while (effectsPlayed("surplus_music.mp3") == 1 && game->getTimes() > 590)
        before = game->getTimes(), frames(1);
    EXPECT_GT(before, 600);
    EXPECT_LE(game->getTimes(), 600);
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 2);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 0, 0}));
    frames(61); // and once more every second
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 3);
}

// What the continue dialog would be handed; it stands in for the dialog here.
struct Handed {
    // The -1 values cannot be mistaken for a real hand-over if the factory is never called.
    int score = -1, level = -1, target = -1, calls = 0;
};

TEST_F(BrushCountTest, TimeOutHandsOverTheStrokesAndAContinueGoesOnWhereItStood) {
    Handed handed;
    Screens::setContinueFactory([&](Node* g, int score, int level, int target) {
        handed = {score, level, target, handed.calls + 1};
        // Pauses the game as it hands over, so nothing moves on until resumeGame() below.
        g->pauseTree();
        return Layer::create();
    });
    play("4");
    rightWave();
    const int scored = game->getStrokeTotal();
    untilBrushing();
    brush(2);
    advance(6);
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.score, scored * 300);
    EXPECT_EQ(handed.level, 5);
    EXPECT_EQ(handed.target, 1200);
    EXPECT_FALSE(game->isScheduled("oneffect"));
    const int warnings = effectsPlayed("surplus_music.mp3");
    advance(3);
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), warnings);

    // Five seconds go on the clock before the game resumes, so it does not start again on an empty
    // one.
    game->setTimes(300);
    game->setTimedaojishi(true);
    game->resumeGame();
    EXPECT_EQ(game->getWave(), 2);
    EXPECT_EQ(game->getStrokes(), 2);
    EXPECT_TRUE(game->isBrushingAllowed());
    // Two strokes from before the time out still count. Wave 2 asks for at least three, so there
    // is always one left to make.
    brush(game->getTarget() - 2);
    confirm();
    EXPECT_EQ(game->getStrokeTotal(), scored + game->getTarget());
}

TEST_F(BrushCountTest, WithTheClockAtZeroNeitherButtonCounts) {
    // A continue dialog that cannot be made leaves the level standing at zero, still running.
    Screens::setContinueFactory([](Node*, int, int, int) { return nullptr; });
    play("2");
    untilBrushing();
    advance(2);
    // The slide takes one of the two seconds and the advance more than the rest, so this also
    // shows that the clock stops at zero and does not go below.
    ASSERT_EQ(game->getTimes(), 0);
    clearRecords();
    brush(game->getTarget());
    confirm();
    EXPECT_EQ(game->getStrokes(), 0);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_FALSE(game->isWaiting());
}

} // namespace
