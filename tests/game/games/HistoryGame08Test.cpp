/*
 * Plays a game of filling badges with stars and checks that three stars fill a badge, a fourth tap
 * empties it, and a grid of full badges scores and gives way to a larger or faster one. Taps count
 * only while the grid is movable, that is after it has slid in and before its last badge is full,
 * so most helpers wait for that or stop on it. Several fingers can land in one event, which the
 * tests use both to check multi-touch and to fill large grids in a few frames. Layout is checked
 * for every grid size and on a short screen.
 */
#include "games/HistoryGame08.h"
#include "level/PlayFixture.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"
#include "stage/scene/TextLabel.h"

using namespace stage;

namespace {

class StarFillingTest : public PlayFixture {
protected:
    using Game = HistoryGame08;

    Game* play(const std::string& seconds = "60") {
        game = playAs<Game>(8, seconds);
        EXPECT_NE(game, nullptr);
        return game;
    }
    Node* waveLayer() const { return findTag(Game::kTagWaveLayer); }
    Node* badge(int i) const { return game->badge(i); }
    bool untilMovable() {
        return waitUntil([&] { return game->isMovable(); }, 120);
    }
    // Frames from now until the grid takes taps.
    int slideFrames() {
        int n = 0;
        while (!game->isMovable() && n < 120)
            frames(1), ++n;
        return n;
    }
    // Every finger in the list lands in one event and lifts in the next.
    void tapTogether(const std::vector<Finger>& fingers) {
        std::vector<std::pair<int, Vec2>> points;
        for (const Finger& f : fingers)
            points.push_back({f.id, {f.x, f.y}});
        // All points go into one queued event, which the next frame delivers; separate calls to
        // tap() would give the game one finger at a time.
        Stage::get().queueDesignTouches(TouchPhase::Began, points);
        frames(1);
        Stage::get().queueDesignTouches(TouchPhase::Ended, points);
        frames(1);
    }
    // Takes the badge's place at this moment, so the finger misses if it is made before the grid
    // has come to rest.
    Finger on(int id, int badgeIndex) const {
        const Vec2 at = centreOf(badge(badgeIndex));
        return {id, at.x, at.y};
    }
    // Fills the grid with one finger per badge that is not yet full, all at once, as often as it
    // takes; the grid then gives way to the next.
    void fillGrid() {
        const int wave = game->getWave();
        ASSERT_TRUE(untilMovable());
        // A badge lacks at most three stars, so three rounds always suffice. The check on
        // isMovable() stops the rounds as soon as the grid is full, as it will be earlier when the
        // badges start with stars.
        for (int round = 0; round < Game::kFull && game->isMovable(); ++round) {
            std::vector<Finger> fingers;
            for (int i = 0; i < game->getBadgeCount(); ++i)
                if (game->starsOn(i) < Game::kFull) fingers.push_back(on(i, i));
            tapTogether(fingers);
        }
        ASSERT_FALSE(game->isMovable());
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1; }, 60));
    }

    Game* game = nullptr;
};

TEST_F(StarFillingTest, TheFirstGridIsThreeNumberedBadgesInARowThatTakeNoTapUntilTheyHaveSlidIn) {
    game = dynamic_cast<Game*>(startClass(8));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 8);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(findTag(HistoryGame::kTagSecondBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 1);
    ASSERT_TRUE(waitUntil([&] { return waveLayer() != nullptr; }, kReadyGoFrames + 2));
    EXPECT_EQ(waveLayer()->getLocalZOrder(), 1);
    ASSERT_EQ(game->getBadgeCount(), 3);
    EXPECT_EQ(game->getFullTarget(), 3);

    const float W = View::width(), H = View::height();
    const std::string frame = badge(0)->describeFrame();
    EXPECT_TRUE(frame == "startubiao1.png" || frame == "startubiao2.png" || frame == "startubiao3.png");
    std::vector<std::string> numbers;
    for (const auto& child : waveLayer()->getChildren())
        if (auto* label = dynamic_cast<TextLabel*>(child.get())) {
            numbers.push_back(label->getString());
            EXPECT_EQ(label->getLocalZOrder(), Game::kLabelZ);
            EXPECT_EQ(label->getFontSize(), 30);
            EXPECT_EQ(label->getColor(), (Color3{255, 255, 255}));
            EXPECT_EQ(label->getPositionY(), H / 2 + 10);
        }
    // Also fixes the order of the labels, since they are collected in the order of the layer's
    // children.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(badge(i)->describeFrame(), frame);
        EXPECT_EQ(badge(i)->getPosition(), (Vec2{W / 2 - 110 + 110 * static_cast<float>(i), H / 2}));
        // No badge starts full, so a new grid can never be complete before the first tap.
        EXPECT_LT(game->starsOn(i), 3);
        const float bw = badge(i)->getContentSize().width;
        int k = 0;
        for (const auto& star : badge(i)->getChildren()) {
            EXPECT_EQ(star->describeFrame(), "star.png");
            const Size s = star->getContentSize();
            // Spreads the stars along the lower edge: left, middle, right. With a badge 100 wide
            // and stars 20 wide, the centres would be at 10, 50 and 90.
            EXPECT_EQ(star->getPosition(),
                      (Vec2{s.width / 2 + static_cast<float>(k++) * (bw / 2 - s.width / 2), s.height / 2}));
        }
    }

    // Taps while the grid slides in count for nothing, and the pause button is not pressed.
    const int before = game->starsOn(1);
    clearRecords();
    tapNode(badge(1));
    Vec2 pause = centreOf(findTag(HistoryGame::kTagPauseButton));
    // Held down without a release at first, to show that the press gives neither sound nor
    // scaling; the release further down still opens the pause overlay.
    down(0, pause.x, pause.y);
    EXPECT_EQ(game->starsOn(1), before);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_FLOAT_EQ(findTag(HistoryGame::kTagPauseButton)->getScale(), 1.0f);
    up(0, pause.x, pause.y);
    frames(4);
    EXPECT_NE(overlay(), nullptr);
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    EXPECT_NEAR(slideFrames(), 60 - 8, 3); // the slide's second, less the frames spent above
}

