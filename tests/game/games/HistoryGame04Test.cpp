#include "games/HistoryGame04.h"
#include "level/GameshoufeiLayer.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"

#include <cmath>

using namespace stage;

namespace {

class BalanceWalkTest : public PlayFixture {
protected:
    // Runs the level to its first walking frame.
    HistoryGame04* play() {
        auto* game = dynamic_cast<HistoryGame04*>(startClass(4));
        EXPECT_NE(game, nullptr);
        if (!game) return nullptr;
        for (int n = 0; n < 300 && !game->isStarted(); ++n)
            frames(1);
        return game;
    }
    // The level's own nodes (the pause layer above it reuses some tags).
    Node* piece(int tag) const { return findTag(tag, running<HistoryGame04>()); }
    std::string frameOf(int tag) const {
        Node* node = piece(tag);
        return node ? node->describeFrame() : "";
    }
    // One press of a button: down (the nudge) and up, a frame each.
    void press(int tag) {
        Vec2 at = centreOf(piece(tag));
        down(0, at.x, at.y);
        up(0, at.x, at.y);
    }
    // A player holding the lean near `target` degrees for `n` frames: a nudge back whenever it
    // drifts past the target, or runs too fast either way.
    void walk(HistoryGame04* game, int n, float target = 0) {
        for (int i = 0; i < n;) {
            const float a = game->getAngle(), v = game->getSpeed();
            int tag = 0;
            if ((a > target + 2 && v > 0) || v > 60) tag = HistoryGame04::kTagLeftButton;
            if ((a < target - 2 && v < 0) || v < -60) tag = HistoryGame04::kTagRightButton;
            if (tag && i + 2 <= n) {
                press(tag);
                i += 2;
            } else {
                frames(1);
                ++i;
            }
        }
    }
    int untilDown(HistoryGame04* game, int limit = 400) {
        int n = 0;
        while (!game->getFail() && n < limit)
            frames(1), ++n;
        return n;
    }
    int untilUp(HistoryGame04* game) {
        int n = 0;
        while (game->getFail() && n < 400)
            frames(1), ++n;
        return n;
    }
    // Positions of the houses and lines on the move.
    std::vector<Vec2> scenery(HistoryGame04* game) const {
        std::vector<Vec2> at;
        for (const auto& node : game->getScenery())
            at.push_back(node->getPosition());
        return at;
    }
    // A clock or rubbish put right on the head, where the next head test meets it.
    void onTheHead(Node* goods) {
        ASSERT_NE(goods, nullptr);
        goods->stopAllActions();
        goods->setPosition(piece(HistoryGame04::kTagHead)->getPosition());
    }
    Node* lastGoods(HistoryGame04* game) const {
        return game->getGoods().empty() ? nullptr : game->getGoods().back().get();
    }
};

TEST_F(BalanceWalkTest, LeftAloneTheWalkerFallsToItsSideInAboutASecondAndGetsUpAfterThree) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    // The walk started this frame, tipping one degree either way, and the lean has stepped once.
    const float side = game->getAngle() > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(std::fabs(game->getAngle()), 1, 0.05);
    EXPECT_EQ(frameOf(HistoryGame04::kTagHead), "head_smile.png");
    for (int k = 2; k <= 20; ++k) {
        frames(1);
        ASSERT_FLOAT_EQ(game->getSpeed(), side * 1.5f * static_cast<float>(k)) << k;
    }
    EXPECT_EQ(game->getRotation(), 0); // the layer; the body carries the lean
    EXPECT_FLOAT_EQ(piece(HistoryGame04::kTagBody)->getRotation(), game->getAngle());

    const int toFall = 20 + untilDown(game);
    EXPECT_NEAR(toFall, 60, 3);
    EXPECT_EQ(effectsPlayed("canjiao_music.mp3"), 1);
    EXPECT_EQ(frameOf(HistoryGame04::kTagHead), "head_shock.png"); // past 15 degrees on the way
    EXPECT_FALSE(piece(HistoryGame04::kTagBody)->isVisible());
    EXPECT_FALSE(piece(HistoryGame04::kTagHead)->isVisible());
    EXPECT_EQ(frameOf(HistoryGame04::kTagFallen), side > 0 ? "personfallR.png" : "personfallL.png");
    EXPECT_EQ(frameOf(HistoryGame04::kTagWord), "word.png");

    frames(90);
    EXPECT_NEAR(piece(HistoryGame04::kTagFallen)->getRotation(), side * 67, 3);
    const int down = 90 + untilUp(game);
    EXPECT_NEAR(down, 180, 2);
    EXPECT_EQ(piece(HistoryGame04::kTagFallen), nullptr);
    EXPECT_EQ(piece(HistoryGame04::kTagWord), nullptr);
    EXPECT_TRUE(piece(HistoryGame04::kTagBody)->isVisible());
    EXPECT_EQ(game->getMetres(), 0);
}

