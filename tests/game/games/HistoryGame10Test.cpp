/*
 * Plays level 10 by tapping panels and checks how waves are dealt, judged and timed. Each wave
 * puts three items and their three labels into columns 1 to 3, and a column matches when an item
 * and its own label share it. Ticking all the matches wins the wave and one wrong column loses it;
 * either verdict advances the wave number at once, shows for half a second and is followed by the
 * next drop. Taps count only while isMovable() is true, so helpers that finish a wave wait for
 * that before they return.
 */
#include "games/HistoryGame10.h"
#include "level/PlayFixture.h"
#include "level/SWheadestSprite.h"

#include "stage/scene/Sprite.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace stage;

namespace {

class ItemCheckTest : public PlayFixture {
protected:
    using Game = HistoryGame10;

    // The base fixture comes first, then the numbers of level 10, so that they are in place before
    // a test starts the level.
    void SetUp() override {
        PlayFixture::SetUp();
        // A long clock, so a test can play as many waves as it needs.
        writeLevels({LevelNumbers{.level = 10, .time = "900"}});
    }
    // The game past the go sign, its first wave dropped in.
    Game* play() {
        game = dynamic_cast<Game*>(playClass(10));
        EXPECT_NE(game, nullptr);
        // The wait reads through the pointer, so it is skipped when the cast gave null; the
        // failure is already recorded.
        if (game) untilMovable();
        return game;
    }
    void untilMovable() {
        ASSERT_TRUE(waitUntil([&] { return game->isMovable(); }, 200));
    }

    Node* batch() const { return findTag(Game::kTagGameBatch); }
    Node* panel(int column) const { return findTag(Game::kPanelTags[column - 1], batch()); }
    Node* label(int item) const { return findTag(Game::kLabelTags[item - 1], batch()); }
    // Aims at the centre of a panel. Fingers passed together to tapAll() or downAll() arrive as
    // one event in the order listed, which several tests depend on.
    Finger finger(int id, int column) const {
        const Vec2 at = centreOf(panel(column));
        return {id, at.x, at.y};
    }
    void tick(int column) { tapNode(panel(column)); }
    // The item standing in column 1..3, and whether it is the one its label names.
    int itemIn(int column) const {
        for (int item = 1; item <= 3; ++item)
            if (game->getItemSlot(item) == column) return item;
        // Reached only if no item has this slot. During a wave the slots are a permutation of 1 to
        // 3, so each column finds its item.
        return 0;
    }
    // If item 2 stands in column 3, the column matches only when label 2 is in slot 3 as well.
    bool matches(int column) const { return game->getLabelSlot(itemIn(column)) == column; }
    std::vector<int> columns(bool matching) const {
        std::vector<int> out;
        for (int c = 1; c <= 3; ++c)
            if (matches(c) == matching) out.push_back(c);
        return out;
    }
    // Wins the wave on the screen, or loses it when it can be lost, then waits for the next.
    void playWave(bool win) {
        const int wave = game->getWave();
        // With three matches there is no wrong column to tap, so such a wave is won even when a
        // loss is asked for.
        if (!win && game->getMatchesNeeded() == 1) {
            tick(columns(false).front());
        } else {
            // The columns are collected before the first tap, so the loop does not depend on what
            // the taps change.
            for (int c : columns(true))
                tick(c);
        }
        // The number moves on with the verdict, before the next items drop, so it is checked ahead
        // of the wait.
        EXPECT_EQ(game->getWave(), wave + 1);
        untilMovable();
    }
    // Loses waves until one needs this many matches.
    void untilNeeded(int needed) {
        // Deals are random, so the search is capped at 60 waves and the assertion below reports a
        // search that found none.
        for (int n = 0; n < 60 && game->getMatchesNeeded() != needed; ++n)
            playWave(false);
        ASSERT_EQ(game->getMatchesNeeded(), needed);
    }
    Node* verdict() const { return game->getChildByTag(Game::kTagVerdict); }
    int present(const char* frame, Node* in) const {
        int n = 0;
        for (const auto& child : in->getChildren())
            n += child->describeFrame() == frame;
        return n;
    }

