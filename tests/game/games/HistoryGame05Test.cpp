#include "games/HistoryGame05.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"

#include <algorithm>
#include <array>
#include <cstdio>

using namespace stage;

namespace {

constexpr float kBodyHeight = 70; // every body frame of the sheet
const char* const kHeads[] = {"pencilgreenhead.png", "pencilredhead.png", "pencilyellowhead.png"};
const char* const kBodies[] = {"pencilgreen.png", "pencilred.png", "pencilyellow.png"};

class PencilTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // A long clock, so a test can play as many sets as it needs.
        writeLevels({LevelNumbers{
            .level = 4, .stars = {"1000", "2000", "3000", "4000", "5000"}, .target = "6000", .time = "900"}});
    }

    // The game after the go sign, with its first set risen.
    HistoryGame05* play() {
        auto* game = dynamic_cast<HistoryGame05*>(playClass(5));
        EXPECT_NE(game, nullptr);
        if (game) waitForSet(game);
        return game;
    }
    void waitForSet(HistoryGame05* game) {
        for (int n = 0; n < 120 && !game->isMovable(); ++n)
            frames(1);
        ASSERT_TRUE(game->isMovable());
    }
    Node* button(int colour) const {
        return findTag(HistoryGame05::kButtonTags[colour - 1], findTag(HistoryGame05::kTagGameBatch));
    }
    void press(int colour) { tapNode(button(colour)); }
    void trimTo(HistoryGame05* game, int colour, int length) {
        for (int n = 0; n < HistoryGame05::kMaxLength && game->getLength(colour) > length; ++n)
            press(colour);
        ASSERT_EQ(game->getLength(colour), length);
    }
    std::array<int, 3> lengths(const HistoryGame05* game) const {
        return {game->getLength(1), game->getLength(2), game->getLength(3)};
    }
    // Loses the set by trimming its shortest pencil away, and waits for the next one.
    void loseSet(HistoryGame05* game) {
        auto l = lengths(game);
        int shortest = static_cast<int>(std::min_element(l.begin(), l.end()) - l.begin()) + 1;
        trimTo(game, shortest, 0);
        waitForSet(game);
    }
    // Loses sets until one fits.
    template <class Fits> void playUntil(HistoryGame05* game, Fits fits) {
        for (int n = 0; n < 100 && !fits(lengths(game)); ++n)
            loseSet(game);
        ASSERT_TRUE(fits(lengths(game)));
    }
    // Sprites of that frame in the game batch.
    int present(const char* frame) const {
        int n = 0;
        for (const auto& child : findTag(HistoryGame05::kTagGameBatch)->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }
    void levelUnderWarning(float ticksAtWarning, bool rearmed);

    // The column holds its base and segments 1..n stacked on it, body frames under the head.
    void expectPencil(const HistoryGame05* game, int colour) const {
        SCOPED_TRACE("colour " + std::to_string(colour));
        SpriteBatch* batch = game->columnBatch(colour);
        ASSERT_NE(batch, nullptr);
        const int n = game->getLength(colour);
        ASSERT_EQ(batch->getChildrenCount(), static_cast<size_t>(n + 1));
        Node* base = nullptr;
        for (const auto& child : batch->getChildren())
            if (child->getTag() == -1) base = child.get();
        ASSERT_NE(base, nullptr);
        const float foot = base->getPositionY() + base->getContentSize().height / 2;
        for (int i = 1; i <= n; ++i) {
            Node* segment = batch->getChildByTag(i);
            ASSERT_NE(segment, nullptr) << i;
            EXPECT_EQ(segment->describeFrame(), i == n ? kHeads[colour - 1] : kBodies[colour - 1]) << i;
            EXPECT_FLOAT_EQ(segment->getPositionY(), foot + static_cast<float>(i - 1) * kBodyHeight) << i;
            EXPECT_FLOAT_EQ(segment->getPositionX(), base->getPositionX()) << i;
        }
    }
};

TEST_F(PencilTest, SetsNeverStartLevelledThoughTwoPencilsMayMatch) {
    HistoryGame05* game = play();
    int greenRed = 0, otherPairs = 0;
    for (int set = 0; set < 120; ++set) {
        auto [g, r, y] = lengths(game);
        for (int colour = 1; colour <= 3; ++colour) {
            EXPECT_GE(game->getLength(colour), 1);
            EXPECT_LE(game->getLength(colour), HistoryGame05::kMaxLength);
            expectPencil(game, colour);
        }
        EXPECT_FALSE(g == r && r == y) << "set " << set << " started at " << g;
        greenRed += g == r && r != y;
        otherPairs += (g == y && g != r) || (r == y && r != g);
        loseSet(game);
    }
    // Like (2, 2, 5) and (4, 1, 4): only the all-equal start is ruled out.
    EXPECT_GT(greenRed, 0);
    EXPECT_GT(otherPairs, 0);
    EXPECT_EQ(game->getLevelled(), 0);
}

