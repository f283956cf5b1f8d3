/*
 * Plays the bubble game, where a tap takes one layer off a bubble, the last layer bursts it, and a
 * cleared grid brings a sign, an extra second and the next, larger grid. Tests start the class
 * with a chosen clock, wait for the grid to grow to full size and then tap bubbles by index or by
 * raw touch points. Touches count while the game is taking them and the previous tap has been
 * freed by a lifted finger, so helpers wait for both the new wave and its growth.
 */
#include "games/HistoryGame13.h"
#include "level/PlayFixture.h"
#include "level/SWheadestSprite.h"
#include "menus/GamePauseLayer.h"

#include "stage/scene/Sprite.h"

#include <string>

using namespace stage;

namespace {

class BubblePoppingTest : public PlayFixture {
protected:
    using Game = HistoryGame13;
    // At 60 frames a second 0.28 s is 16.8 frames, rounded up so the growth is complete.
    static constexpr int kGrowFrames = 17; // a new grid grows to its size in 0.28 s

    // The level's time has to be written before the class starts, as the game takes its clock from
    // it. The frames at the end let the grid reach full size, so that taps land on the bubbles.
    Game* play(const std::string& seconds = "120") {
        writeLevels({LevelNumbers{.level = 13, .time = seconds}});
        game = dynamic_cast<Game*>(playClass(13));
        EXPECT_NE(game, nullptr);
        frames(kGrowFrames);
        return game;
    }
    SWheadestSprite* bubble(int i) const { return game->bubble(i); }
    void tapBubble(int i) { tapNode(bubble(i)); }
    // Taps every bubble of the wave as often as it has layers, then waits out the cleared sign.
    void clearWave() {
        // Remembered up front, so that the loops below stop tapping if the wave changes under them
        // and the wait knows which wave must follow.
        const int wave = game->getWave();
        for (int i = 0; i < game->getBubbleNum(); ++i)
            while (bubble(i) && bubble(i)->getCandyColour() > 0 && game->getWave() == wave)
                tapBubble(i);
        // The wave number alone is not enough: a tap is lost unless the game is taking touches
        // again.
        ASSERT_TRUE(waitUntil([&] { return game->getWave() == wave + 1 && game->isTaking(); }, 60));
        frames(kGrowFrames); // the grid has grown to its size
    }
    Node* waveLayer() const { return findTag(Game::kTagWaveLayer); }
    // Null while no sign is up. It is looked for in the batch of the current grid.
    Node* sign() const {
        for (const auto& child : game->bubbleBatch()->getChildren())
            if (child->describeFrame() == "onesecond.png") return child.get();
        return nullptr;
    }

    Game* game = nullptr;
};

TEST_F(BubblePoppingTest, SixOneLayerBubblesClearedBySixTapsScore1800AndBringTheNextGrid) {
    game = dynamic_cast<Game*>(startClass(13));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 13);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 5);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    EXPECT_EQ(findTag(HistoryGame::kTagHint), nullptr);
    EXPECT_EQ(waveLayer(), nullptr); // the grid waits for the go sign
    frames(kReadyGoFrames);
    ASSERT_NE(waveLayer(), nullptr);
    EXPECT_EQ(waveLayer()->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(waveLayer()->getScale(), 0.0f); // it grows out of the centre
    frames(kGrowFrames);
    EXPECT_FLOAT_EQ(waveLayer()->getScale(), 1.0f);
    ASSERT_EQ(game->bubbleBatch(), waveLayer()->getChildByTag(Game::kTagBubbleBatch));

    const float W = 480, H = View::height();
    ASSERT_EQ(game->getBubbleNum(), 6);
    // Indices run from the upper left, three to a row and 110 apart: bubble 4 is in column 1 and
    // row 1, at W / 2 and H / 2 - 55.
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(bubble(i), nullptr);
        EXPECT_EQ(bubble(i)->describeFrame(), "Bubble1.png");
        EXPECT_EQ(bubble(i)->getLocalZOrder(), 1);
        EXPECT_EQ(bubble(i)->getPosition(),
                  (Vec2{W / 2 - 110 + (i % 3) * 110.f, H / 2 + 55 - (i / 3) * 110.f}));
    }
    EXPECT_EQ(bubble(6), nullptr);

    const float before = game->getTimes();
    for (int i = 0; i < 6; ++i) {
        tapBubble(i);
        // A burst bubble is hidden but keeps its index, so bubble(i) still returns it.
        EXPECT_FALSE(bubble(i)->isVisible());
        EXPECT_EQ(game->getScore(), (i + 1) * 300);
    }
    EXPECT_EQ(game->getScore(), 1800);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 6);
    EXPECT_FALSE(game->isTaking());
    ASSERT_NE(sign(), nullptr);
    EXPECT_FLOAT_EQ(sign()->getPositionX(), W / 2);
    EXPECT_NEAR(sign()->getPositionY(), H * 3 / 4, 1);
    EXPECT_NEAR(game->getTimes(), before + 60 - 12, 1); // a second back, less the twelve frames of taps

    ASSERT_TRUE(waitUntil([&] { return game->getWave() == 2; }, 30));
    EXPECT_TRUE(game->isTaking());
    EXPECT_EQ(game->getBubbleNum(), 8);
    // The burst count starts again with each grid, while the total carries on through the game.
    EXPECT_EQ(game->getBurstNum(), 0);
    EXPECT_EQ(game->getBurstTotal(), 6);
}