    Game* game = nullptr;
};

TEST_F(ItemCheckTest, PanelsAndLabelsStandAndTheFirstWaveDropsInOverASecond) {
    // startClass() is used in place of play(), which would already have waited out the first drop.
    game = dynamic_cast<Game*>(startClass(10));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 10);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 10);
    EXPECT_NE(findTag(HistoryGame::kTagHint), nullptr);
    const float W = View::width(), H = View::height();
    const char* panels[] = {"shoujibg.png", "qianbaobg.png", "yaoshibg.png"};
    const char* labels[] = {"button-shouji.png", "button-qianbao.png", "button-yaoshi.png"};
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NE(panel(i), nullptr);
        EXPECT_EQ(panel(i)->describeFrame(), panels[i - 1]);
        EXPECT_EQ(panel(i)->getLocalZOrder(), 3);
        EXPECT_EQ(panel(i)->getPosition(),
                  (Vec2{W * static_cast<float>(2 * i - 1) / 6, panel(i)->getContentSize().height / 2}));
        auto* l = dynamic_cast<SWheadestSprite*>(label(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->describeFrame(), labels[i - 1]);
        // The direction equals the label's own number, and on the first wave each label also
        // stands over the panel of that number.
        EXPECT_EQ(l->getDirection(), i);
        EXPECT_FLOAT_EQ(l->getPositionX(), panel(i)->getPositionX());
        // Clear of the hurry-up hint's row, so the hint never hides a label.
        Node* hint = findTag(HistoryGame::kTagHint);
        EXPECT_LE(l->getPositionY() + l->getContentSize().height / 2,
                  hint->getPositionY() - hint->getContentSize().height / 2);
        EXPECT_LE(l->getPositionY(), H - 150);
        EXPECT_GT(l->getPositionY(), H * 3 / 4);
    }
    EXPECT_EQ(present("sjqbys_sure.png", batch()), 3);
    EXPECT_EQ(findTag(Game::kTagWaveLayer), nullptr); // the first wave waits for the go sign

    frames(kReadyGoFrames);
    Node* layer = findTag(Game::kTagWaveLayer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    // The whole layer slides and the items keep their places in it. It starts about a screen
    // height up; the 30 allows for the drop having just begun.
    EXPECT_GT(layer->getPositionY(), H - 30);
    int drop = 0;
    while (!game->isMovable() && drop < 120)
        frames(1), ++drop;
    // One second at 60 frames. The cap of 120 ends the loop if the layer does not arrive.
    EXPECT_NEAR(drop, 60, 2);
    EXPECT_EQ(layer->getPosition(), (Vec2{0, 0}));
    for (int item = 1; item <= 3; ++item)
        EXPECT_EQ(game->itemSprite(item)->getPosition(),
                  (Vec2{W * static_cast<float>(2 * game->getItemSlot(item) - 1) / 6, H / 2}));
}

TEST_F(ItemCheckTest, WavesHoldOneOrThreeMatchesAndLabelsMoveFromTheThirdWaveWhateverTheVerdicts) {
    play();
    // Collects the distinct item orders from the third wave on; three items have 3 x 2 x 1 = 6 of
    // them.
    std::set<std::vector<int>> orders;
    int allThree = 0, movedLabels = 0;
    const int waves = 80;
    for (int wave = 1; wave <= waves; ++wave) {
        ASSERT_EQ(game->getWave(), wave);
        std::vector<int> items, labelSlots;
        int matching = 0;
        for (int item = 1; item <= 3; ++item) {
            items.push_back(game->getItemSlot(item));
            labelSlots.push_back(game->getLabelSlot(item));
            // Items and labels are compared slot by slot: items 2, 1, 3 against labels 1, 2, 3
            // agree only in the third, so one match.
            matching += game->getItemSlot(item) == game->getLabelSlot(item);
            EXPECT_EQ(label(item)->getPositionX(), panel(game->getLabelSlot(item))->getPositionX());
        }
        EXPECT_TRUE(std::is_permutation(items.begin(), items.end(), std::vector<int>{1, 2, 3}.begin()));
        EXPECT_TRUE(
            std::is_permutation(labelSlots.begin(), labelSlots.end(), std::vector<int>{1, 2, 3}.begin()));
        // Two matches cannot occur, since the third item would then have only its own slot left.
        // None could, as with 2, 3, 1 against 1, 2, 3, and this check rules it out, so a wave can
        // always be won.
        EXPECT_TRUE(matching == 1 || matching == 3) << "wave " << wave;
        EXPECT_EQ(game->getMatchesNeeded(), matching) << "wave " << wave;
        if (wave <= 2) {
            // For the first two waves each label stays over its own column and only the items may
            // change places.
            EXPECT_EQ(labelSlots, (std::vector<int>{1, 2, 3})) << "wave " << wave;
        } else {
            orders.insert(items);
            movedLabels += labelSlots != std::vector<int>{1, 2, 3};
        }
        allThree += matching == 3;
        playWave(false); // lost where it can be
    }
    EXPECT_EQ(orders.size(), 6u);
    EXPECT_GT(movedLabels, waves / 2);
    // Over 80 waves the full matches must lie between 20 and 60, wide enough for chance but not
    // for a deal that heavily favours one kind.
    EXPECT_GT(allThree, waves / 4);
    EXPECT_LT(allThree, waves * 3 / 4);
}