TEST_F(PencilTest, APressTrimsTheFootAndLowersTheRestWithAFlashAtTheHead) {
    HistoryGame05* game = play();
    playUntil(game, [](auto l) { return l[1] >= 2; });
    const int n = game->getLength(2);
    Node* head = game->columnBatch(2)->getChildByTag(n);
    const Vec2 headAt = head->getPosition();
    clearRecords();
    press(2);
    EXPECT_EQ(game->getLength(2), n - 1);
    EXPECT_TRUE(played("button_music.mp3"));
    expectPencil(game, 2);
    EXPECT_EQ(game->columnBatch(2)->getChildByTag(n - 1), head); // the head stays on top, one step lower
    Node* flash = nullptr;
    for (const auto& child : findTag(HistoryGame05::kTagGameBatch)->getChildren())
        if (child->describeFrame() == "effect.png") flash = child.get();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getPosition(), (Vec2{headAt.x, headAt.y + 50}));
    frames(14);
    EXPECT_EQ(present("effect.png"), 0);
}

TEST_F(PencilTest, APressWithinHalfASecondOfLevellingCancelsThePass) {
    HistoryGame05* game = play();
    playUntil(game, [](auto l) { return *std::min_element(l.begin(), l.end()) >= 2; });
    auto l = lengths(game);
    const int m = *std::min_element(l.begin(), l.end());
    for (int colour = 1; colour <= 3; ++colour)
        trimTo(game, colour, m);
    frames(20);
    press(1); // (m-1, m, m): the pass is taken back
    frames(60);
    EXPECT_EQ(game->getLevelled(), 0);
    EXPECT_FALSE(played("right_music.mp3"));
    EXPECT_TRUE(game->isMovable());
    EXPECT_EQ(present("res1right.png"), 0);

    trimTo(game, 2, m - 1);
    trimTo(game, 3, m - 1);
    const float before = game->getTimes();
    int waited = 0;
    while (game->getLevelled() == 0 && waited < 60)
        frames(1), ++waited;
    EXPECT_NEAR(waited, 29, 2); // half a second after the last press landed
    EXPECT_EQ(game->getLevelled(), 1);
    EXPECT_EQ(effectsPlayed("right_music.mp3"), 1);
    EXPECT_FALSE(game->isMovable());
    EXPECT_NEAR(game->getTimes(), before - static_cast<float>(waited) + 60, 1); // a second back
    EXPECT_EQ(present("res1right.png"), 1);
    EXPECT_EQ(present("game1_onesecond.png"), 1);
    frames(1);
    EXPECT_EQ(game->getScore(), 1000);
    EXPECT_EQ(dynamic_cast<BitmapLabel*>(findTag(HistoryGame::kTagScoreLabel))->getString(), "1000");

    // The verdict blinks for half a second, then a new set rises.
    frames(31);
    EXPECT_EQ(present("res1right.png"), 0);
    waitForSet(game);
    for (int colour = 1; colour <= 3; ++colour)
        expectPencil(game, colour);
}

TEST_F(PencilTest, TrimmingAOneSegmentPencilLosesEvenWithTheOtherTwoEqual) {
    HistoryGame05* game = play();
    // Two pencils that can be levelled above one segment; the third goes down to one.
    auto twoAboveOne = [](auto l) { return (l[0] >= 2) + (l[1] >= 2) + (l[2] >= 2) >= 2; };
    playUntil(game, twoAboveOne);
    auto l = lengths(game);
    int last = 3;
    for (int c = 1; c <= 3; ++c)
        if (l[c % 3] >= 2 && l[(c + 1) % 3] >= 2) last = c;
    const int a = last % 3 + 1, b = (last + 1) % 3 + 1;
    const int v = std::min(game->getLength(a), game->getLength(b));
    trimTo(game, last, 1);
    trimTo(game, a, v);
    trimTo(game, b, v);
    ASSERT_EQ(game->columnBatch(last)->getChildrenCount(), 2u);
    const float before = game->getTimes();
    clearRecords();
    press(last);
    EXPECT_EQ(game->getLength(last), 0);
    EXPECT_EQ(game->columnBatch(last)->getChildrenCount(), 1u); // only the base is left
    EXPECT_TRUE(played("wrong_music.mp3"));
    EXPECT_FALSE(game->isMovable());
    EXPECT_EQ(present("res1wrong.png"), 1);
    frames(40);
    EXPECT_EQ(game->getLevelled(), 0);
    EXPECT_FALSE(played("right_music.mp3"));
    EXPECT_NEAR(game->getTimes(), before - 42, 1); // no second back
    EXPECT_EQ(present("res1wrong.png"), 0);
}