TEST_F(BubblePoppingTest, TouchesDuringTheSignAfterAClearedGridDoNothing) {
    play();
    for (int i = 0; i < 5; ++i)
        tapBubble(i);
    // Taken before the last tap. A burst bubble's place normally still answers with the button
    // sound, so silence there shows that touches are being ignored altogether.
    const Vec2 spare = centreOf(bubble(0)); // a burst bubble's place
    tapBubble(5);
    clearRecords();
    int ignored = 0;
    // Each tap lasts two frames, which makes ignored a frame count; the cap of 30 ends the loop if
    // the next wave does not come.
    while (game->getWave() == 1 && ignored < 30) {
        tap(spare.x, spare.y);
        ignored += 2;
    }
    EXPECT_NEAR(ignored, 18, 2); // 0.3 s
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getBurstTotal(), 6);
    frames(kGrowFrames);
    tapBubble(0);
    EXPECT_EQ(game->getBurstTotal(), 7);
}

TEST_F(BubblePoppingTest, OnlyThePlaceWhereATouchBeginsCountsAndOneBubblePerTouch) {
    play();
    // Measured once, before the bubbles burst. Rows are 110 apart, so the point 55 below bubble 0
    // used next lies midway between two rows.
    const Vec2 a = centreOf(bubble(0)), b = centreOf(bubble(1)), c = centreOf(bubble(2));
    // A finger that begins between bubbles and sweeps over them taps nothing.
    down(0, a.x, a.y - 55);
    move(0, a.x, a.y);
    move(0, b.x, b.y);
    up(0, b.x, b.y);
    EXPECT_EQ(game->getBurstTotal(), 0);
    // One that begins on a bubble taps it alone.
    down(0, a.x, a.y);
    move(0, b.x, b.y);
    move(0, c.x, c.y);
    up(0, c.x, c.y);
    EXPECT_EQ(game->getBurstTotal(), 1);
    EXPECT_FALSE(bubble(0)->isVisible());
    EXPECT_TRUE(bubble(1)->isVisible());

    // While the first finger rests after its tap, a second finger bursts nothing.
    down(0, b.x, b.y);
    // The first finger has just burst bubble 1 and still rests, so this second touch must leave
    // bubble 2 whole.
    down(1, c.x, c.y);
    EXPECT_TRUE(bubble(2)->isVisible());
    EXPECT_FALSE(game->isTouchFree());
    up(1, c.x, c.y);
    EXPECT_TRUE(game->isTouchFree()); // any finger that lifts frees the next tap
    up(0, b.x, b.y);
    tapBubble(2);
    EXPECT_FALSE(bubble(2)->isVisible());
    // Bubbles 0, 1 and 2, one for each accepted touch.
    EXPECT_EQ(game->getBurstTotal(), 3);
    // A burst bubble's place answers with the sound only.
    clearRecords();
    tapBubble(0);
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    EXPECT_EQ(game->getBurstTotal(), 3);
}

TEST_F(BubblePoppingTest, AFingerLiftedOnThePauseButtonDoesNotLockTheNextTap) {
    play();
    const Vec2 a = centreOf(bubble(0));
    const Vec2 pause = centreOf(findTag(HistoryGame::kTagPauseButton));
    down(0, a.x, a.y);
    move(0, pause.x, pause.y);
    // The lift lands on the pause button and opens the overlay, yet it must also free the tap lock
    // taken at touch down, or the tap after the continue would be lost.
    up(0, pause.x, pause.y);
    frames(4);
    ASSERT_NE(overlay(), nullptr);
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    ASSERT_EQ(overlay(), nullptr);
    tapBubble(1);
    EXPECT_EQ(game->getBurstTotal(), 2);
}