TEST_F(BalanceWalkTest, ANudgeAgainstTheLeanTurnsItBackAndThenItTopplesTheOtherWay) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    const bool leansRight = game->getAngle() > 0;
    frames(9);
    const float before = game->getSpeed();
    const int against = leansRight ? HistoryGame04::kTagLeftButton : HistoryGame04::kTagRightButton;
    Vec2 at = centreOf(piece(against));
    down(0, at.x, at.y);
    EXPECT_FLOAT_EQ(game->getSpeed(), before + (leansRight ? 1.5f - 50 : 50 - 1.5f));
    // Holding the button gives nothing more: the speed only follows the lean.
    const float held = game->getSpeed();
    frames(5);
    EXPECT_NEAR(std::fabs(game->getSpeed() - held), 7.5, 3.01);
    up(0, at.x, at.y);
    untilDown(game);
    EXPECT_EQ(game->getAngle() > 0, !leansRight);
    EXPECT_EQ(frameOf(HistoryGame04::kTagFallen), leansRight ? "personfallL.png" : "personfallR.png");
}

TEST_F(BalanceWalkTest, MetresCountEverySecondOnTheFeetAndStandStillWhileDown) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    walk(game, 58);
    EXPECT_EQ(game->getMetres(), 0);
    walk(game, 152);
    EXPECT_EQ(game->getMetres(), 3);
    EXPECT_EQ(dynamic_cast<BitmapLabel*>(piece(HistoryGame04::kTagMetreLabel))->getString(), "3");
    // A lean past 15 degrees changes the face, not the count.
    walk(game, 60, 25);
    EXPECT_EQ(frameOf(HistoryGame04::kTagHead), "head_shock.png");
    EXPECT_EQ(game->getMetres(), 4);

    untilDown(game);
    const int metres = game->getMetres();
    const float timeDown = game->getTimes();
    const std::vector<Vec2> frozen = scenery(game);
    ASSERT_FALSE(frozen.empty());
    // While down nothing moves but the goods already falling, and the buttons do nothing.
    game->downClock(0);
    // Held: the clock may land and leave the tree during the frames below.
    RefPtr<Node> clock = lastGoods(game);
    ASSERT_TRUE(clock);
    const float clockY = clock->getPosition().y;
    const float speed = game->getSpeed();
    press(HistoryGame04::kTagRightButton);
    frames(120);
    EXPECT_EQ(game->getMetres(), metres);
    EXPECT_EQ(scenery(game), frozen);
    EXPECT_LT(clock->getPosition().y, clockY);
    EXPECT_EQ(game->getSpeed(), speed);
    EXPECT_LT(game->getTimes(), timeDown - 115); // the clock of the level runs on

    untilUp(game);
    walk(game, 2);
    EXPECT_NE(scenery(game), frozen);
    walk(game, 55);
    EXPECT_EQ(game->getMetres(), metres);
    walk(game, 4);
    EXPECT_EQ(game->getMetres(), metres + 1);
}

struct ClockCase {
    float left, after;
    bool warningAgainAtOnce;
};

class CaughtClockTest : public BalanceWalkTest, public ::testing::WithParamInterface<ClockCase> {};

// 9 s left: 12 s, white again, the warning waits for ten seconds; 7 s left: exactly 10 s, which
// re-arms it too, so it sounds again at once.
INSTANTIATE_TEST_SUITE_P(Left, CaughtClockTest,
                         ::testing::Values(ClockCase{540, 720, false}, ClockCase{420, 600, true}),
                         [](const auto& info) {
                             return info.param.left == 540 ? "NineSeconds" : "SevenSeconds";
                         });

TEST_P(CaughtClockTest, ACaughtClockGivesThreeSecondsAndReArmsTheWarningFromTenSecondsUp) {
    const ClockCase c = GetParam();
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    game->setTimes(c.left);
    frames(1);
    ASSERT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    EXPECT_FALSE(game->getTimedaojishi());

    game->downClock(0);
    Node* clock = lastGoods(game);
    ASSERT_EQ(clock->getTag(), HistoryGame04::kTagClock);
    onTheHead(clock);
    game->setTimes(c.left);
    game->setOldtime(0); // the level's clock takes no time off in this frame
    clearRecords();
    frames(1);
    EXPECT_FLOAT_EQ(game->getTimes(), c.after);
    EXPECT_TRUE(game->getTimedaojishi());
    EXPECT_TRUE(game->getGoods().empty());
    EXPECT_FALSE(game->getFail());
    ASSERT_FALSE(audioCalls().empty());
    EXPECT_EQ(audioCalls().front().call, "stopEffect");
    auto clockCopy = [](Node* n) { return n->describeFrame() == "clockk.png"; };
    EXPECT_TRUE(firstOf(clockCopy)); // blinking where it was caught
    EXPECT_TRUE(firstOf([](Node* n) { return n->describeFrame() == "game1_threesecond.png"; }));

    frames(1);
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), c.warningAgainAtOnce ? 1 : 0);
    EXPECT_EQ(timeLabel()->getColor(), c.warningAgainAtOnce ? (Color3{255, 0, 0}) : (Color3{255, 255, 255}));
    if (!c.warningAgainAtOnce) {
        frames(125);
        EXPECT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    }
    frames(60);
    EXPECT_FALSE(firstOf(clockCopy));
}

