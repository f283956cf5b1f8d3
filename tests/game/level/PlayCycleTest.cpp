#include "level/PlayFixture.h"
#include "level/ProbeGame.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/NineSlice.h"

using namespace stage;

namespace {

class PlayCycleTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        ProbeGame::params = GameParams::forLevel(2);
        writeLevels({LevelNumbers{.level = 2, .stars = {"400", "600", "800", "1000", "1100"}}});
    }

    ProbeGame* start() {
        runScene(
            HistoryGame::createScene<ProbeGame>(LevelTable::classOfLevel(ProbeGame::params.entry.level)));
        return running<ProbeGame>();
    }
    // Runs the ready-go intro until the go sign has left; returns the frames it took.
    int playIntro(ProbeGame* game) {
        int n = 0;
        while (!game->isStarted() && n < 300)
            frames(1), ++n;
        return n;
    }
    ProbeGame* play() {
        ProbeGame* game = start();
        playIntro(game);
        return game;
    }
    int litMarks(const char* frame) const {
        int n = 0;
        for (const auto& child : running<ProbeGame>()->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }
};

TEST_F(PlayCycleTest, TheClockFollowsTheWallClockAndWarnsOnceAtTenSeconds) {
    ProbeGame* game = start();
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 2);
    EXPECT_EQ(DataModel::getInstance()->getGamenode(), game);
    int introFrames = playIntro(game);
    EXPECT_NEAR(introFrames, 102, 2); // ready 1.1 s, go 0.6 s
    EXPECT_EQ(game->starts, 1);
    EXPECT_EQ(timeLabel()->getString(), "20:00");
    EXPECT_FLOAT_EQ(game->getTimes(), 1200);

    frames(597);
    EXPECT_GT(game->getTimes(), 600);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 255, 255}));
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 0);
    frames(3); // ten seconds of play, give or take the float the clock is kept in
    EXPECT_NEAR(game->getTimes(), 600, 0.05);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 0, 0}));
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    EXPECT_TRUE(audioCalls().back().loop);

    frames(150);
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 0, 0}));
}

TEST_F(PlayCycleTest, TheTimeReadsSecondsAndSixtieths) {
    const std::pair<int, const char*> cases[] = {{1200, "20:00"}, {1500, "25:00"}, {570, "09:30"},
                                                 {599, "09:59"},  {61, "01:01"},   {0, "00:00"},
                                                 {6000, "100:00"}};
    for (const auto& [ticks, text] : cases)
        EXPECT_EQ(HistoryGame::stringForObjectValue(ticks), text) << ticks;
}

TEST_F(PlayCycleTest, ASlowFrameRateDoesNotLengthenTheLevel) {
    ProbeGame* game = play();
    auto& clock = dynamic_cast<VirtualClock&>(Stage::get().clock());
    // Two seconds of wall clock pass inside one frame.
    clock.advanceFrames(120);
    frames(1);
    EXPECT_NEAR(game->getTimes(), 1200 - 121, 1);
}

TEST_F(PlayCycleTest, TimeInThePauseLayerIsNotCharged) {
    ProbeGame* game = play();
    frames(300);
    const float before = game->getTimes();
    EXPECT_NEAR(before, 900, 0.05);
    key(Key::Back);
    ASSERT_NE(overlay(), nullptr);
    advance(10);
    Node* panel = findTag(GamePauseLayer::kTagContinue, overlay());
    ASSERT_NE(panel, nullptr);
    tapNode(panel);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(game->getTimes(), before);
    EXPECT_EQ(game->resumes, std::vector<bool>{false});
    frames(60);
    EXPECT_NEAR(game->getTimes(), before - 60, 0.05);
}

