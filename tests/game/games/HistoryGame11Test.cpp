/*
 * Runs the vehicle counting game through simulated taps and frames. A wave of vehicles crosses a
 * covered road, and once the last has arrived the player taps a button per vehicle of its kind
 * until the counts match, one count goes too high, or the wave is skipped. Tests fix the random
 * draws with srand48, start the game, step it to the answering phase and then press. The helpers
 * share the game pointer, so it has to be set by play() or from startClass() before they are used.
 */
#include "games/HistoryGame11.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

#include <cstdlib>
#include <set>

using namespace stage;

namespace {

using Game = HistoryGame11;
using Kind = Game::Kind;
// Kinds double as array indices, so the tables in the tests are laid out by enumerator value: car,
// bicycle, motor.
constexpr Kind kAllKinds[] = {Kind::kCar, Kind::kBicycle, Kind::kMotor};

// The helpers look nodes up afresh on each call, because starting the class again builds a new
// game and leaves older node pointers behind.
class VehicleCountTest : public PlayFixture {
protected:
    // The null check is an EXPECT because gtest's ASSERT macros need a function returning void. A
    // failed cast is therefore reported, but the null pointer still reaches the caller.
    Game* play(const std::string& seconds = "60") {
        game = playAs<Game>(11, seconds);
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Plays from this seed until wave 1 holds exactly these vehicles; whether one was found.
    bool playWaveOf(int cars, int bicycles, int motors) {
        // Each attempt starts the class anew and plays on to the answering phase, where the
        // started counts cover the whole wave. On a match the game is left there, ready for
        // presses; after 300 seeds without one the caller gets false and should assert on it.
        for (long seed = 1; seed <= 300; ++seed) {
            // Seeding has to come before play(), since the first wave is drawn while the game
            // starts. The same seed then gives the same wave.
            srand48(seed);
            play();
            untilAnswering();
            if (game->getStarted(Kind::kCar) == cars && game->getStarted(Kind::kBicycle) == bicycles &&
                game->getStarted(Kind::kMotor) == motors)
                return true;
        }
        return false;
    }
    // The limit keeps a wave that does not finish from hanging the test. The result is false in
    // that case, so callers assert it before pressing buttons.
    bool untilAnswering() {
        return waitUntil([this] { return game->isAnswering(); }, 900);
    }
    Node* batch() const { return findTag(Game::kTagGameBatch); }
    Node* button(Kind kind) const { return findTag(Game::kButtonTags[kind], batch()); }
    // The count labels are searched for from the game, whereas the buttons are searched for in the
    // batch. A missing tag or a node of another type both come back as null.
    BitmapLabel* countLabel(Kind kind) const {
        return dynamic_cast<BitmapLabel*>(findTag(Game::kCountTags[kind], game));
    }
    Node* skip() const { return findTag(Game::kTagSkip, batch()); }
    // Null means that no verdict is showing, which the tests use to tell a skipped wave from an
    // answered one.
    Node* verdict() const { return batch()->getChildByTag(Game::kTagVerdict); }
    Node* lowerCover() const { return game->getChildByTag(Game::kTagLowerCover); }
    // Zero times taps nothing, so a test can pass the started count of a kind that is absent from
    // the wave.
    void press(Kind kind, int times = 1) {
        for (int i = 0; i < times; ++i)
            tapNode(button(kind));
    }
    // The vehicles driving now.
    std::vector<Sprite*> vehicles() const {
        // Vehicles carry no tag of their own here: the z order picks them out, and the tag test
        // keeps the skip button from being taken for one. The pointers are borrowed and may dangle
        // once a vehicle has left the road.
        std::vector<Sprite*> out;
        for (const auto& child : batch()->getChildren())
            if (child->getLocalZOrder() == Game::kVehicleZ && child->getTag() != Game::kTagSkip)
                out.push_back(dynamic_cast<Sprite*>(child.get()));
        return out;
    }

    // Not deleted by this class; each play() overwrites it with the newly started game.
    Game* game = nullptr;
};

TEST_F(VehicleCountTest, TheFirstWaveKeepsTheRoadOfReadyGoAndDrivesUnderACover) {
    // startClass() stops short of the go sign, so the layout can be checked before the first wave
    // drives. The later frames(kReadyGoFrames) carries the game into that wave.
    game = dynamic_cast<Game*>(startClass(11));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 11);
    EXPECT_EQ(findTag(HistoryGame::kTagHint), nullptr);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 8);
    EXPECT_EQ(batch()->getLocalZOrder(), 3);
    const char* buttonFrames[] = {"carbutton.png", "bicyclebutton.png", "motorbutton.png"};
    // Indexed by kind: the car button stands in the middle, the bicycle on the left and the motor
    // on the right.
    const float xs[] = {240, 70, 410};
    for (Kind k : kAllKinds) {
        Node* b = button(k);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->describeFrame(), buttonFrames[k]);
        EXPECT_EQ(b->getPosition(), (Vec2{xs[k], b->getContentSize().height / 2}));
        EXPECT_EQ(countLabel(k)->getString(), "0");
        EXPECT_EQ(countLabel(k)->getPosition(), b->getPosition());
    }
    EXPECT_FALSE(skip()->isVisible());
    EXPECT_EQ(skip()->describeFrame(), "pass.png");
    EXPECT_EQ(lowerCover()->getLocalZOrder(), 20);
    EXPECT_EQ(game->getChildByTag(Game::kTagUpperCover)->getLocalZOrder(), 0);
    Node* firstRoad = game->getChildByTag(Game::kTagFirstRoad);
    ASSERT_NE(firstRoad, nullptr);
    // Kept as a string because this node is gone after the go sign; the road that takes its place
    // must show the same picture, so that the player sees no change.
    const std::string roadImage = firstRoad->describeFrame();
    // The button height cut to a whole number. The road is placed at this height, and the lane
    // offsets further down are measured from it.
    const float m = std::floor(button(Kind::kMotor)->getContentSize().height);
    EXPECT_EQ(firstRoad->getPosition(), (Vec2{240, m}));

    frames(kReadyGoFrames);
    EXPECT_TRUE(played("car_music.mp3"));
    EXPECT_EQ(game->getChildByTag(Game::kTagFirstRoad), nullptr);
    Node* road = game->getChildByTag(Game::kTagRoad);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->describeFrame(), roadImage);
    EXPECT_TRUE(lowerCover()->isVisible());
    // Every vehicle starts just off the left edge on one of the road's lanes.
    const float offsets[3][4] = {{250, 387}, {188, 325, 462}, {120, 257, 394, 531}};
    const int type = game->getRoadType();
    // Road type 0 has two lanes, type 1 three and type 2 four, hence type + 2 entries. Type 1, for
    // example, takes 188, 325 and 462; the zeros that fill up the shorter rows stay outside the
    // range.
    std::set<float> lanes(offsets[type], offsets[type] + type + 2);
    // Vehicles set off one by one, so just one is on the road at the go. This has to be an ASSERT,
    // as front() on an empty vector is undefined.
    ASSERT_EQ(vehicles().size(), 1u);
    Sprite* first = vehicles().front();
    EXPECT_LT(first->getPositionX(), 0);
    // The set lookup compares floats exactly. That works because both m and the offsets are whole
    // numbers, so the subtraction brings in no rounding.
    EXPECT_TRUE(lanes.count(first->getPositionY() - m)) << first->getPositionY();

    // Touches while they drive count nothing.
    press(Kind::kCar);
    EXPECT_EQ(game->getAnswer(Kind::kCar), 0);
    EXPECT_EQ(countLabel(Kind::kCar)->getString(), "0");
    ASSERT_TRUE(untilAnswering());
    EXPECT_EQ(game->getArrivedNum(), game->getVehicleNum());
    EXPECT_TRUE(vehicles().empty());
    EXPECT_FALSE(lowerCover()->isVisible());
    EXPECT_TRUE(skip()->isVisible());
}

