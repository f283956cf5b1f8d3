#include "games/HistoryGame02.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/TextLabel.h"

#include <filesystem>
#include <set>

using namespace stage;

namespace {

// Anywhere on the phone, well away from the pause button.
constexpr float kX = 240, kY = 480;

class HistoryGame02Test : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // A long level, so the clock never ends a test by itself.
        writeLevels({LevelNumbers{.level = 6, .time = "300"}});
    }

    HistoryGame02* play() { return dynamic_cast<HistoryGame02*>(playClass(2)); }
    void waitReady(HistoryGame02* game) {
        for (int i = 0; i < 600 && !game->isReady(); ++i)
            frames(1);
        ASSERT_TRUE(game->isReady());
    }
    // Plugs the charger in and holds until the charge is at least `until` or the phone is lost;
    // records by how much the charge grew each frame.
    void holdTo(HistoryGame02* game, float until) {
        steps.clear();
        down(0, kX, kY);
        float last = game->getCharge();
        for (int i = 0; i < 200 && game->getCharge() < until && !game->isExploded(); ++i) {
            frames(1);
            steps.insert(game->getCharge() - last);
            last = game->getCharge();
        }
    }
    void release() { up(0, kX, kY); }
    // Charges the next phone to at least `until` and lets go; returns the charge judged.
    float chargeTo(HistoryGame02* game, float until) {
        waitReady(game);
        holdTo(game, until);
        const float judged = game->getCharge();
        release();
        return judged;
    }
    std::string frameOf(int tag) const {
        Node* n = findTag(tag);
        return n ? n->describeFrame() : "";
    }
    std::string verdict() const { return frameOf(HistoryGame02::kTagVerdict); }
    void waitVerdictGone() {
        for (int i = 0; i < 120 && findTag(HistoryGame02::kTagVerdict); ++i)
            frames(1);
    }
    // Judges phones at 90 or just above until the next phone to arrive is number `phone`.
    void playRightUntil(HistoryGame02* game, int phone) {
        while (game->getPhoneNumber() < phone) {
            chargeTo(game, 90);
            waitVerdictGone();
        }
    }
    // Makes the continue dialog a plain layer that pauses the game, as the real one does.
    void standInContinueDialog() {
        Screens::setContinueFactory([](Node* game, int, int, int) {
            static_cast<HistoryGame*>(game)->pauseDelegate();
            return Layer::create();
        });
    }
    void continueAfterTimeOut(HistoryGame02* game) {
        overlay()->removeFromParent();
        game->setTimes(300);
        game->setTimedaojishi(true);
        game->resumeGame();
        frames(1);
    }

    std::set<float> steps;
};

TEST_F(HistoryGame02Test, ReleasesAreJudgedOnTheChargeReached) {
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    struct Case {
        float at;
        const char* verdict;
        const char* sound;
        int points;   // precision points after the release
        float moveIn; // slide time of the following phones
    };
    // The first phones fill by one a frame, so each of these charges is met exactly.
    const Case cases[] = {
        {90, "res1right.png", "right_music.mp3", 0, 0.9f},
        {100, "res1right.png", "right_music.mp3", 10, 0.8f},
        {89, "res1wrong.png", "wrong_music.mp3", 10, 0.8f},
    };
    int phone = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        waitReady(game);
        clearRecords();
        EXPECT_EQ(game->getPhoneNumber(), phone);
        holdTo(game, c.at);
        EXPECT_EQ(steps, std::set<float>{1});
        EXPECT_TRUE(game->getFail());
        EXPECT_EQ(dynamic_cast<TextLabel*>(findTag(HistoryGame02::kTagChargeLabel))->getString(),
                  std::to_string(static_cast<int>(c.at)));
        EXPECT_EQ(frameOf(HistoryGame02::kTagBattery), c.at >= 90 ? "dianchi.png" : "dianchired.png");
        release();
        EXPECT_FLOAT_EQ(game->getCharge(), c.at);
        EXPECT_FALSE(game->getFail());
        EXPECT_EQ(verdict(), c.verdict);
        EXPECT_TRUE(played(c.sound));
        EXPECT_EQ(game->getPrecisionPoints(), c.points);
        EXPECT_NEAR(game->getMoveTime(), c.moveIn, 1e-5);
        EXPECT_EQ(game->getPhoneNumber(), ++phone);
        waitVerdictGone();
        EXPECT_FALSE(game->isReady());
        EXPECT_NE(findTag(HistoryGame02::kTagPhone), nullptr) << "the next phone slides in";
    }
    frames(1);
    EXPECT_EQ(game->getScore(), 3000);
}

