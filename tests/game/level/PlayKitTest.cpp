// The play toolkit: time bonuses and the warning, the rising bonus picture, the blinking verdict,
// wall-clock anchors across the 32-bit wrap, shrinking slide times.
#include "level/PlayFixture.h"
#include "level/ProbeGame.h"

#include "stage/runtime/Clock.h"
#include "stage/scene/Sprite.h"

#include <memory>

using namespace stage;

namespace {

// A probe that hands the toolkit's protected helpers to the test.
class KitGame : public ProbeGame {
public:
    static KitGame* create() { return stage::make<KitGame>(); }
    using HistoryGame::addTime;
    using HistoryGame::blinkVerdict;
    using HistoryGame::Rearm;
    using HistoryGame::riseBonus;
    using HistoryGame::Verdict;
};

class PlayKitTest : public PlayFixture {
protected:
    // The params are a static member that ProbeGame::init reads, so they must be in place before
    // play() builds the scene. Being static, they also outlive a test, which is why every SetUp
    // assigns them afresh.
    void SetUp() override {
        PlayFixture::SetUp();
        ProbeGame::params = GameParams::forLevel(2);
        ProbeGame::params.gameBatch = {"menuimage2.png", 2, -1};
        writeLevels({LevelNumbers{.level = 2, .time = "60"}});
    }
    // Builds a new scene for class 3, the class of level 2, and runs the whole ready-go intro, so
    // callers get a game whose clock can already run.
    KitGame* play() {
        runScene(HistoryGame::createScene<KitGame>(3));
        frames(kReadyGoFrames);
        return running<KitGame>();
    }
};

// The warning may sound again only once a bonus brings the time to the rule's mark.
TEST_F(PlayKitTest, ATimeBonusRearmsTheWarningByTheLevelsRule) {
    struct Case {
        // Times are in ticks, 60 to the second, so the ten-second mark is 600. A bonus of 60 on
        // 540 lands exactly on it, which satisfies AtTenOrMore but not AboveTen; 541 gives 601 and
        // satisfies both.
        float before, bonus;
        KitGame::Rearm rule;
        bool rearmed;
    };
    const Case cases[] = {
        {540, 60, KitGame::Rearm::AtTenOrMore, true},   {539, 60, KitGame::Rearm::AtTenOrMore, false},
        {540, 60, KitGame::Rearm::AboveTen, false},     {541, 60, KitGame::Rearm::AboveTen, true},
        {300, 180, KitGame::Rearm::AtTenOrMore, false}, {500, 180, KitGame::Rearm::AtTenOrMore, true},
    };
    for (const Case& c : cases) {
        KitGame* game = play();
        // 500 ticks is below the mark, so one frame uses up the warning and the flag turns false.
        // Without this the flag could not show whether addTime set it again.
        game->setTimes(500);
        frames(1); // the clock is under ten seconds: the warning starts
        ASSERT_FALSE(game->getTimedaojishi());
        clearRecords();
        game->setTimes(c.before);
        // No frame runs between setting the time and reading it back, so the sum is exact, with no
        // tick taken off.
        game->addTime(c.bonus, c.rule);
        EXPECT_FLOAT_EQ(game->getTimes(), c.before + c.bonus);
        EXPECT_EQ(game->getTimedaojishi(), c.rearmed) << c.before << " + " << c.bonus;
        bool stopped = false;
        for (const auto& call : audioCalls())
            stopped |= call.call == "stopEffect";
        // Rearming also silences the warning that is sounding; a bonus that falls short leaves it
        // playing.
        EXPECT_EQ(stopped, c.rearmed);
    }
}

TEST_F(PlayKitTest, TheBonusPictureRisesFadesAndGoesBeforeItsFollowUp) {
    KitGame* game = play();
    int done = 0;
    Sprite* sign = game->riseBonus("pausebutton.png", nullptr, 100, [&] { ++done; });
    ASSERT_NE(sign, nullptr);
    // The sign leaves its parent when it finishes. This reference keeps it alive so that getParent
    // can still be read afterwards.
    RefPtr<Sprite> hold = sign;
    const float y0 = sign->getPositionY();
    EXPECT_FLOAT_EQ(y0, View::height() * 3 / 4);
    frames(24);
    EXPECT_NEAR(sign->getPositionY() - y0, 25, 3);
    EXPECT_LT(sign->getOpacity(), 200);
    // By now 54 frames have run: the follow-up has been called exactly once and the sign is out of
    // the tree.
    frames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sign->getParent(), nullptr);
}