TEST_F(BalanceWalkTest, LeaningIntoAClockAndStayingThereTakesTheRubbishBehindIt) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    // From the third clock on, rubbish follows each one a second later on the same line. Walk
    // upright until one falls where a head at 40 degrees reaches it (the far left is out of reach).
    Node* clock = nullptr;
    for (int n = 0; n < 2400 && !clock; n += 2) {
        walk(game, 2);
        ASSERT_FALSE(game->getFail());
        Node* last = lastGoods(game);
        if (game->getClocksDropped() >= 3 && last && last->getTag() == HistoryGame04::kTagClock &&
            last->getPosition().y > Stage::get().getVisibleSize().height && last->getPosition().x >= 75)
            clock = last;
    }
    ASSERT_NE(clock, nullptr);
    const float side = clock->getPosition().x > 240 ? 1.0f : -1.0f;
    const float lineX = clock->getPosition().x;
    float before = game->getTimes(), gained = 0;
    for (int n = 0; n < 200 && !game->getFail(); n += 2) {
        walk(game, 2, side * 40);
        gained = std::max(gained, game->getTimes() - before);
        before = game->getTimes();
    }
    EXPECT_GT(gained, 170);
    ASSERT_TRUE(game->getFail());
    EXPECT_LT(std::fabs(game->getAngle()), 45); // the rubbish, not the lean
    EXPECT_TRUE(firstOf([&](Node* n) {
        return n->describeFrame() == "rubbish.png" && n->getPosition().x == lineX;
    })); // its blinking copy, on the clock's line
    for (const auto& goods : game->getGoods())
        EXPECT_NE(goods->getTag(), HistoryGame04::kTagRubbish);
}

TEST_F(BalanceWalkTest, AfterAPauseTheStreetStaysStillUntilTheWalkerIsUp) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    untilDown(game);
    frames(30);
    const std::vector<Vec2> frozen = scenery(game);
    // The pause button still works while down, with no press feedback.
    Vec2 at = centreOf(findTag(HistoryGame::kTagPauseButton, game));
    clearRecords();
    down(0, at.x, at.y);
    frames(1);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(findTag(HistoryGame::kTagPauseButton, game)->getScale(), 1);
    up(0, at.x, at.y);
    frames(5);
    ASSERT_NE(overlay(), nullptr);
    const float turned = piece(HistoryGame04::kTagFallen)->getRotation();
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    ASSERT_EQ(overlay(), nullptr);
    frames(60);
    EXPECT_TRUE(game->getFail());
    EXPECT_EQ(scenery(game), frozen);
    EXPECT_NE(piece(HistoryGame04::kTagFallen)->getRotation(), turned); // the fall goes on
    untilUp(game);
    frames(2);
    EXPECT_NE(scenery(game), frozen);

    // Paused on the feet, everything goes on afterwards.
    key(Key::Back);
    ASSERT_NE(overlay(), nullptr);
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    const std::vector<Vec2> walking = scenery(game);
    frames(2);
    EXPECT_NE(scenery(game), walking);
}

TEST_F(BalanceWalkTest, FiveMoreSecondsAfterATimeOutWhileDownKeepTheStreetStillUntilUp) {
    DataModel::getInstance()->setPropNum(1);
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    untilDown(game);
    frames(20);
    const std::vector<Vec2> frozen = scenery(game);
    game->setTimes(1);
    frames(2);
    auto* dialog = running<GameshoufeiLayer>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(game->isPaused());
    frames(75); // the time-out banner
    dialog->propContinue();
    for (int n = 0; n < 400 && running<GameshoufeiLayer>(); ++n)
        frames(1);
    ASSERT_EQ(running<GameshoufeiLayer>(), nullptr);
    EXPECT_NEAR(game->getTimes(), 300, 1);
    EXPECT_TRUE(game->getFail());
    frames(60);
    EXPECT_EQ(scenery(game), frozen);

    const int metres = game->getMetres();
    untilUp(game);
    walk(game, 120);
    EXPECT_NE(scenery(game), frozen);
    EXPECT_GE(game->getMetres(), metres + 1);
}

TEST_F(BalanceWalkTest, LeavingTheLevelLetsGoOfTheStreetAndTheGoods) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    game->downClock(0);
    frames(5);
    ASSERT_FALSE(game->getScenery().empty());
    ASSERT_FALSE(game->getGoods().empty());
    RefPtr<HistoryGame04> keep = game;
    key(Key::Back);
    tapNode(findTag(GamePauseLayer::kTagLeave, overlay()));
    EXPECT_TRUE(keep->getScenery().empty());
    EXPECT_TRUE(keep->getGoods().empty());
    frames(30); // the fade finishes with the moving pieces' callbacks finding empty lists
}

TEST_F(BalanceWalkTest, AGoodWalkEarnsFiveStarsWithTheShippedLevels) {
    HistoryGame04* game = play();
    ASSERT_NE(game, nullptr);
    while (game->getTimes() > 0)
        walk(game, 2);
    EXPECT_FALSE(game->getFail());
    EXPECT_GE(game->getScore(), game->getLevelParams().stars[4]);
    EXPECT_EQ(game->getGamelevelNum(), 5);
}

} // namespace