TEST_F(VehicleCountTest, TwoCarsAreRightOnTheSecondTapOfTheCarButton) {
    ASSERT_TRUE(playWaveOf(2, 0, 0));
    // Drops the sounds of the drive, so the counts below start from zero at the first press.
    clearRecords();
    press(Kind::kCar);
    EXPECT_TRUE(game->isAnswering());
    EXPECT_EQ(countLabel(Kind::kCar)->getString(), "1");
    const float before = game->getTimes();
    press(Kind::kCar);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 2);
    EXPECT_TRUE(played("right_music.mp3"));
    EXPECT_FALSE(played("wrong_music.mp3"));
    EXPECT_FALSE(game->isAnswering());
    // The reading was taken after the first tap, so only the second tap's two frames have passed:
    // a right answer adds 60, one second, and the clock shows 58 more than before.
    EXPECT_NEAR(game->getTimes(), before + 60 - 2, 0.5);
    EXPECT_EQ(game->getVehicleTotal(), 2);
    // Two vehicles for 600 points comes to 300 a vehicle.
    EXPECT_EQ(game->getScore(), 600);
    ASSERT_NE(verdict(), nullptr);
    EXPECT_EQ(verdict()->describeFrame(), "res2right.png");
    EXPECT_TRUE(lowerCover()->isVisible());
    EXPECT_FALSE(skip()->isVisible());
    EXPECT_NE(firstOf([](Node* n) { return n->describeFrame() == "game2_onesecond.png"; }), nullptr);

    // After the half-second blink the next wave drives, the counts back at zero.
    EXPECT_TRUE(waitUntil([this] { return game->getWave() == 2; }, 40));
    EXPECT_EQ(verdict(), nullptr);
    for (Kind k : kAllKinds)
        EXPECT_EQ(countLabel(k)->getString(), "0");
    // The records were cleared after wave 1 had driven, so this single play belongs to wave 2.
    EXPECT_EQ(effectsPlayed("car_music.mp3"), 1);
}