TEST_F(PlayCycleTest, StarsLightOnTheirExactThresholdsAndSeveralInOneFrame) {
    ProbeGame* game = play();
    game->counter = 1; // 200: below the first star
    frames(1);
    EXPECT_EQ(game->getGamelevelNum(), 0);
    EXPECT_EQ(litMarks("XingXing_Liang.png"), 0);
    game->counter = 2; // 400: exactly the first
    frames(1);
    EXPECT_EQ(game->getGamelevelNum(), 1);
    EXPECT_EQ(litMarks("XingXing_Liang.png"), 1);
    game->counter = 5; // 1000: the second, third and fourth at once
    frames(1);
    EXPECT_EQ(game->getGamelevelNum(), 4);
    EXPECT_EQ(litMarks("XingXing_Liang.png"), 4);
    EXPECT_EQ(game->getgameCrownNum(), 0);
    // Each lit star sits on its mark.
    Node* mark = findTag(HistoryGame::kTagFirstStarMark + 3);
    bool onMark = false;
    for (const auto& child : game->getChildren())
        onMark |=
            child->describeFrame() == "XingXing_Liang.png" && child->getPosition() == mark->getPosition();
    EXPECT_TRUE(onMark);
    EXPECT_EQ(game->getScore(), 1000);
    EXPECT_EQ(dynamic_cast<BitmapLabel*>(findTag(HistoryGame::kTagScoreLabel))->getString(), "1000");
}

TEST_F(PlayCycleTest, TheBarFillsToTheTargetAndTheCrownLightsWhilePlayGoesOn) {
    ProbeGame* game = play();
    auto* fill = dynamic_cast<NineSlice*>(findTag(HistoryGame::kTagBarFill));
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->isVisible());
    game->counter = 3; // 600 of 1200
    frames(1);
    EXPECT_TRUE(fill->isVisible());
    EXPECT_FLOAT_EQ(fill->getPreferredSize().width, 600 * 190 / 1200 + 10);
    game->counter = 7; // 1400, past the target
    frames(1);
    EXPECT_FLOAT_EQ(fill->getPreferredSize().width, 200);
    EXPECT_EQ(game->getgameCrownNum(), 1);
    EXPECT_EQ(game->getGamelevelNum(), 5);
    EXPECT_EQ(litMarks("HuangGuan_Liang.png"), 1);
    EXPECT_EQ(game->getTargetCopy(), 1200);
    float before = game->getTimes();
    frames(60);
    EXPECT_NEAR(game->getTimes(), before - 60, 0.05);
    EXPECT_EQ(litMarks("HuangGuan_Liang.png"), 1);
}

