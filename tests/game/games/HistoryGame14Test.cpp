/*
 * Plays level 14 through its waves of four icons, each with a badge number that taps bring down to
 * zero. The fixture starts the level and waits until the wave layer rests at the origin, because
 * taps count for nothing while it slides. Badge numbers are drawn by the game, so the tests read
 * them first and compare against what they read. Clearing an icon adds 500, one more tap on it
 * deletes it and takes the 500 back, and once the wave is complete a one-second sign leads to the
 * next one.
 */
#include "games/HistoryGame14.h"
#include "level/PlayFixture.h"

#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

#include <string>

using namespace stage;

namespace {

class BadgeClearingTest : public PlayFixture {
protected:
    using Game = HistoryGame14;

    // Level 14 with its own time, past the go sign and with the first wave slid in.
    Game* play(const std::string& seconds = "120") {
        writeLevels({LevelNumbers{.level = 14, .time = seconds}});
        game = dynamic_cast<Game*>(playClass(14));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // compiles only in a void function.
        EXPECT_NE(game, nullptr);
        EXPECT_TRUE(untilSlidIn());
        return game;
    }
    bool untilSlidIn() {
        return waitUntil(
            [&] {
                // The order matters: waveLayer() is null before the go sign, and && leaves it
                // untouched while isArrived() is false.
                return game->isArrived() && game->waveLayer()->getPosition() == Vec2{0, 0};
            },
            90);
    }
    Vec2 at(int icon) const { return centreOf(game->icon(icon)); }
    void tapIcon(int icon) { tapNode(game->icon(icon)); }
    // Taps every icon down to zero, then waits for the next wave to have slid in.
    void clearWave() {
        const int wave = game->getWave();
        // The loop stops exactly at zero, since one tap more would delete the icon and cost its
        // 500.
        for (int k = 1; k <= Game::kIcons; ++k)
            while (game->getBadge(k) > 0)
                tapIcon(k);
        // The next wave comes about 60 frames after the last clearing, so 90 leaves some slack. A
        // failed ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 90));
        ASSERT_TRUE(untilSlidIn());
    }
    Node* sign() const {
        for (const auto& child : game->getChildren())
            if (child->describeFrame() == "game3_onesecond.png") return child.get();
        return nullptr;
    }

    Game* game = nullptr;
};

TEST_F(BadgeClearingTest, FourSadIconsWithBadgesSlideInAndTakeNoTapUntilTheyHaveArrived) {
    writeLevels({LevelNumbers{.level = 14, .time = "60"}});
    // startClass stops ahead of the go sign, so the empty level can be looked at before the first
    // wave is built.
    game = dynamic_cast<Game*>(startClass(14));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 14);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    EXPECT_NE(findTag(HistoryGame::kTagHint), nullptr);
    EXPECT_EQ(game->waveLayer(), nullptr);
    frames(kReadyGoFrames);
    ASSERT_NE(game->waveLayer(), nullptr);
    EXPECT_EQ(game->waveLayer()->getTag(), Game::kTagWaveLayer);
    EXPECT_EQ(game->waveLayer()->getLocalZOrder(), 1);