TEST_F(PlayKitTest, AVerdictBlinksThenGoesAndAMissingFrameNeverStallsTheLevel) {
    KitGame* game = play();
    int done = 0;
    Sprite* verdict = game->blinkVerdict("pausebutton.png", game,
                                         KitGame::Verdict{.z = 10, .tag = 77, .blinks = 2}, [&] { ++done; });
    ASSERT_NE(verdict, nullptr);
    RefPtr<Sprite> hold = verdict;
    EXPECT_EQ(game->getChildByTag(77), verdict);
    EXPECT_EQ(verdict->getPosition(), (Vec2{View::width() / 2, View::height() / 2}));
    bool hidden = false;
    // Blinking hides the sprite only on some frames, so visibility is sampled before each one
    // rather than checked once at the end.
    for (int n = 0; n < 28; ++n, frames(1))
        hidden |= !verdict->isVisible();
    EXPECT_TRUE(hidden);
    frames(4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(game->getChildByTag(77), nullptr);

    expectErrors();
    // With no picture to blink, the call returns null but still runs its follow-up at once: done
    // goes from 1 to 2 without a frame passing. A level that waits for the follow-up therefore
    // carries on.
    EXPECT_EQ(game->blinkVerdict("no-such-frame.png", game, {}, [&] { ++done; }), nullptr);
    EXPECT_EQ(done, 2);
}

TEST(PlayKit, WallClockAnchorsSurviveTheWrapAndNeverRunBackwards) {
    struct Case {
        int64_t startMillis;
        int frames;
        int32_t expected;
    };
    // 2^31 ms after the epoch the 32-bit stamps turn negative; 2^32 they wrap to 0.
    const Case cases[] = {
        {1'000'000, 60, 1000},
        {(int64_t{1} << 31) - 500, 60, 1000},
        {(int64_t{1} << 32) - 500, 60, 1000},
    };
    for (const Case& c : cases) {
        auto clock = std::make_unique<VirtualClock>(c.startMillis * 1000);
        // The stage takes ownership of the clock, so this plain pointer is kept to advance it. It
        // is valid only until the next setClock.
        VirtualClock* vc = clock.get();
        Stage::get().setClock(std::move(clock));
        long anchor = 0;
        EXPECT_EQ(WallClock::elapsed(anchor), 0) << "a reset anchor only takes the time";
        vc->advanceFrames(c.frames);
        EXPECT_EQ(WallClock::elapsed(anchor), c.expected) << c.startMillis;
    }
    Stage::get().setClock(std::make_unique<VirtualClock>(5'000'000'000));
    long ahead = static_cast<long>(WallClock::now()) + 1000; // a clock set back since
    // The anchor lies 1000 ms in the future, and the result is held at 0 instead of going to
    // -1000.
    EXPECT_EQ(WallClock::elapsed(ahead), 0);
    // This is a plain TEST with no fixture to tidy up, so it resets the shared stage after
    // replacing its clock.
    Stage::get().reset();
}

TEST(PlayKit, SlideTimesShrinkByTheirStepToTheirFloor) {
    // The values are start, step and floor. shrink returns the time already reduced, so the first
    // call gives 0.9 and the seventh 0.3; the eighth stays at 0.3 instead of reaching 0.2.
    SlideTime t{1.0f, 0.1f, 0.3f};
    for (int n = 1; n <= 7; ++n)
        EXPECT_NEAR(t.shrink(), 1.0 - 0.1 * n, 1e-5);
    EXPECT_FLOAT_EQ(t.shrink(), 0.3f);
    EXPECT_FLOAT_EQ(t.shrink(), 0.3f);
}

} // namespace