TEST_F(BubblePoppingTest, LayersComeOffOneATapAndLaterWavesBringThickerBubbles) {
    play("300");
    // Waves 1-3 only plain bubbles, 4-6 one or two layers, from 7 one to three; the table's grids.
    struct Expect {
        int count, maxLayers;
    };
    const Expect waves[] = {{6, 1}, {8, 1}, {9, 1}, {10, 2}, {12, 2}, {14, 2}, {16, 3}, {20, 3}, {20, 3}};
    bool sawTwo = false;
    for (int wave = 1; wave <= 9; ++wave) {
        ASSERT_EQ(game->getWave(), wave);
        const Expect& e = waves[wave - 1];
        ASSERT_EQ(game->getBubbleNum(), e.count) << "wave " << wave;
        int thickest = 0;
        for (int i = 0; i < e.count; ++i) {
            // The colour number serves as the number of layers left, and the picture's name
            // follows it.
            const int layers = bubble(i)->getCandyColour();
            thickest = std::max(thickest, layers);
            EXPECT_EQ(bubble(i)->describeFrame(), "Bubble" + std::to_string(layers) + ".png");
        }
        // An exact match, so a wave that allows thicker bubbles must really contain one.
        EXPECT_EQ(thickest, e.maxLayers) << "wave " << wave;
        sawTwo = sawTwo || thickest == 2;
        if (wave < 7) clearWave();
        if (wave >= 7) break;
    }
    EXPECT_TRUE(sawTwo);

    // The search has no bound of its own; it relies on wave 7 holding a bubble of three layers.
    int three = 0;
    while (bubble(three)->getCandyColour() != 3)
        ++three;
    const int before = game->getBurstTotal();
    tapBubble(three);
    EXPECT_EQ(bubble(three)->describeFrame(), "Bubble2.png");
    tapBubble(three);
    EXPECT_EQ(bubble(three)->describeFrame(), "Bubble1.png");
    EXPECT_TRUE(bubble(three)->isVisible());
    // Peeling off layers leaves the total alone; it rises when the third tap bursts the bubble.
    EXPECT_EQ(game->getBurstTotal(), before);
    tapBubble(three);
    EXPECT_FALSE(bubble(three)->isVisible());
    EXPECT_EQ(game->getBurstTotal(), before + 1);
    EXPECT_EQ(game->getScore(), (before + 1) * 300);
}

TEST_F(BubblePoppingTest, AClearedGridAtNineAndAHalfSecondsGivesTenAndAHalfAndSilencesTheWarning) {
    play("10");
    // Leaves one bubble standing, so that a single tap can clear the grid at the chosen moment.
    for (int i = 0; i < 5; ++i)
        tapBubble(i);
    ASSERT_TRUE(waitUntil([&] { return game->getTimes() <= 570; }, 120));
    // The flag is false while the warning sounds and becomes true again when the extra second
    // lifts the clock above ten.
    EXPECT_FALSE(game->getTimedaojishi()); // the warning is sounding
    ASSERT_TRUE(played("surplus_music.mp3"));
    clearRecords();
    tapBubble(5);
    // From about 570 the tap costs two frames and the cleared grid returns 60, which lands near
    // 630.
    EXPECT_NEAR(game->getTimes(), 630, 2);
    EXPECT_TRUE(game->getTimedaojishi());
    bool stopped = false;
    for (const auto& call : audioCalls())
        stopped = stopped || call.call == "stopEffect";
    EXPECT_TRUE(stopped);
    // It sounds again once the clock is back at ten seconds.
    clearRecords();
    ASSERT_TRUE(waitUntil([&] { return game->getTimes() <= 600; }, 120));
    // One more frame lets the game react to the clock it has just reached.
    frames(1);
    EXPECT_TRUE(played("surplus_music.mp3"));
}

// Every grid is centred on the screen's middle and fits between its foot and the display, on
// short and tall screens alike.
TEST_F(BubblePoppingTest, EveryGridIsCentredAndFitsBelowTheDisplayAtEveryHeight) {
    for (int pixelsHigh : {640, 720, 854, 1040}) {
        SCOPED_TRACE(pixelsHigh);
        // Set before the class starts, because the grid is laid out for the screen height found
        // then.
        Stage::get().setWindowPixels(480, pixelsHigh);
        const float H = static_cast<float>(pixelsHigh);
        writeLevels({LevelNumbers{.level = 13, .time = "300"}});
        game = dynamic_cast<Game*>(playClass(13));
        ASSERT_NE(game, nullptr);
        // The lower edge of the display, which grids may not cross: at a height of 720 it is 640 -
        // 12 = 628.
        const float barFoot = H * 48 / 54 - 12;
        for (int wave = 1; wave <= 8; ++wave) {
            frames(kGrowFrames);
            // Both start at the opposite end of the screen, so the first bubble already replaces
            // them.
            float top = 0, bottom = H;
            for (int i = 0; i < game->getBubbleNum(); ++i) {
                const Rect box = bubble(i)->boundingBox();
                // Boxes are in the batch's own coordinates; converting them through the layer
                // brings in its scale and position, so the edges compare with the screen.
                const Vec2 low = waveLayer()->convertToWorldSpace({box.minX(), box.minY()});
                const Vec2 high = waveLayer()->convertToWorldSpace({box.maxX(), box.maxY()});
                top = std::max(top, high.y);
                bottom = std::min(bottom, low.y);
                EXPECT_GE(low.x, 0);
                EXPECT_LE(high.x, 480);
            }
            EXPECT_NEAR((top + bottom) / 2, H / 2, 0.5f) << "wave " << wave;
            EXPECT_GE(bottom, 0) << "wave " << wave;
            EXPECT_LE(top, barFoot) << "wave " << wave;
            // Bubbles stay big enough to hit with a finger.
            EXPECT_GE(game->gridScale() * 102, 56) << "wave " << wave;
            // The last grid is measured but not cleared, as no further one is needed.
            if (wave < 8) clearWave();
        }
    }
}

} // namespace