TEST_F(StarFillingTest, ATapOnAFullBadgeEmptiesItAndItThenNeedsThreeMore) {
    play();
    ASSERT_TRUE(untilMovable());
    // Leaves exactly two stars whatever number the badge began with, so the next tap is the one
    // that fills it.
    while (game->starsOn(0) < 2)
        tapNode(badge(0));
    const int full = game->getFullBadges();
    clearRecords();
    tapNode(badge(0));
    EXPECT_EQ(game->starsOn(0), 3);
    EXPECT_EQ(game->getFullBadges(), full + 1);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    tapNode(badge(0));
    EXPECT_EQ(game->starsOn(0), 0);
    EXPECT_EQ(game->getFullBadges(), full);
    for (int stars = 1; stars <= 3; ++stars) {
        tapNode(badge(0));
        EXPECT_EQ(game->starsOn(0), stars);
    }
    EXPECT_EQ(game->getFullBadges(), full + 1);
    // Filling one badge does not end the grid while others still lack stars.
    EXPECT_TRUE(game->isMovable());
}

TEST_F(StarFillingTest, FingersOnBadgesInOneEventAddAStarEach) {
    play();
    ASSERT_TRUE(untilMovable());
    int stars[3];
    for (int i = 0; i < 3; ++i)
        stars[i] = game->starsOn(i);
    clearRecords();
    tapTogether({on(1, 0), on(2, 1), on(3, 2)});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game->starsOn(i), stars[i] + 1) << i;
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 3);

    // Two fingers on one badge in the same event are two taps.
    while (game->starsOn(0) != 0)
        tapNode(badge(0));
    tapTogether({on(1, 0), on(2, 0)});
    EXPECT_EQ(game->starsOn(0), 2);
}

TEST_F(StarFillingTest, AFullGridScoresItsBadgesGivesASecondAndWaitsForTheRisingSecond) {
    play();
    ASSERT_TRUE(untilMovable());
    std::vector<Finger> fingers;
    const float before = game->getTimes();
    for (int round = 0; round < 3 && game->isMovable(); ++round) {
        fingers.clear();
        for (int i = 0; i < 3; ++i)
            if (game->starsOn(i) < 3) fingers.push_back(on(i, i));
        tapTogether(fingers);
    }
    ASSERT_FALSE(game->isMovable());
    EXPECT_EQ(game->getBadgeTotal(), 3);
    EXPECT_EQ(game->getScore(), 1500);
    // Filling takes at most three rounds of two frames, so with the 60 given back the clock stands
    // at least 54 above where it was; 50 leaves some room.
    EXPECT_GT(game->getTimes(), before + 50);
    EXPECT_FLOAT_EQ(game->getSlideTime(), 0.95f);
    // The tag -1 lies outside the badge indices.
    Node* sign = game->badgeBatch()->getChildByTag(-1);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->describeFrame(), "game2_onesecond.png");
    EXPECT_EQ(sign->getLocalZOrder(), 100);

    // A tap while it rises does nothing.
    clearRecords();
    tapNode(badge(0));
    EXPECT_EQ(game->starsOn(0), 3);
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_TRUE(waitUntil([&] { return game->getWave() == 2; }, 50));
    EXPECT_EQ(game->getBadgeCount(), 4);
    // The count of full badges starts again with each grid, while the total of badges goes on.
    EXPECT_EQ(game->getFullBadges(), 0);
}