    // The places are 160 or 320 across, with icons 1 and 2 in the upper row and 3 and 4 in the
    // lower.
    const float W = 480, H = View::height();
    const Vec2 places[] = {{W / 3, H * 2 / 3}, {W * 2 / 3, H * 2 / 3}, {W / 3, H / 3}, {W * 2 / 3, H / 3}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        Node* icon = game->icon(k);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getPosition(), places[k - 1]);
        EXPECT_EQ(icon->describeFrame(),
                  k == 1 ? "tubiao_sad.png" : "tubiao" + std::to_string(k) + "_sad.png");
        const Size s = icon->getContentSize();
        // Badge and number share a point 5 inside the icon's top right corner: an icon 100 wide
        // would have it 45 right of its centre.
        const Vec2 corner{places[k - 1].x + s.width / 2 - 5, places[k - 1].y + s.height / 2 - 5};
        EXPECT_EQ(game->badge(k)->getPosition(), corner);
        EXPECT_EQ(game->badge(k)->describeFrame(), "tubiao-tishi.png");
        TextLabel* label = game->label(k);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getPosition(), corner);
        EXPECT_EQ(label->getLocalZOrder(), Game::kLabelZ[k - 1]);
        EXPECT_EQ(label->getFontName(), "Helvetica-Bold");
        EXPECT_FLOAT_EQ(label->getFontSize(), 30);
        EXPECT_EQ(label->getString(), std::to_string(game->getBadge(k)));
        EXPECT_GE(game->getBadge(k), 1);
        EXPECT_LE(game->getBadge(k), 3);
    }

    // Off the right edge at first; taps on where the icons will be count for nothing meanwhile.
    EXPECT_EQ(game->waveLayer()->getPosition(), (Vec2{W, 0}));
    const int before = game->getBadge(1);
    tap(places[0].x, places[0].y);
    EXPECT_EQ(game->getBadge(1), before);
    EXPECT_FALSE(played("button_music.mp3"));
    // Starts at 2 because the tap above already ran two frames of the slide. The cap of 120 ends
    // the loop if the layer never arrives.
    int slide = 2;
    while (!game->isArrived() && slide < 120)
        frames(1), ++slide;
    EXPECT_NEAR(slide, 60, 2); // one second
    tapIcon(1);
    EXPECT_EQ(game->getBadge(1), before - 1);
    EXPECT_TRUE(played("button_music.mp3"));
}

TEST_F(BadgeClearingTest, ABadgeOfThreeTakesThreeTapsAndOneMoreDeletesTheAppButTheWaveStillCompletes) {
    play();
    int three = 0;
    // No wave is sure to hold a three, so up to three waves are searched. The variable stays 0
    // until one is found and so also stops both loops.
    for (int wave = 1; wave <= 3 && !three; ++wave) {
        for (int k = 1; k <= 4 && !three; ++k)
            if (game->getBadge(k) == 3) three = k;
        if (!three) clearWave();
    }
    ASSERT_NE(three, 0) << "no badge of three in the first three waves";
    // Read after the search, because each wave cleared on the way has added 2000.
    const int score = game->getScore();
    tapIcon(three);
    EXPECT_EQ(game->label(three)->getString(), "2");
    tapIcon(three);
    EXPECT_EQ(game->label(three)->getString(), "1");
    EXPECT_EQ(game->getScore(), score);
    tapIcon(three);
    EXPECT_EQ(game->label(three), nullptr);
    EXPECT_EQ(game->icon(three)->describeFrame(),
              three == 1 ? "tubiao.png" : "tubiao" + std::to_string(three) + ".png");
    ASSERT_NE(game->mark(three), nullptr);
    EXPECT_EQ(game->mark(three)->describeFrame(), "tubiao-shanchu.png");
    EXPECT_EQ(game->mark(three)->getPosition(), game->badge(three)->getPosition());
    EXPECT_EQ(game->getScore(), score + 500);

    // Kept before the tap, since afterwards icon(three) is null and has no centre to ask for.
    const Vec2 place = at(three);
    tapIcon(three);
    EXPECT_EQ(game->icon(three), nullptr);
    EXPECT_EQ(game->badge(three), nullptr);
    EXPECT_EQ(game->mark(three), nullptr);
    EXPECT_EQ(game->getScore(), score);
    Node* wrong = game->iconBatch()->getChildren().back().get();
    EXPECT_EQ(wrong->describeFrame(), "blackboard_wrong.png");
    EXPECT_EQ(wrong->getLocalZOrder(), Game::kWrongZ);
    // The place is empty now: a tap there counts for nothing.
    clearRecords();
    tap(place.x, place.y);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getScore(), score);

    const int wave = game->getWave();
    // The deleted icon is left out, as there is no node left to tap.
    for (int k = 1; k <= 4; ++k)
        while (k != three && game->getBadge(k) > 0)
            tapIcon(k);
    // The deleted icon counts twice, once at zero and once when removed, so with the three others
    // the count is 5. The score nets 500 - 500 + 3 * 500 = 1500, and the wave must complete
    // although the count went past four.
    EXPECT_EQ(game->getClearedNum(), 5);
    EXPECT_EQ(game->getScore(), score + 1500);
    ASSERT_TRUE(waitUntil([&] { return sign() != nullptr; }, 40));
    EXPECT_EQ(game->getWave(), wave);
    ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 40));
}