TEST_F(PlayCycleTest, TheHurryHintShowsInTheLastFiveSecondsOnlyUnderFiveStars) {
    ProbeGame* game = play();
    Node* hint = findTag(HistoryGame::kTagHint);
    ASSERT_NE(hint, nullptr);
    frames(897); // 5.05 s left
    EXPECT_FALSE(hint->isVisible());
    frames(3); // 5 s
    EXPECT_TRUE(hint->isVisible());
    game->counter = 6; // 1200: five stars
    frames(2);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(PlayCycleTest, TouchesWaitForTheGoSignButThePauseButtonWorksAtOnce) {
    ProbeGame* game = start();
    tap(240, 300);
    frames(60);
    tap(240, 300);
    EXPECT_EQ(game->gameTouches, 0);
    tapNode(findTag(HistoryGame::kTagPauseButton));
    frames(4); // the button springs back for 0.05 s before it pauses
    EXPECT_NE(overlay(), nullptr);
    EXPECT_TRUE(game->isPaused());
}

// Before the go sign the gate is shut; what a touch on the pause button still does depends on
// how much of the touch the level's gate covers.
TEST_F(PlayCycleTest, TheGateDecidesWhatThePauseButtonDoesWhileItIsShut) {
    struct Case {
        TouchGate gate;
        bool pressed, paused;
    };
    const Case cases[] = {{TouchGate::GameTouches, true, true},
                          {TouchGate::PausePress, false, true},
                          {TouchGate::WholeTouch, false, false}};
    for (TouchMode mode : {TouchMode::OneByOne, TouchMode::AllAtOnce})
        for (const Case& c : cases) {
            ProbeGame::params.gate = c.gate;
            ProbeGame::params.touchMode = mode;
            ProbeGame* game = start();
            Node* button = findTag(HistoryGame::kTagPauseButton);
            const Vec2 at = centreOf(button);
            // A second finger on the play area in the same event is turned away by the gate too.
            downAll({{0, at.x, at.y}, {1, 240, 300}});
            frames(3);
            EXPECT_EQ(button->getScale() > 1.05f, c.pressed) << int(c.gate) << " mode " << int(mode);
            upAll({{0, at.x, at.y}, {1, 240, 300}});
            frames(4);
            EXPECT_EQ(game->isPaused(), c.paused) << int(c.gate) << " mode " << int(mode);
            EXPECT_EQ(game->gameTouches, 0);
        }
}

// All at once, one event brings the level every finger that is its own; a finger on the pause
// button in the same event presses the button and never reaches the level. Where the pause
// button takes the whole event, the other fingers' beginnings are dropped too, not their ends.
TEST_F(PlayCycleTest, AllAtOnceTheLevelHearsTheFingersOfOneEventTogether) {
    for (bool takesEvent : {false, true}) {
        SCOPED_TRACE(takesEvent);
        ProbeGame::params.touchMode = TouchMode::AllAtOnce;
        ProbeGame::params.pauseTakesEvent = takesEvent;
        ProbeGame* game = play();
        Node* button = findTag(HistoryGame::kTagPauseButton);
        const Vec2 at = centreOf(button);
        downAll({{0, 100, 300}, {1, 240, 300}, {2, at.x, at.y}});
        EXPECT_EQ(game->beganEvents, takesEvent ? std::vector<size_t>{} : std::vector<size_t>{2});
        frames(3);
        EXPECT_GT(button->getScale(), 1.05f);
        upAll({{0, 100, 300}, {1, 240, 300}, {2, at.x, at.y}});
        EXPECT_EQ(game->endedEvents, (std::vector<size_t>{2}));
        frames(4);
        EXPECT_TRUE(game->isPaused());
    }
}

// A prompt that takes its dismissing touch anywhere: on the pause button the touch gives no press
// and dismisses once the lock is off, and releasing there still pauses. Its images show for the
// time the level gives.
TEST_F(PlayCycleTest, APromptTakenAnywhereIsDismissedFromThePauseButtonToo) {
    for (TouchMode mode : {TouchMode::OneByOne, TouchMode::AllAtOnce}) {
        ProbeGame::params.entry.promptSlot = LevelTable::kSecondPromptSlot;
        ProbeGame::params.promptImages = {"prompt2_1.png", "prompt2_2.png"};
        ProbeGame::params.promptFrameSeconds = 0.5f;
        ProbeGame::params.promptAnywhere = true;
        ProbeGame::params.touchMode = mode;
        DataModel::getInstance()->setPromptbooll(2);
        start();
        Node* prompt = findTag(HistoryGame::kTagPrompt);
        ASSERT_NE(prompt, nullptr);
        frames(20);
        EXPECT_EQ(prompt->describeFrame(), "prompt2_1.png");
        frames(20); // 0.66 s: the second image
        EXPECT_EQ(prompt->describeFrame(), "prompt2_2.png");

        Node* button = findTag(HistoryGame::kTagPauseButton);
        const Vec2 at = centreOf(button);
        down(0, at.x, at.y); // still locked: neither a press nor a dismissal, but the release pauses
        frames(3);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        up(0, at.x, at.y);
        frames(4);
        ASSERT_NE(overlay(), nullptr);
        tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
        ASSERT_EQ(overlay(), nullptr);
        frames(90);
        ASSERT_NE(findTag(HistoryGame::kTagPrompt), nullptr);
        tapNode(button);
        EXPECT_EQ(findTag(HistoryGame::kTagPrompt), nullptr) << int(mode);
        EXPECT_EQ(DataModel::getInstance()->getPromptbooll(), 3);
        EXPECT_EQ(store().getText("MyGame26", ""), "3");
        frames(4);
        EXPECT_NE(overlay(), nullptr);
    }
}

TEST_F(PlayCycleTest, TheBackKeyPausesAndTheMenuKeyDoesNot) {
    ProbeGame* game = play();
    key(Key::Menu);
    EXPECT_EQ(overlay(), nullptr);
    key(Key::Back);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_TRUE(game->isPaused());
}

// What the continue dialog would be handed; it stands in for the dialog in these tests.
struct Handed {
    Node* game = nullptr;
    int score = -1, level = -1, target = -1, calls = 0;
};

TEST_F(PlayCycleTest, TimeOutHandsScoreLevelAndTargetToTheContinueDialogOnce) {
    Handed handed;
    Screens::setContinueFactory([&](Node* game, int score, int level, int target) {
        handed = {game, score, level, target, handed.calls + 1};
        game->pauseTree();
        return Layer::create();
    });
    ProbeGame* game = play();
    game->counter = 4;
    advance(20);
    EXPECT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.game, game);
    EXPECT_EQ(handed.score, 800);
    EXPECT_EQ(handed.level, 2);
    EXPECT_EQ(handed.target, 1200);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(game->getTimes(), 0);
    EXPECT_EQ(game->timeOuts, 1);
    EXPECT_EQ(timeLabel()->getString(), "00:00");
    EXPECT_EQ(effectsPlayed("timeout_music.mp3"), 1);
    // The looping warning was stopped by its id.
    int warningId = 0;
    for (const auto& c : audioCalls())
        if (c.call == "playEffect" && c.file == "surplus_music.mp3") warningId = c.id;
    bool stopped = false;
    for (const auto& c : audioCalls())
        stopped |= c.call == "stopEffect" && c.id == warningId;
    EXPECT_TRUE(stopped);

    // A continue gives five seconds and the hook learns it follows a time-out.
    game->setTimes(300);
    game->setTimedaojishi(true);
    game->resumeGame();
    EXPECT_EQ(game->resumes, std::vector<bool>{true});
    frames(60); // the first step only takes a fresh anchor
    EXPECT_NEAR(game->getTimes(), 241, 0.05);
    EXPECT_EQ(timeLabel()->getColor(), (Color3{255, 0, 0}));
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 2);
}