// With no bicycle in the wave, the first tap already exceeds the count, 1 against 0, and settles
// the answer without waiting for the cars.
TEST_F(VehicleCountTest, TheBicycleButtonWithNoBicycleIsWrongAtOnceAndScoresNothing) {
    ASSERT_TRUE(playWaveOf(2, 0, 0));
    const float before = game->getTimes();
    clearRecords();
    press(Kind::kBicycle);
    EXPECT_TRUE(played("wrong_music.mp3"));
    EXPECT_FALSE(played("right_music.mp3"));
    ASSERT_NE(verdict(), nullptr);
    EXPECT_EQ(verdict()->describeFrame(), "res2wrong.png");
    // The clock has merely run on during the tap; a wrong answer brings no second back.
    EXPECT_LT(game->getTimes(), before);
    EXPECT_EQ(game->getVehicleTotal(), 0);
    press(Kind::kCar, 2); // the verdict shows: no more answers
    EXPECT_EQ(game->getAnswer(Kind::kCar), 0);
    EXPECT_TRUE(waitUntil([this] { return game->getWave() == 2; }, 40));
    EXPECT_EQ(game->getScore(), 0);
}

// Two of the three motors leave the answer open. The tap on the bicycle, a kind this wave lacks,
// then makes it wrong, so a correct partial count does not shield a later mistake.
TEST_F(VehicleCountTest, OneTapTooManyOnAKindThatWasThereIsWrongToo) {
    ASSERT_TRUE(playWaveOf(0, 0, 3));
    press(Kind::kMotor, 2);
    EXPECT_TRUE(game->isAnswering());
    press(Kind::kBicycle);
    EXPECT_TRUE(played("wrong_music.mp3"));
    EXPECT_EQ(verdict()->describeFrame(), "res2wrong.png");
}

TEST_F(VehicleCountTest, SkipStartsTheNextWaveAtOnceWithNoVerdict) {
    play();
    ASSERT_TRUE(untilAnswering());
    // Wave 1 holds two or more of one kind: one tap of it is neither right nor wrong yet.
    Kind seen = Kind::kCar;
    // Wave 1 holds a single kind, so the loop ends with exactly that one; the initial kCar is just
    // a starting value.
    for (Kind k : kAllKinds)
        if (game->getStarted(k) > 0) seen = k;
    press(seen);
    ASSERT_TRUE(game->isAnswering());
    const float before = game->getTimes();
    // Cleared after the drive and the first press, so the car sound heard below can only come from
    // wave 2 setting off.
    clearRecords();
    tapNode(skip());
    // Read straight after the tap with no waiting, unlike a right or wrong answer, where the
    // verdict blinks before the wave changes.
    EXPECT_EQ(game->getWave(), 2);
    EXPECT_FALSE(game->isAnswering());
    EXPECT_EQ(verdict(), nullptr);
    EXPECT_FALSE(played("right_music.mp3"));
    EXPECT_FALSE(played("wrong_music.mp3"));
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_TRUE(played("car_music.mp3"));
    EXPECT_LT(game->getTimes(), before);
    EXPECT_EQ(game->getVehicleTotal(), 0);
    EXPECT_EQ(countLabel(seen)->getString(), "0");
    EXPECT_FALSE(skip()->isVisible());
}

