/*
 * Plays level 15, where a boy climbs a staircase of one to thirteen steps by presses on a left and
 * a right button in turn. Either button may start, and after that a repeat of the same one is
 * ignored. When the presses equal the steps, the door opens half a second later for 200 a step,
 * while one press more within that time makes him bump into it for nothing. Both outcomes lead to
 * a new staircase with the press count back at zero. The tests redraw staircases until they get
 * the length they need, then compare positions in the stair batch and the layers around it.
 */
#include "games/HistoryGame15.h"
#include "level/PlayFixture.h"

#include "stage/scene/Sprite.h"

#include <map>

using namespace stage;

namespace {

class StairClimbingTest : public PlayFixture {
protected:
    using Game = HistoryGame15;
    // The width and height of one step, which are also how far the view shifts for each step it
    // follows.
    static constexpr float kStepW = 64, kStepH = 44;

    Game* play(const std::string& seconds = "60") {
        game = playAs<Game>(15, seconds);
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Draws staircases until one has `steps` steps.
    void stairOf(int steps) {
        // Nothing is drawn if the current staircase already fits. The lengths come up about
        // equally often, so 1000 draws practically can't miss one. Take positions, wave and time
        // after this call, because a draw replaces the staircase.
        for (int n = 0; game->getStepNum() != steps && n < 1000; ++n)
            game->nextLevel();
        ASSERT_EQ(game->getStepNum(), steps);
    }
    // The level's own children: the steps in the stair batch carry small tags too.
    Node* own(int tag) const { return game->getChildByTag(tag); }
    // Fingers of the same event need different ids, so a second one must pass its own.
    GameHarness::Finger on(int tag, int id = 0) const {
        const Vec2 at = centreOf(own(tag));
        return {id, at.x, at.y};
    }
    void pressLeft() { tapAll({on(Game::kTagLeftButton)}); }
    void pressRight() { tapAll({on(Game::kTagRightButton)}); }
    // Left, right, left, ... `presses` times.
    void climb(int presses) {
        // The first press is left, so call this only while left is allowed: on a new staircase or
        // after a right press.
        for (int i = 0; i < presses; ++i)
            i % 2 ? pressRight() : pressLeft();
    }
    // In the batch, tags 1 to n are the steps and n + 1 is the door; floor and boy have tags of
    // their own.
    Node* stair(int tag) const { return game->getStairBatch()->getChildByTag(tag); }
    Node* boy() const { return stair(Game::kTagBoy); }
    Node* waveLayer() const { return own(Game::kTagWaveLayer); }
    Node* background() const { return own(Game::kTagBackground); }
    // These four edges hold only for unscaled nodes placed by their centre, so not for the
    // background, whose anchor is its corner.
    float left(const Node* n) const { return n->getPositionX() - n->getContentSize().width / 2; }
    float right(const Node* n) const { return n->getPositionX() + n->getContentSize().width / 2; }
    float bottom(const Node* n) const { return n->getPositionY() - n->getContentSize().height / 2; }
    float top(const Node* n) const { return n->getPositionY() + n->getContentSize().height / 2; }
    int signs(const char* frame) const {
        int n = 0;
        for (const auto& child : game->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }

    Game* game = nullptr;
};

TEST_F(StairClimbingTest, TheButtonsStandOnTheFloorAndTheBackgroundIsNotScaled) {
    game = dynamic_cast<Game*>(startClass(15));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 15);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(findTag(HistoryGame::kTagSecondBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 4);
    Node* bg = background();
    EXPECT_EQ(bg->describeFrame(), "level12bg.png");
    EXPECT_EQ(bg->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(bg->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(bg->getScaleY(), 1.0f);
    EXPECT_EQ(bg->getLocalZOrder(), 1);
    Node* l = own(Game::kTagLeftButton);
    Node* r = own(Game::kTagRightButton);
    EXPECT_EQ(l->describeFrame(), "lv12button_left.png");
    EXPECT_EQ(r->describeFrame(), "lv12button_right.png");
    // A height of half the button's own puts its lower edge at 0; the buttons stand at a quarter
    // and three quarters of the 480 width.
    EXPECT_EQ(l->getPosition(), (Vec2{120, l->getContentSize().height / 2}));
    EXPECT_EQ(r->getPosition(), (Vec2{360, r->getContentSize().height / 2}));
    EXPECT_EQ(waveLayer(), nullptr); // the first staircase waits for the go sign
    pressLeft();
    EXPECT_EQ(game->getPressNum(), 0);
    frames(kReadyGoFrames);
    ASSERT_NE(waveLayer(), nullptr);
    EXPECT_EQ(waveLayer()->getLocalZOrder(), 2);
}

// The first step's right edge at the middle, each step one up and right of the last, the landing
// meeting the last short step, the door on the landing and the boy on the floor at the first step.
TEST_F(StairClimbingTest, EveryStaircaseClimbsFromTheMiddleToALandingWithItsDoor) {
    play();
    // One step is the special case with a landing only, two is the shortest with a short step, and
    // thirteen is the longest.
    for (int steps : {1, 2, 5, 13}) {
        stairOf(steps);
        Node* floor = stair(Game::kTagFloor);
        const float b = own(Game::kTagLeftButton)->getContentSize().height;
        EXPECT_EQ(floor->describeFrame(), "floor.png");
        EXPECT_FLOAT_EQ(bottom(floor), b);
        const float floorTop = top(floor);
        for (int i = 1; i <= steps; ++i) {
            Node* s = stair(i);
            ASSERT_NE(s, nullptr) << steps << " steps, step " << i;
            EXPECT_EQ(s->describeFrame(), i == steps ? "floor_long.png" : "floor_short.png");
            // The first step rests on the floor's top and each further one is 44 higher, so the
            // third starts 88 above the floor.
            EXPECT_FLOAT_EQ(bottom(s), floorTop + kStepH * static_cast<float>(i - 1));
            // A single step is the landing itself, which is centred on 240 instead of ending
            // there.
            if (i == 1 && steps > 1) {
                EXPECT_FLOAT_EQ(right(s), 240);
            }
            if (i > 1) {
                EXPECT_FLOAT_EQ(left(s), right(stair(i - 1)));
            }
        }
        Node* landing = stair(steps);
        if (steps == 1) {
            EXPECT_FLOAT_EQ(landing->getPositionX(), 240);
        }
        Node* door = stair(steps + 1);
        EXPECT_EQ(door->describeFrame(), "door.png");
        EXPECT_FLOAT_EQ(door->getPositionX(), landing->getPositionX() + 20);
        EXPECT_FLOAT_EQ(bottom(door), top(landing));
        // A staircase drawn earlier may have been longer, so an empty tag after the door shows
        // that none of its pieces stayed behind.
        EXPECT_EQ(stair(steps + 2), nullptr);
        EXPECT_EQ(boy()->describeFrame(), "boy.png");
        EXPECT_FLOAT_EQ(bottom(boy()), floorTop);
        EXPECT_FLOAT_EQ(right(boy()), left(stair(1)) + 20);
        EXPECT_TRUE(game->isLeftAllowed() && game->isRightAllowed());
    }
}

TEST_F(StairClimbingTest, AOneStepStaircaseOpensTheDoorHalfASecondLaterFor200) {
    play();
    stairOf(1);
    const int wave = game->getWave();
    // Forgets the sounds made so far, so that those checked below belong to this press.
    clearRecords();
    const float before = game->getTimes();
    pressRight();
    EXPECT_EQ(game->getPressNum(), 1);
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_EQ(own(Game::kTagRightButton)->getColor(), (Color3{150, 150, 150}));
    int waited = 1;
    while (!game->isFinished() && waited < 60)
        frames(1), ++waited;
    EXPECT_NEAR(waited, 30, 2);
    EXPECT_TRUE(played("right_music.mp3"));
    EXPECT_EQ(boy()->describeFrame(), "boy_opengood.png");
    EXPECT_EQ(game->getScore(), 200);
    // The won second adds 60 and every frame waited takes one: with 30 waited the clock should
    // read about before + 29.
    EXPECT_NEAR(game->getTimes(), before + 60 - waited - 1, 1);
    EXPECT_EQ(signs("game3_onesecond.png"), 1);
    pressLeft(); // the staircase is decided
    EXPECT_EQ(game->getPressNum(), 1);

    // The rising second leads to the next staircase; the buttons are white again.
    EXPECT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 60));
    EXPECT_EQ(signs("game3_onesecond.png"), 0);
    EXPECT_FALSE(game->isFinished());
    EXPECT_EQ(game->getPressNum(), 0);
    EXPECT_EQ(own(Game::kTagRightButton)->getColor(), (Color3{255, 255, 255}));
}

TEST_F(StairClimbingTest, OnePressTooManyBumpsIntoTheDoorForNothing) {
    play();
    stairOf(1);
    const int wave = game->getWave();
    // Taken before any press. The bump is measured from here as one step of 64 by 44 plus 50 by
    // 20, so he ends 114 to the right and 64 up.
    const Vec2 start = boy()->getPosition();
    const float before = game->getTimes();
    pressLeft();
    pressRight(); // within the half second: the door has not opened
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(played("canjiao_music.mp3"));
    EXPECT_EQ(boy()->describeFrame(), "boy_touch.png");
    // He bumps from the landing, however short the press cut his step.
    EXPECT_EQ(boy()->getPosition(), (start + Vec2{kStepW + 50, kStepH + 20}));
    frames(40); // past the time the door would have opened
    EXPECT_FALSE(played("right_music.mp3"));
    EXPECT_EQ(game->getScore(), 0);
    // The clock has only run down, as a bump wins no second.
    EXPECT_LT(game->getTimes(), before);
    EXPECT_EQ(game->getWave(), wave + 1); // the new staircase came half a second after the bump
    EXPECT_EQ(signs("game3_onesecond.png"), 0);
}

TEST_F(StairClimbingTest, TheSameButtonTwiceCountsOnceAndBothInOneEventCountTwoButNotWithThePauseButton) {
    play();
    // Four presses count in this test, so six steps keep the staircase undecided to the end.
    stairOf(6);
    pressLeft();
    pressLeft();
    EXPECT_EQ(game->getPressNum(), 1);
    EXPECT_FALSE(game->isLeftAllowed());
    EXPECT_TRUE(game->isRightAllowed());
    // Right is listed first because left was the last foot: right makes it 2 and frees left, which
    // makes it 3.
    tapAll({on(Game::kTagRightButton, 0), on(Game::kTagLeftButton, 1)});
    EXPECT_EQ(game->getPressNum(), 3);
    // Left was the last foot again, so both fingers are refused; of the two on right below, the
    // first counts and the second is refused.
    tapAll({on(Game::kTagLeftButton, 0), on(Game::kTagLeftButton, 1)});
    EXPECT_EQ(game->getPressNum(), 3);
    tapAll({on(Game::kTagRightButton, 0), on(Game::kTagRightButton, 1)});
    EXPECT_EQ(game->getPressNum(), 4);
    tapAll({{0, 240, 500}});
    EXPECT_EQ(game->getPressNum(), 4);
    // A finger on the pause button takes its event: the foot that came with it does not step.
    const Vec2 at = centreOf(findTag(HistoryGame::kTagPauseButton));
    downAll({{0, at.x, at.y}, on(Game::kTagLeftButton, 1)});
    EXPECT_EQ(game->getPressNum(), 4);
    EXPECT_TRUE(game->isLeftAllowed());
}

TEST_F(StairClimbingTest, FromTheThirdStepTheViewFollowsTheBoy) {
    play();
    stairOf(13);
    const Vec2 start = boy()->getPosition();
    for (int press = 1; press <= 13; ++press) {
        press % 2 ? pressLeft() : pressRight();
        // Eight frames let the step finish, so the positions can be compared exactly.
        frames(8);
        // The first two presses shift nothing, the third shifts once and the thirteenth makes
        // eleven shifts: the background is then 220 down, the wave layer 704 left and 484 down.
        const float shifted = static_cast<float>(std::max(0, press - 2));
        EXPECT_FLOAT_EQ(background()->getPositionY(), -20 * shifted) << press;
        EXPECT_EQ(waveLayer()->getPosition(), (Vec2{-kStepW * shifted, -kStepH * shifted})) << press;
        // His own position keeps growing by a full step, because it is the layer around him that
        // moves back.
        EXPECT_EQ(boy()->getPosition(), (start + Vec2{kStepW, kStepH} * static_cast<float>(press))) << press;
        // He stands on the step he reached.
        EXPECT_FLOAT_EQ(bottom(boy()), top(stair(press)));
    }
    // On the landing and on screen, at the door.
    Vec2 onScreen = boy()->getPosition() + waveLayer()->getPosition();
    // Thirteen steps forward less eleven shifts back leave him 128 to the right of where he began.
    EXPECT_GT(onScreen.x, 0);
    EXPECT_LT(onScreen.x + 38, 480);
    EXPECT_TRUE(waitUntil([&] { return game->isFinished(); }, 40));
    EXPECT_EQ(game->getScore(), 13 * 200);
    // A press count of zero marks the new staircase, for which both layers must be back at the
    // origin.
    EXPECT_TRUE(waitUntil([&] { return game->getPressNum() == 0; }, 60));
    EXPECT_EQ(background()->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(waveLayer()->getPosition(), (Vec2{0, 0}));
}

TEST_F(StairClimbingTest, StaircasesHaveOneToThirteenStepsAlikeWhateverTheWave) {
    play();
    std::map<int, int> seen;
    // An even draw gives each of the thirteen lengths about 100 of the 1300. The bounds of 60 and
    // 140 lie some four standard deviations away, so chance alone seldom breaks them.
    for (int n = 0; n < 1300; ++n) {
        game->nextLevel();
        ++seen[game->getStepNum()];
    }
    // Thirteen different whole numbers with 1 as the lowest and 13 as the highest leave no gap
    // between them.
    ASSERT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 13);
    for (auto [steps, times] : seen) {
        EXPECT_GT(times, 60) << steps;
        EXPECT_LT(times, 140) << steps;
    }
}

TEST_F(StairClimbingTest, ItsPromptHasItsOwnCounterAndShowsWhileItIsThreeOrLess) {
    struct Case {
        int counter;
        bool shown;
    };
    // Three is the last value that still shows the prompt and four the first that doesn't.
    for (Case c : {Case{0, true}, Case{3, true}, Case{4, false}}) {
        clearRecords();
        // The other counter is held at 0, so a level that went by it would show the prompt in the
        // last case too. It must still be 0 after the prompt closes.
        DataModel::getInstance()->setPromptbool(0);
        DataModel::getInstance()->setPromptbooll(c.counter);
        startClass(15);
        Node* prompt = findTag(HistoryGame::kTagPrompt);
        EXPECT_EQ(prompt != nullptr, c.shown) << c.counter;
        // The go sound waits for the prompt to close, so at this point it has played only where no
        // prompt is shown.
        EXPECT_EQ(played("readygo_music.mp3"), !c.shown) << c.counter;
        if (!prompt) continue;
        EXPECT_EQ(prompt->describeFrame(), "prompt2_1.png");
        EXPECT_EQ(prompt->getLocalZOrder(), 100);
        frames(121);
        tapAll({{0, 240, 500}});
        EXPECT_EQ(findTag(HistoryGame::kTagPrompt), nullptr);
        EXPECT_EQ(DataModel::getInstance()->getPromptbooll(), c.counter + 1);
        EXPECT_EQ(store().getText("MyGame26", ""), std::to_string(c.counter + 1));
        EXPECT_EQ(DataModel::getInstance()->getPromptbool(), 0);
        EXPECT_TRUE(played("readygo_music.mp3"));
    }
}

TEST_F(StairClimbingTest, ReleasingOnThePauseButtonPausesEvenWhileAStaircaseIsDecided) {
    play();
    stairOf(1);
    pressLeft();
    pressRight(); // bumped: the level takes no touches for half a second
    Node* pause = findTag(HistoryGame::kTagPauseButton);
    const Vec2 at = centreOf(pause);
    downAll({{0, at.x, at.y}, on(Game::kTagLeftButton, 1)});
    frames(2);
    // The button doesn't grow under the finger here, yet letting go on it must still pause the
    // game.
    EXPECT_FLOAT_EQ(pause->getScale(), 1.0f);
    upAll({{0, at.x, at.y}, on(Game::kTagLeftButton, 1)});
    frames(4);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(game->isPaused());
    const int wave = game->getWave();
    // Far longer than the half second after which the new staircase would come if the game were
    // running.
    advance(2);
    EXPECT_EQ(game->getWave(), wave); // the next staircase waits for the game to come back
}

TEST_F(StairClimbingTest, TimeOutHandsOverTheStepsAndAContinueResumesTheClimb) {
    HandOver handedOver;
    standInForContinue(handedOver);
    play("3");
    stairOf(1);
    pressLeft();
    ASSERT_TRUE(waitUntil([&] { return game->getStepTotal() == 1; }, 40));
    // The next staircase has to begin first, or the presses below would fall on the decided one
    // and be ignored.
    ASSERT_TRUE(waitUntil([&] { return !game->isFinished(); }, 60));
    stairOf(5);
    climb(2);
    // Outlasts the 3 seconds and the one won at the door. Only the finished step has scored, so
    // 200 is handed over and the two presses on the open staircase are not in it.
    advance(5);
    ASSERT_EQ(handedOver.calls, 1);
    EXPECT_EQ(handedOver.score, 200);
    EXPECT_EQ(handedOver.level, 15);
    EXPECT_EQ(handedOver.target, 1200);

    // The clock had run out, so it gets time again before the game resumes.
    game->setTimes(300);
    game->resumeGame();
    EXPECT_EQ(game->getPressNum(), 2);
    // Two presses were kept over the break and the last was right, so left may go on: 2 + 3
    // reaches the fifth step. With the single step before, six steps have scored.
    climb(3);
    EXPECT_TRUE(waitUntil([&] { return game->isFinished(); }, 40));
    EXPECT_EQ(game->getScore(), 6 * 200);
}

} // namespace