TEST_F(PlayCycleTest, WithoutAContinueDialogTheLevelStopsAtZeroAndSaysSo) {
    Screens::setContinueFactory(nullptr);
    ProbeGame* game = play();
    advance(22);
    EXPECT_EQ(game->getTimes(), 0);
    EXPECT_EQ(effectsPlayed("timeout_music.mp3"), 1);
    bool said = false;
    for (const auto& w : loggedWarnings())
        said |= w.find("continue dialog") != std::string::npos;
    EXPECT_TRUE(said);
    tap(240, 300);
    EXPECT_EQ(game->gameTouches, 0);
}

TEST_F(PlayCycleTest, ALevelWithNoTargetOrMissingChildrenStillPlays) {
    writeLevels({LevelNumbers{.level = 2, .stars = {"400", "", "800", "", ""}, .target = "0", .time = ""}});
    ProbeGame* game = play();
    ASSERT_NE(game, nullptr);
    EXPECT_GE(game->getLevelParams().target, 1);
    game->counter = 3;
    frames(2);
    EXPECT_GE(game->getGamelevelNum(), 1);
    EXPECT_EQ(game->getgameCrownNum(), 1);
    auto* fill = dynamic_cast<NineSlice*>(findTag(HistoryGame::kTagBarFill));
    EXPECT_FLOAT_EQ(fill->getPreferredSize().width, 200);
    advance(2);
    EXPECT_EQ(game->getTimes(), 0);
}

} // namespace