TEST_F(StarFillingTest, GridsGrowByWaveAndSlideInFasterDownToAFloorAtTheFourteenthGrid) {
    struct Wave {
        int count, columns, rows;
    };
    const Wave waves[] = {{3, 3, 1}, {4, 2, 2}, {6, 3, 2}, {9, 3, 3}, {12, 4, 3}, {16, 4, 4}, {20, 4, 5}};
    play("300");
    const float W = View::width(), H = View::height();
    int total = 0;
    for (int finished = 0; finished < 16; ++finished) {
        const int wave = finished + 1;
        ASSERT_EQ(game->getWave(), wave);
        // 0.05 s less for each finished grid: after 13 it is 0.35, after 14 it reaches 0.3 and
        // stays there.
        const float slide = std::max(0.3f, 1.0f - 0.05f * static_cast<float>(finished));
        EXPECT_NEAR(game->getSlideTime(), slide, 1e-4) << "after " << finished << " grids";
        Wave w{};
        if (wave <= 7) {
            w = waves[wave - 1];
        } else {
            // From the eighth grid on the size is no longer fixed by the wave, so it is taken from
            // the game and then held to the three sizes allowed, all with four columns.
            w = {game->getBadgeCount(), 4, game->getBadgeCount() / 4};
            ASSERT_TRUE(w.count == 12 || w.count == 16 || w.count == 20) << w.count;
        }
        ASSERT_EQ(game->getBadgeCount(), w.count);
        EXPECT_EQ(game->getFullTarget(), w.count);
        // Half the distance between the outer badges, which stand 110 apart: 110 for three
        // columns, 165 for four, 220 for five rows.
        const int xo = (w.columns * 110 - 110) / 2, yo = (w.rows * 110 - 110) / 2;
        for (int i = 0; i < w.count; ++i)
            EXPECT_EQ(badge(i)->getPosition(),
                      (Vec2{W / 2 - static_cast<float>(xo) + static_cast<float>(i % w.columns) * 110,
                            H / 2 + static_cast<float>(yo) - static_cast<float>(i / w.columns) * 110}))
                << "wave " << wave << " badge " << i;
        // Slides are timed only at the start and around the floor; for the grids between,
        // fillGrid() simply waits them out.
        if (wave <= 2 || wave >= 14) {
            EXPECT_NEAR(slideFrames(), slide * 60, 2) << "wave " << wave;
        }
        fillGrid();
        total += w.count;
        EXPECT_EQ(game->getBadgeTotal(), total);
    }
    EXPECT_FLOAT_EQ(game->getSlideTime(), 0.3f);
    EXPECT_EQ(game->getScore(), total * 500);
}

TEST_F(StarFillingTest, OnAShortScreenTheTallGridsShrinkBelowTheDisplayAndStillTakeTaps) {
    // The window is set before the game is made, so that its display and grids are laid out for
    // this height.
    Stage::get().setWindowPixels(480, 640);
    play("120");
    ASSERT_FLOAT_EQ(View::height(), 640);
    ASSERT_TRUE(untilMovable());
    EXPECT_FLOAT_EQ(waveLayer()->getScale(), 1.0f); // one row fits anywhere
    const Rect pause = findTag(HistoryGame::kTagPauseButton)->boundingBox();
    const Rect bar = findTag(HistoryGame::kTagBarBack)->boundingBox();
    // Six grids filled bring up the seventh, whose five rows make it the tallest.
    for (int wave = 1; wave < 7; ++wave)
        fillGrid();
    ASSERT_EQ(game->getBadgeCount(), 20);
    ASSERT_TRUE(untilMovable());
    EXPECT_LT(waveLayer()->getScale(), 1.0f);
    const Node* top = badge(0);
    // World coordinates take in the scale of the layer, so this is the edge as it appears on
    // screen and can be compared with the boxes of the display.
    const float topEdge = top->convertToWorldSpace({0, top->getContentSize().height}).y;
    EXPECT_LT(topEdge, std::min(pause.minY(), bar.minY()));
    const Node* bottom = badge(19);
    EXPECT_GT(bottom->convertToWorldSpace({0, 0}).y, 0);
    fillGrid();
    // 3 + 4 + 6 + 9 + 12 + 16 + 20. The last grid was filled while shrunk, so taps must follow the
    // scaled positions.
    EXPECT_EQ(game->getBadgeTotal(), 70);
}

TEST_F(StarFillingTest, TimeOutHandsOverTheBadgesAndAContinueGoesOnWhereItStood) {
    HandOver handed;
    standInForContinue(handed);
    play("3");
    fillGrid();
    ASSERT_TRUE(untilMovable());
    tapNode(badge(0));
    // Read after the tap and compared once the game goes on, to show that a started badge keeps
    // its stars through the time out.
    const int stars = game->starsOn(0);
    advance(3);
    ASSERT_EQ(handed.calls, 1);
    // Only the three badges of the finished grid count, at 500 each; stars in the open grid earn
    // nothing yet.
    EXPECT_EQ(handed.score, 1500);
    EXPECT_EQ(handed.level, 8);
    EXPECT_EQ(handed.target, 1200);

    game->setTimes(300);
    game->resumeGame();
    EXPECT_EQ(game->starsOn(0), stars);
    fillGrid();
    // Three badges from the first grid and four from the second.
    EXPECT_EQ(game->getBadgeTotal(), 7);
}

} // namespace