// Between the fourth clearing and the next wave taps still count: one more on a happy icon
// deletes it, and the next wave comes all the same.
TEST_F(BadgeClearingTest, ATapWhileTheClearedWaveWaitsDeletesButTheNextWaveStillComes) {
    play();
    for (int k = 1; k <= 4; ++k)
        while (game->getBadge(k) > 0)
            tapIcon(k);
    EXPECT_EQ(game->getScore(), 2000);
    tapIcon(2);
    EXPECT_EQ(game->icon(2), nullptr);
    EXPECT_EQ(game->getScore(), 1500);
    // Counted from the fourth clearing, the wave is due after about 60 frames; the deletion must
    // neither stop nor restart that wait.
    ASSERT_TRUE(waitUntil([&] { return game->getWave() == 2; }, 70));
    ASSERT_NE(game->icon(2), nullptr);
    EXPECT_EQ(game->getClearedNum(), 0);
}

TEST_F(BadgeClearingTest, EveryFingerOfAnEventTapsTheIconItLandsOn) {
    play();
    // Five places let the icon numbers 1 to 4 serve as indices; place 0 stays unused.
    std::array<int, 5> before{};
    for (int k = 1; k <= 4; ++k)
        before[k] = game->getBadge(k);
    const Vec2 a = at(1), b = at(2), c = at(3);
    // Two icons at once.
    tapAll({{0, a.x, a.y}, {1, b.x, b.y}});
    EXPECT_EQ(game->getBadge(1), before[1] - 1);
    EXPECT_EQ(game->getBadge(2), before[2] - 1);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 2);
    // A finger on the pause button takes the event: the icons under the other fingers keep theirs.
    const Vec2 pause = centreOf(findTag(HistoryGame::kTagPauseButton));
    downAll({{0, pause.x, pause.y}, {1, c.x, c.y}});
    EXPECT_EQ(game->getBadge(3), before[3]);
    // The fingers are still down here: the pause button grows while held, and the pause itself
    // comes with the release.
    frames(3);
    EXPECT_GT(findTag(HistoryGame::kTagPauseButton)->getScale(), 1.05f);
    upAll({{0, pause.x, pause.y}, {1, c.x, c.y}});
    frames(4);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->getBadge(3), before[3]);
}

TEST_F(BadgeClearingTest, WavesBringMoreNoticesSlideInFasterAndGiveASecondEach) {
    play("300");
    struct Wave {
        int most;
        float slide;
    };
    // One row per wave, wave 1 at index 0. The slide loses a tenth of a second a wave until it
    // stays at 0.3, and the highest badge rises from 3 to 5 at wave 4 and to 7 at wave 7.
    const Wave waves[] = {{3, 1.0f}, {3, 0.9f}, {3, 0.8f}, {5, 0.7f}, {5, 0.6f},
                          {5, 0.5f}, {7, 0.4f}, {7, 0.3f}, {7, 0.3f}};
    for (int wave = 1; wave <= 9; ++wave) {
        SCOPED_TRACE(wave);
        ASSERT_EQ(game->getWave(), wave);
        const Wave& w = waves[wave - 1];
        EXPECT_NEAR(game->getSlideTime(), w.slide, 1e-5);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_GE(game->getBadge(k), 1);
            EXPECT_LE(game->getBadge(k), w.most);
        }
        // The ninth wave is only looked at, because the slide check below reads the following row
        // and waves[9] would lie past the table. Eight cleared waves give the 32 icons and 16000
        // points at the end.
        if (wave == 9) break;
        for (int k = 1; k <= 4; ++k)
            while (game->getBadge(k) > 0)
                tapIcon(k);
        const float cleared = game->getTimes();
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 90));
        // Half a second to the verdict, half a second more to the next wave, which gives that
        // second back.
        EXPECT_NEAR(game->getTimes(), cleared, 3);
        int slide = 0;
        while (game->waveLayer()->getPosition() != Vec2{0, 0} && slide < 90)
            frames(1), ++slide;
        // The index is the next wave's row: after wave 1 it reads waves[1], 0.9 seconds, or 54
        // frames.
        EXPECT_NEAR(slide, waves[wave].slide * 60, 2);
    }
    EXPECT_EQ(game->getClearedTotal(), 32);
    EXPECT_EQ(game->getScore(), 16000);
}

} // namespace