TEST_F(HistoryGame02Test, EachPhoneStartsInItsBandAndTheSlideNeverDropsBelowAThirdOfASecond) {
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    for (int right = 1; right <= 11; ++right) {
        waitReady(game);
        const int phone = game->getPhoneNumber();
        const float start = game->getCharge();
        SCOPED_TRACE(phone);
        const auto [low, high] = phone <= 3   ? std::pair{30, 50}
                                 : phone <= 6 ? std::pair{50, 75}
                                 : phone == 7 ? std::pair{0, 0}
                                              : std::pair{0, 85};
        EXPECT_GE(start, low);
        EXPECT_LE(start, high);
        EXPECT_NEAR(findTag(HistoryGame02::kTagBattery)->getScaleX(), start / 100, 1e-6);

        holdTo(game, 90);
        EXPECT_EQ(steps, std::set<float>{phone >= 5 ? 2.0f : 1.0f});
        release();
        EXPECT_EQ(verdict(), "res1right.png");
        EXPECT_NEAR(game->getMoveTime(), std::max(0.3, 1.0 - 0.1 * right), 1e-5);
        EXPECT_GE(game->getMoveTime(), 0.3f);
        waitVerdictGone();
    }
    EXPECT_FLOAT_EQ(game->getMoveTime(), 0.3f);
    // The phone after the verdict takes those 0.3 s to arrive.
    int slide = 0;
    while (!game->isReady() && slide < 120)
        frames(1), ++slide;
    EXPECT_NEAR(slide, 18, 1);
}

TEST_F(HistoryGame02Test, AFastPhoneCanJumpFrom99To101AndBursts) {
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    playRightUntil(game, 5);
    waitReady(game);
    Node* prompt = firstOf([](Node* n) { return n->describeFrame() == "speedprompt.png"; });
    EXPECT_NE(prompt, nullptr) << "the fifth phone says it fills faster";
    // Phones from the fifth on fill by two; go on until one starts on an odd charge.
    while (static_cast<int>(game->getCharge()) % 2 == 0) {
        chargeTo(game, 90);
        waitVerdictGone();
        waitReady(game);
    }
    const int phone = game->getPhoneNumber();
    const int points = game->getPrecisionPoints();
    holdTo(game, 99);
    EXPECT_FLOAT_EQ(game->getCharge(), 99);
    clearRecords();
    frames(1);
    EXPECT_FLOAT_EQ(game->getCharge(), 101);
    EXPECT_TRUE(played("wrong_music.mp3"));
    frames(12); // the bang follows 0.2 s later
    EXPECT_EQ(frameOf(HistoryGame02::kTagPhone), "shouji_baozha.png");
    EXPECT_EQ(findTag(HistoryGame02::kTagPhone)->getLocalZOrder(), 5);
    EXPECT_EQ(verdict(), "res1wrong.png");
    EXPECT_EQ(game->getPhoneNumber(), phone + 1);
    frames(2);
    EXPECT_FLOAT_EQ(findTag(HistoryGame02::kTagCharger)->getPositionY(),
                    Stage::get().getVisibleSize().height / 6);
    EXPECT_FALSE(played("right_music.mp3"));
    EXPECT_EQ(game->getPrecisionPoints(), points);
    release();
}