TEST_F(PencilTest, PressesDuringTheRiseAndTheVerdictTrimNothing) {
    auto* game = dynamic_cast<HistoryGame05*>(startClass(5));
    ASSERT_NE(game, nullptr);
    press(1); // during ready-go
    frames(kReadyGoFrames);
    ASSERT_TRUE(game->isStarted());
    ASSERT_FALSE(game->isMovable());
    auto risen = lengths(game);
    clearRecords();
    press(1);
    press(2);
    EXPECT_EQ(lengths(game), risen);
    EXPECT_FALSE(played("button_music.mp3"));

    // The pause button gives no press feedback now, yet releasing on it pauses.
    expectPauseWithoutPress();

    waitForSet(game);
    auto l = lengths(game);
    int shortest = static_cast<int>(std::min_element(l.begin(), l.end()) - l.begin()) + 1;
    trimTo(game, shortest, 0);
    ASSERT_EQ(present("res1wrong.png"), 1);
    auto lost = lengths(game);
    for (int colour = 1; colour <= 3; ++colour)
        press(colour);
    EXPECT_EQ(lengths(game), lost);
}

// Levels a set with the warning sounding since `ticksAtWarning`; the second back re-arms the
// warning only when it lifts the clock above ten seconds.
void PencilTest::levelUnderWarning(float ticksAtWarning, bool rearmed) {
    HistoryGame05* game = play();
    auto l = lengths(game);
    const int m = *std::min_element(l.begin(), l.end());
    const int last = static_cast<int>(std::max_element(l.begin(), l.end()) - l.begin()) + 1;
    for (int colour = 1; colour <= 3; ++colour)
        trimTo(game, colour, colour == last ? m + 1 : m);
    game->setTimes(ticksAtWarning);
    frames(1);
    ASSERT_EQ(effectsPlayed("surplus_music.mp3"), 1);
    press(last);
    for (int n = 0; n < 60 && game->getLevelled() == 0; ++n)
        frames(1);
    ASSERT_EQ(game->getLevelled(), 1);
    frames(1);
    EXPECT_EQ(game->getTimedaojishi(), rearmed);
    EXPECT_EQ(timeLabel()->getColor(), rearmed ? (Color3{255, 255, 255}) : (Color3{255, 0, 0}));
    bool stopped = false;
    for (const auto& c : audioCalls())
        stopped |= c.call == "stopEffect";
    EXPECT_EQ(stopped, rearmed);
    // Back at ten seconds (or at once, when it stayed under), it sounds again only if re-armed.
    frames(std::max(0, static_cast<int>(game->getTimes()) - 600) + 2);
    EXPECT_EQ(effectsPlayed("surplus_music.mp3"), rearmed ? 2 : 1);
}

TEST_F(PencilTest, ASecondBackAboveTenSecondsReArmsTheWarning) {
    levelUnderWarning(570 + 30, true); // 9.5 s left when the pass lands half a second later
}

TEST_F(PencilTest, ASecondBackThatStaysUnderTenSecondsLeavesTheWarningOn) {
    levelUnderWarning(300, false);
}

TEST_F(PencilTest, APassPendingAtTimeOutCountsOnlyIfPlayContinues) {
    int handedScore = -1;
    Screens::setContinueFactory([&](Node* game, int score, int, int) {
        handedScore = score;
        game->pauseTree();
        return Layer::create();
    });
    HistoryGame05* game = play();
    auto l = lengths(game);
    const int m = *std::min_element(l.begin(), l.end());
    for (int colour = 1; colour <= 3; ++colour)
        trimTo(game, colour, m);
    game->setTimes(10); // the clock runs out before the half second does
    frames(20);
    EXPECT_EQ(handedScore, 0);
    EXPECT_EQ(game->getLevelled(), 0);

    game->setTimes(300);
    game->setTimedaojishi(true);
    game->resumeGame();
    frames(30);
    EXPECT_EQ(game->getLevelled(), 1);
    waitForSet(game);
    EXPECT_EQ(game->getLevelled(), 1);
}

} // namespace

// A steady player: looks at each new set for 0.4 s, then trims the longer pencils down to the
// shortest at about four presses a second, never losing a set.
TEST_F(PencilTest, ASteadyPlayerEarnsFiveStarsWithTheShippedNumbers) {
    std::remove((dataDir + "/levelData.xml").c_str());
    HistoryGame05* game = play();
    ASSERT_EQ(game->getLevelParams().time, 30);
    auto longerPencil = [&] {
        auto l = lengths(game);
        const int m = *std::min_element(l.begin(), l.end());
        auto longer = std::find_if(l.begin(), l.end(), [m](int x) { return x > m; });
        return longer == l.end() ? 0 : static_cast<int>(longer - l.begin()) + 1;
    };
    for (int set = 0; set < 100 && game->getTimes() > 0; ++set) {
        frames(24);
        for (int c = longerPencil(); c != 0 && game->isMovable() && game->getTimes() > 0;
             c = longerPencil()) {
            press(c);
            frames(13);
        }
        // The pass, the verdict and the next set rising.
        while (game->getTimes() > 0 && !(game->isMovable() && longerPencil() != 0))
            frames(1);
    }
    EXPECT_EQ(game->getTimes(), 0);
    EXPECT_GE(game->getScore(), game->getLevelParams().stars[4]);
    EXPECT_EQ(game->getGamelevelNum(), 5);
}