TEST_F(ItemCheckTest, TheOneMatchWinsAPointAndASecondWithOneTap) {
    play();
    untilNeeded(1);
    const int column = columns(true).front(), item = itemIn(column);
    // Just under the ten seconds, or 600 ticks, at which the warning sounds. The flag turns false
    // once it has.
    game->setTimes(590); // the warning sounds
    frames(1);
    ASSERT_FALSE(game->getTimedaojishi());
    clearRecords();
    const float before = game->getTimes();
    tick(column);
    EXPECT_EQ(game->getWonWaves(), 1);
    EXPECT_FALSE(game->isMovable());
    EXPECT_TRUE(played("button_music.mp3"));
    EXPECT_TRUE(played("right_music.mp3"));
    EXPECT_EQ(game->itemSprite(item)->getColor(), (Color3{80, 80, 80}));
    // 589 plus the 60 won, less two frames, is 647. That is above 600 again, which re-arms the
    // warning checked next.
    EXPECT_NEAR(game->getTimes(), before + 60 - 2, 0.5); // the tap took two frames
    EXPECT_TRUE(game->getTimedaojishi()); // back above ten seconds: the warning may sound again
    ASSERT_NE(verdict(), nullptr);
    EXPECT_EQ(verdict()->describeFrame(), "res2right.png");
    EXPECT_EQ(verdict()->getLocalZOrder(), 3);
    EXPECT_EQ(verdict()->getPosition(), (Vec2{View::width() / 2, View::height() * 3 / 4}));
    EXPECT_EQ(present("game2_onesecond.png", game), 1);
    // The score catches up on the next frame, at 1000 for the one wave won.
    frames(1);
    EXPECT_EQ(game->getScore(), 1000);

    // Half a second of verdict, then a new wave drops.
    frames(30);
    EXPECT_EQ(verdict(), nullptr);
    ASSERT_NE(game->itemSprite(item), nullptr);
    // The same item is white again after being darkened by its tick, so a new wave starts with no
    // marks.
    EXPECT_EQ(game->itemSprite(item)->getColor(), (Color3{255, 255, 255}));
    EXPECT_EQ(game->getMatchesTicked(), 0);
}

TEST_F(ItemCheckTest, ThreeMatchesNeedThreePanelsAndTwoFingersTickTwoAtOnce) {
    play();
    // With three matches each panel is right, so neither the repeated taps nor the two fingers can
    // lose the wave.
    untilNeeded(3);
    for (int n = 0; n < 3; ++n)
        tick(2); // the same panel counts its item once
    EXPECT_EQ(game->getMatchesTicked(), 1);
    EXPECT_EQ(game->getWonWaves(), 0);
    EXPECT_TRUE(game->isMovable());
    clearRecords();
    // Columns 1 and 3 join the earlier tick of column 2, and 1 + 2 reaches the three needed within
    // one event.
    tapAll({finger(0, 1), finger(1, 3)});
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 2);
    EXPECT_EQ(game->getMatchesTicked(), 3);
    EXPECT_EQ(game->getWonWaves(), 1);
    for (int item = 1; item <= 3; ++item)
        EXPECT_EQ(game->itemSprite(item)->getColor(), (Color3{80, 80, 80}));
}