// When the finger that overcharged a phone finally lifts.
TEST_F(HistoryGame02Test, AFingerLiftedOverAPhoneThatBurstJudgesNothing) {
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    struct Case {
        const char* when;
        int framesPast101; // frames the finger stays down after the charge passed 100
    };
    const Case cases[] = {
        {"in the moment before the bang", 3},
        {"while the verdict blinks", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        waitReady(game);
        const int phone = game->getPhoneNumber();
        holdTo(game, 101);
        ASSERT_TRUE(game->isExploded());
        frames(c.framesPast101);
        clearRecords();
        release();
        frames(40);
        EXPECT_FALSE(played("right_music.mp3"));
        EXPECT_EQ(game->getPrecisionPoints(), 0);
        EXPECT_EQ(game->getPhoneNumber(), phone + 1) << "only the burst counts the phone";
        EXPECT_EQ(findTag(HistoryGame02::kTagVerdict), nullptr);
        EXPECT_EQ(frameOf(HistoryGame02::kTagPhone), "shouji.png") << "one fresh phone, not two";
    }
}

TEST_F(HistoryGame02Test, AFingerHeldThroughTheBangIsTheNextPhonesReleaseOnItsStartingCharge) {
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    waitReady(game);
    holdTo(game, 101);
    waitVerdictGone();
    waitReady(game);
    const float start = game->getCharge();
    EXPECT_FALSE(game->getFail());
    clearRecords();
    release();
    EXPECT_EQ(game->getPhoneNumber(), 3);
    EXPECT_FLOAT_EQ(game->getCharge(), start);
    EXPECT_EQ(verdict(), "res1wrong.png");
    EXPECT_TRUE(played("wrong_music.mp3"));
    EXPECT_FALSE(game->isReady()) << "the judged phone takes no new finger";
    down(1, kX, kY);
    EXPECT_FALSE(game->getFail());
    up(1, kX, kY);
}

TEST_F(HistoryGame02Test, ThePauseButtonWaitsForAReadyPhoneAndATouchFromItJudgesNothing) {
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    const Vec2 pause = centreOf(findTag(HistoryGame::kTagPauseButton));
    // The first phone is still sliding in.
    ASSERT_FALSE(game->isReady());
    tap(pause.x, pause.y);
    frames(4);
    EXPECT_EQ(overlay(), nullptr);

    waitReady(game);
    down(0, pause.x, pause.y);
    move(0, kX, kY);
    up(0, kX, kY);
    frames(4);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(game->isReady());
    EXPECT_EQ(game->getPhoneNumber(), 1);
    EXPECT_EQ(findTag(HistoryGame02::kTagVerdict), nullptr);

    tap(pause.x, pause.y);
    frames(4);
    EXPECT_NE(overlay(), nullptr);
}

// The game's listeners stop while the continue dialog or the pause layer is up, so a finger lifted
// then is never heard; play resumes by judging the charge as it stood when play stopped.
TEST_F(HistoryGame02Test, AChargeInterruptedByTimeOutOrPauseIsSettledWhenPlayResumes) {
    standInContinueDialog();
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    enum Stop { TimeOut, BackKey, PauseButton };
    enum Finger { LiftsWhileStopped, StaysDown, LiftedOnThePauseButton };
    struct Case {
        const char* what;
        Stop stop;
        Finger finger;
    };
    const Case cases[] = {
        {"time-out, finger lifted in the dialog", TimeOut, LiftsWhileStopped},
        {"time-out, finger still down after the continue", TimeOut, StaysDown},
        {"back key, finger lifted in the pause layer", BackKey, LiftsWhileStopped},
        {"the charging finger slid onto the pause button", PauseButton, LiftedOnThePauseButton},
    };
    const Vec2 pause = centreOf(findTag(HistoryGame::kTagPauseButton));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        waitReady(game);
        const int phone = game->getPhoneNumber(), points = game->getPrecisionPoints();
        holdTo(game, 92);
        if (c.stop == TimeOut) {
            game->setTimes(1);
            frames(1);
        } else if (c.stop == BackKey) {
            key(Key::Back);
        } else {
            move(0, pause.x, pause.y);
            up(0, pause.x, pause.y);
            frames(4);
        }
        ASSERT_NE(overlay(), nullptr);
        ASSERT_TRUE(game->isPaused());
        const float stopped = game->getCharge();
        if (c.finger == LiftsWhileStopped) release();
        advance(3);
        EXPECT_FLOAT_EQ(game->getCharge(), stopped) << "nothing charges while play is stopped";
        if (c.stop == TimeOut)
            continueAfterTimeOut(game);
        else
            tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
        ASSERT_FALSE(game->isPaused());
        float judged = stopped;
        if (c.finger == StaysDown) {
            EXPECT_TRUE(game->getFail());
            frames(3);
            EXPECT_GT(game->getCharge(), stopped) << "the finger still charges";
            judged = game->getCharge();
            release();
        }
        EXPECT_EQ(verdict(), "res1right.png");
        EXPECT_EQ(game->getPhoneNumber(), phone + 1);
        EXPECT_EQ(game->getPrecisionPoints(), points + static_cast<int>(judged) - 90);
        EXPECT_FALSE(game->getFail());
        waitVerdictGone();
    }
}

// A good player: reacts 0.2 s after a phone has arrived and lets go at 96, or at 95 when a fast
// phone's odd charge would step over 96.
TEST_F(HistoryGame02Test, AGoodPlayEarnsFiveStarsWithTheShippedLevelData) {
    std::filesystem::remove(dataDir + "/levelData.xml");
    standInContinueDialog();
    HistoryGame02* game = play();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getLevelParams().time, 30);
    while (!game->isPaused()) {
        for (int i = 0; i < 600 && !game->isReady() && !game->isPaused(); ++i)
            frames(1);
        if (game->isPaused()) break;
        frames(12);
        const bool stepsOver = game->getPhoneNumber() >= 5 && static_cast<int>(game->getCharge()) % 2 != 0;
        holdTo(game, stepsOver ? 95 : 96);
        release();
        EXPECT_NE(verdict(), "res1wrong.png") << "phone " << game->getPhoneNumber() - 1;
    }
    EXPECT_GE(game->getPhoneNumber(), 16);
    EXPECT_EQ(game->getGamelevelNum(), 5) << "score " << game->getScore();
}

// At rest the charger hangs below the phone with its plug showing above the hint at the screen's
// foot, on short screens as on tall ones.
TEST_F(HistoryGame02Test, TheRestingPlugShowsAboveTheHintAtEveryHeight) {
    for (int pixelsHigh : {640, 720, 854, 1040}) {
        SCOPED_TRACE(pixelsHigh);
        Stage::get().setWindowPixels(480, pixelsHigh);
        HistoryGame02* game = play();
        ASSERT_NE(game, nullptr);
        waitReady(game);
        Node* charger = findTag(HistoryGame02::kTagCharger);
        Node* hint = findTag(HistoryGame02::kTagHint);
        ASSERT_TRUE(charger && hint);
        // the prongs and the top of the plug: the charger's top 20 units and a little more
        EXPECT_GT(charger->boundingBox().maxY(), hint->boundingBox().maxY() + 20);
        EXPECT_LT(charger->boundingBox().maxY(), findTag(HistoryGame02::kTagPhone)->boundingBox().minY());
    }
}

} // namespace