TEST_F(VehicleCountTest, WaveOneHasOneKindWavesTwoToFourAPairAndLaterWavesAllThree) {
    // std::includes needs sorted ranges, which std::set provides whatever order the kinds are
    // written in.
    const std::set<Kind> pairs[] = {
        {Kind::kBicycle, Kind::kCar}, {Kind::kMotor, Kind::kCar}, {Kind::kMotor, Kind::kBicycle}};
    struct Range {
        int lowest, highest;
    };
    // Lowest and highest vehicle totals for waves 1 to 8, looked up with wave - 1; wave 4, for
    // example, must hold 3 to 6.
    const Range counts[] = {{2, 5}, {2, 5}, {2, 5}, {3, 6}, {3, 6}, {3, 6}, {4, 8}, {4, 8}};
    std::set<Kind> firstKinds, lateKinds;
    std::set<int> intervals, roadTypes;
    for (long seed = 1; seed <= 6; ++seed) {
        srand48(seed * 1000003);
        // Skipped waves give no time back, so the starting clock has to last for eight drives.
        play("120");
        for (int wave = 1; wave <= 8; ++wave) {
            ASSERT_TRUE(untilAnswering());
            ASSERT_EQ(game->getWave(), wave);
            std::set<Kind> kinds;
            int total = 0;
            for (Kind k : kAllKinds) {
                if (game->getStarted(k) > 0) kinds.insert(k);
                total += game->getStarted(k);
            }
            EXPECT_EQ(total, game->getVehicleNum());
            EXPECT_GE(total, counts[wave - 1].lowest) << "wave " << wave;
            EXPECT_LE(total, counts[wave - 1].highest) << "wave " << wave;
            if (wave == 1) {
                EXPECT_EQ(kinds.size(), 1u);
                firstKinds.insert(*kinds.begin());
            } else if (wave <= 4) {
                // A wave passes when its kinds are a subset of some pair, so one where the draw
                // gave a single kind of the pair is accepted too.
                bool inAPair = false;
                for (const auto& pair : pairs)
                    inAPair |= std::includes(pair.begin(), pair.end(), kinds.begin(), kinds.end());
                EXPECT_TRUE(inAPair) << "seed " << seed << " wave " << wave;
            } else {
                lateKinds.insert(kinds.begin(), kinds.end());
            }
            // Intervals of 0.3, 0.4 and 0.5 become the integers 3, 4 and 5, which compare exactly
            // in a set. Rounding instead of truncating keeps a float slightly below 3 from turning
            // into 2.
            intervals.insert(static_cast<int>(std::lround(game->getSpawnInterval() * 10)));
            roadTypes.insert(game->getRoadType());
            tapNode(skip());
        }
    }
    // These sets were gathered over six games, so they rest on the fixed seeds. A change in the
    // order or number of random draws in the game can fail them although the rules still hold.
    EXPECT_EQ(firstKinds.size(), 3u);
    EXPECT_EQ(lateKinds.size(), 3u);
    EXPECT_EQ(roadTypes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(intervals, (std::set<int>{3, 4, 5}));
}

TEST_F(VehicleCountTest, VehiclesCrossInASecondAndLeaveTheScreenWhole) {
    play();
    ASSERT_EQ(vehicles().size(), 1u);
    // The reference keeps the sprite alive after the batch drops it, so its last position can
    // still be read below.
    RefPtr<Sprite> first(vehicles().front());
    const float half = first->getContentSize().width / 2;
    EXPECT_LE(first->getPositionX() + half, 0.5f);
    int crossing = 0;
    // Losing its parent marks the vehicle's removal. The cap of 120 frames, twice the expected 60,
    // ends the loop if it stays.
    while (first->getParent() && crossing < 120)
        frames(1), ++crossing;
    EXPECT_NEAR(crossing, 60, 2);
    // Its left edge must have passed the 480 wide screen, so it did not vanish while part of it
    // still showed.
    EXPECT_GE(first->getPositionX() - half, 480 - 0.5f);
}

TEST_F(VehicleCountTest, OnShortViewsTheLanesCloseUpUnderTheScoreDisplayAndVehiclesNeverTouch) {
    // The highest lane of road types 0, 1 and 2, before any squeezing.
    const float tops[] = {387, 462, 531};
    for (auto [w, h] : {std::pair{480, 854}, {480, 720}, {480, 640}}) {
        // The size is set before play(), so the game lays itself out for this height.
        Stage::get().setWindowPixels(w, h);
        std::set<int> types;
        // Tries seeds until each of the three road types has come up once; a type already checked
        // is passed over.
        for (long seed = 1; types.size() < 3 && seed <= 40; ++seed) {
            srand48(seed);
            play();
            const int type = game->getRoadType();
            if (!types.insert(type).second) continue;
            const float squeeze = game->getChildByTag(Game::kTagRoad)->getScaleY();
            Sprite* vehicle = vehicles().front();
            const float half = vehicle->getContentSize().height * vehicle->getScale() / 2;
            const float m = std::floor(button(Kind::kCar)->getContentSize().height);
            const float hud = findTag(HistoryGame::kTagFirstStarMark)->boundingBox().minY();
            // The top lane's vehicle stays below the star marks, and lanes are a vehicle apart.
            EXPECT_LE(m + tops[type] * squeeze + half, hud) << h << " road " << type;
            // Neighbouring lanes lie 137 apart at full size, as in 387 - 250. Once squeezed, that
            // gap must still hold a whole vehicle, or two side by side would overlap.
            EXPECT_GE(137 * squeeze, 2 * half) << h << " road " << type;
            if (h == 854) {
                EXPECT_FLOAT_EQ(squeeze, 1.0f);
                EXPECT_FLOAT_EQ(vehicle->getScale(), 1.0f);
            }
        }
        // Without this, running out of seeds would let a road type go unchecked and the test still
        // pass.
        EXPECT_EQ(types.size(), 3u) << h;
    }
}

TEST_F(VehicleCountTest, WhileVehiclesDriveThePauseButtonGivesNoPressButReleasingOnItPauses) {
    game = dynamic_cast<Game*>(startClass(11));
    Node* pause = findTag(HistoryGame::kTagPauseButton);
    const Vec2 at = centreOf(pause);
    // Holds a finger on the pause button, says whether it pressed, and lifts it: the game pauses.
    auto holdPause = [&] {
        clearRecords();
        down(0, at.x, at.y);
        frames(4);
        // Read while the finger is still down. Both the sound and the growth past 1.05 are needed
        // for it to count as a press.
        const bool pressed = played("button_music.mp3") && pause->getScale() > 1.05f;
        up(0, at.x, at.y);
        frames(4);
        EXPECT_NE(overlay(), nullptr);
        return pressed;
    };
    // An ASSERT that fails in here leaves just the lambda, and the test itself goes on.
    auto carryOn = [&] {
        ASSERT_NE(overlay(), nullptr);
        tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
        ASSERT_EQ(overlay(), nullptr);
    };
    EXPECT_FALSE(holdPause()); // before the go sign already
    carryOn();
    frames(kReadyGoFrames);
    ASSERT_TRUE(game->isStarted());
    ASSERT_FALSE(game->isAnswering());

    EXPECT_FALSE(holdPause());
    const int arrived = game->getArrivedNum();
    advance(3); // paused: no vehicle moves on, none arrives
    EXPECT_EQ(game->getArrivedNum(), arrived);
    carryOn();
    ASSERT_TRUE(untilAnswering());
    EXPECT_TRUE(holdPause()); // answering, the press shows again
}

TEST_F(VehicleCountTest, ATimeOutWhileDrivingHandsOverAndAContinueDrivesOn) {
    HandOver handed;
    // Put in place before the game starts, so the hand-over at the end of the clock lands in this
    // record, which can then be inspected.
    standInForContinue(handed);
    play("3");
    ASSERT_TRUE(untilAnswering());
    // Skipping wave 1 sets wave 2 driving with little of the three seconds left, so the clock runs
    // out before answers are taken.
    tapNode(skip());
    ASSERT_TRUE(waitUntil([this] { return game->getTimes() == 0; }, 200));
    ASSERT_FALSE(game->isAnswering());
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.score, 0);
    EXPECT_EQ(handed.level, 11);
    EXPECT_EQ(handed.target, 1200);
    press(Kind::kCar);
    EXPECT_EQ(game->getAnswer(Kind::kCar), 0);

    // Plays the part of a granted continue: 300 is five seconds at 60 to the second, and
    // resumeGame() comes last, once the clock is filled.
    game->setTimes(300);
    game->setTimedaojishi(true);
    game->resumeGame();
    EXPECT_EQ(game->getWave(), 2);
    ASSERT_TRUE(untilAnswering());
    for (Kind k : kAllKinds)
        press(k, game->getStarted(k));
    // Wave 1 was skipped and counted nothing, so the running total equals the vehicles of wave 2
    // alone.
    EXPECT_EQ(game->getVehicleTotal(), game->getVehicleNum());
}

} // namespace