TEST_F(ItemCheckTest, AWrongColumnLosesTheWaveEvenAfterTicksInTheSameEvent) {
    play();
    untilNeeded(1);
    const int right = columns(true).front(), wrong = columns(false).front();
    const float before = game->getTimes();
    clearRecords();
    // The first finger alone ticks the only match needed, yet the wave is lost: the win is settled
    // after the whole event has been looked at, not at the tick.
    tapAll({finger(0, right), finger(1, wrong)});
    EXPECT_EQ(game->getWonWaves(), 0);
    EXPECT_FALSE(game->isMovable());
    EXPECT_TRUE(played("wrong_music.mp3"));
    EXPECT_FALSE(played("right_music.mp3"));
    ASSERT_NE(verdict(), nullptr);
    EXPECT_EQ(verdict()->describeFrame(), "res2wrong.png");
    // Only the two frames of the tap are gone; a win would have added 60.
    EXPECT_NEAR(game->getTimes(), before - 2, 0.5); // no second back
    EXPECT_EQ(game->getWave(), 2);
    untilMovable();

    // Wrong first: the rest of the event is not looked at.
    untilNeeded(1);
    const int ok = columns(true).front(), bad = columns(false).front(), item = itemIn(ok);
    // The same two kinds of finger in reverse order. The right item stays white and uncounted
    // because the wrong column ends the event first.
    tapAll({finger(0, bad), finger(1, ok)});
    EXPECT_EQ(game->getMatchesTicked(), 0);
    EXPECT_EQ(game->itemSprite(item)->getColor(), (Color3{255, 255, 255}));
    EXPECT_EQ(game->getWonWaves(), 0);
}

TEST_F(ItemCheckTest, AFingerOnThePauseButtonTakesItsWholeEvent) {
    play();
    untilNeeded(1);
    const Vec2 pause = centreOf(findTag(HistoryGame::kTagPauseButton));
    const int right = columns(true).front();
    clearRecords();
    // Down and up are sent apart so the press can be checked before the release opens the pause
    // overlay.
    downAll({{0, pause.x, pause.y}, finger(1, right)});
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1); // the pause button's press alone
    EXPECT_EQ(game->getMatchesTicked(), 0);
    EXPECT_EQ(game->getWonWaves(), 0);
    upAll({{0, pause.x, pause.y}, finger(1, right)});
    frames(4);
    ASSERT_NE(overlay(), nullptr);
    tapNode(findTag(GamePauseLayer::kTagContinue, overlay()));
    // The match is still open after the pause, so the finger held on its panel neither used it up
    // nor blocked it.
    tick(right);
    EXPECT_EQ(game->getWonWaves(), 1);
}

TEST_F(ItemCheckTest, TouchesDuringTheDropAndTheVerdictTickNothing) {
    game = dynamic_cast<Game*>(startClass(10));
    ASSERT_NE(game, nullptr);
    // Five frames into a drop of about 60, well before the items can be tapped.
    frames(kReadyGoFrames + 5);
    ASSERT_FALSE(game->isMovable());
    clearRecords();
    // Touching all three columns would surely tick a match or lose the wave if any touch were
    // heard.
    tapAll({finger(0, 1), finger(1, 2), finger(2, 3)});
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getMatchesTicked(), 0);
    expectPauseWithoutPress();

    untilMovable();
    untilNeeded(1);
    tick(columns(true).front());
    ASSERT_NE(verdict(), nullptr);
    // Taken after the winning tap, which has already raised both numbers, so later changes could
    // come only from the ignored touches.
    const int won = game->getWonWaves(), wave = game->getWave();
    clearRecords();
    tapAll({finger(0, 1), finger(1, 2), finger(2, 3)});
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getWonWaves(), won);
    EXPECT_EQ(game->getWave(), wave);
    expectPauseWithoutPress();
}

TEST_F(ItemCheckTest, EachVerdictShortensTheDropByAHundredthDownToThreeTenthsAfterSeventy) {
    play();
    for (int verdicts = 1; verdicts <= 75; ++verdicts) {
        // Odd rounds ask for a loss and even ones for a win, to show that both verdicts shorten
        // the drop.
        playWave(verdicts % 2 == 0);
        // After 30 verdicts the drop takes 0.7 s and after 70 it reaches 0.3 s. After 75 the
        // formula alone would give 0.25, so the floor holds.
        const float expected = std::max(0.3f, 1.0f - 0.01f * static_cast<float>(verdicts));
        EXPECT_NEAR(game->getSlideTime(), expected, 1e-4) << verdicts;
    }
    EXPECT_FLOAT_EQ(game->getSlideTime(), 0.3f);
    // Half a second of verdict, then the next wave drops in that time.
    for (int c : columns(true))
        tick(c);
    int next = 0;
    while (!game->isMovable() && next < 120)
        frames(1), ++next;
    // 30 frames of verdict and 0.3 s, or 18 frames, of drop.
    EXPECT_NEAR(next, 30 + 18, 2);
}

} // namespace
