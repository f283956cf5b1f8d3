/*
 * Plays the headphone column level with simulated taps and single frames, then reads back the
 * nodes, scores, sounds and overlays that result. The tests find a piece by its batch tag and
 * press the button that matches, or deliberately misses, its direction. Most tests enter through
 * play(), which returns with the column already built; two use startClass() to look at the time
 * before the go sign. Checks made inside a move depend on exact frame counts, so an extra frame or
 * tap in a test shifts everything timed after it.
 */
#include "level/PlayFixture.h"

#include "games/HistoryGame03.h"
#include "level/SWheadestSprite.h"

#include "stage/scene/Sprite.h"

#include <cstdlib>
#include <set>

using namespace stage;

namespace {

constexpr float kButtonY = 62;                         // the middle of the two buttons
constexpr float kFrontY = 124 + 100;                   // button height + one spacing
constexpr float kLeftX = 480.0f / 4, kRightX = 360.0f; // the buttons' centres

class HeadphoneSortingTest : public PlayFixture {
protected:
    HistoryGame03* play() { return dynamic_cast<HistoryGame03*>(playClass(3)); }
    Node* batch() const { return findTag(HistoryGame03::kTagBatch); }
    // Null means either no child with this tag or a child of another type. The tests rely on that
    // to see that a piece is not built yet or has already left.
    SWheadestSprite* piece(int i) const { return dynamic_cast<SWheadestSprite*>(batch()->getChildByTag(i)); }
    // Piece 110 carries the pause button's tag too: look in the display's batch.
    Node* pauseButton() const {
        return findTag(HistoryGame::kTagHudBatch)->getChildByTag(HistoryGame::kTagPauseButton);
    }
    // Whatever is not kLeft maps to the right button. Tests press the wrong button with 3 - side,
    // which works because the two side values add up to 3.
    static float buttonX(int side) { return side == HistoryGame03::kLeft ? kLeftX : kRightX; }
    // Presses the button of this side (a full tap).
    void press(int side) { tap(buttonX(side), kButtonY); }
    // Needs a front piece: before the column is built and after it is used up, getFront() is null
    // and this would dereference it.
    int frontSide(const HistoryGame03* game) const { return game->getFront()->getDirection(); }
    // "headset2L.png" -> 2.
    static int designOf(const Node* piece) { return piece->describeFrame()[7] - '0'; }
    static char letterOf(const Node* piece) { return piece->describeFrame()[8]; }
};

// Moves that add up land within a hair of the exact place.
void expectAt(const Node* node, Vec2 at) {
    // A failed ASSERT returns from this helper only, so the calling test still runs its remaining
    // lines.
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->getPositionX(), at.x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), at.y, 1e-3);
}

TEST_F(HeadphoneSortingTest, TheColumnIsBuiltWhenTheGoSignLeaves) {
    HistoryGame03* game = dynamic_cast<HistoryGame03*>(startClass(3));
    ASSERT_NE(game, nullptr);
    // Levels are numbered from 0 here, so class 3 is level 2. Level data written for this game
    // must use that number too.
    EXPECT_EQ(DataModel::getInstance()->getGamelevel(), 2);
    Node* buttons[] = {batch()->getChildByTag(HistoryGame03::kTagLeftButton),
                       batch()->getChildByTag(HistoryGame03::kTagRightButton)};
    ASSERT_NE(buttons[0], nullptr);
    ASSERT_NE(buttons[1], nullptr);
    EXPECT_EQ(buttons[0]->getPosition(), (Vec2{kLeftX, kButtonY}));
    EXPECT_EQ(buttons[1]->getPosition(), (Vec2{kRightX, kButtonY}));
    EXPECT_EQ(batch()->getLocalZOrder(), 2);
    EXPECT_EQ(findTag(HistoryGame::kTagHudBatch)->getLocalZOrder(), 4);
    EXPECT_EQ(timeLabel()->getLocalZOrder(), 410);
    EXPECT_EQ(piece(1), nullptr);
    EXPECT_EQ(game->getFront(), nullptr);

    frames(kReadyGoFrames);
    // Each step up the column takes off 0.07: piece 1 has 1.03 and piece 10 has 1.03 - 9 * 0.07 =
    // 0.40.
    const float scales[] = {1.03f, 0.96f, 0.89f, 0.82f, 0.75f, 0.68f, 0.61f, 0.54f, 0.47f, 0.40f};
    for (int i = 1; i <= HistoryGame03::kPieces; ++i) {
        SWheadestSprite* p = piece(i);
        ASSERT_NE(p, nullptr) << i;
        // The order falls with the index, 300 for piece 1 and 299 for piece 2, so a nearer piece
        // is drawn over the one behind it.
        EXPECT_EQ(p->getLocalZOrder(), 301 - i);
        EXPECT_EQ(p->getPosition(), (Vec2{240, 124.0f + 100 * i})) << i;
        // The letter in the frame name is what the player sees and the direction is what the other
        // tests answer by, so the two must agree.
        EXPECT_EQ(p->getDirection(), letterOf(p) == 'L' ? HistoryGame03::kLeft : HistoryGame03::kRight) << i;
        if (i <= 10) {
            EXPECT_NEAR(p->getScale(), scales[i - 1], 1e-5) << i;
            EXPECT_EQ(p->getColor(), i == 1 ? (Color3{255, 255, 255}) : (Color3{110, 110, 110})) << i;
        }
    }
    EXPECT_EQ(game->getFront(), piece(1));
}

TEST_F(HeadphoneSortingTest, TheFirstPiecesShareTheMainDesignAndLaterOnesMix) {
    // Pieces 5 to 8 draw from two designs, chosen by the main one.
    const std::set<int> pairs[3] = {{1, 2}, {1, 3}, {2, 3}};
    std::set<int> mains, pairSeen[3], lateDesigns;
    int leftFourthsDiffering = 0;
    for (long seed = 1; seed <= 24; ++seed) {
        // Seeding before each build makes the round repeatable; 24 different seeds give the sets
        // below enough variety to fill up.
        srand48(seed);
        play();
        const int main = designOf(piece(1));
        mains.insert(main);
        for (int i = 1; i <= HistoryGame03::kPieces; ++i) {
            SWheadestSprite* p = piece(i);
            const bool left = p->getDirection() == HistoryGame03::kLeft;
            const int design = designOf(p);
            if (i <= 3 || (i == 4 && !left)) {
                EXPECT_EQ(design, main) << "seed " << seed << " piece " << i;
            } else if (i == 4) {
                // A left-hand fourth piece may or may not match the main design, so differences
                // are counted, and one over all the seeds is enough.
                leftFourthsDiffering += design != main;
            } else if (i <= 8) {
                // The pair need not contain the main design: with main 2 the lookup is pairs[1],
                // which allows only 1 and 3.
                EXPECT_TRUE(pairs[main - 1].count(design)) << "seed " << seed << " piece " << i;
                pairSeen[main - 1].insert(design);
            } else {
                lateDesigns.insert(design);
            }
        }
    }
    EXPECT_EQ(mains, (std::set<int>{1, 2, 3}));
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(pairSeen[m], pairs[m]) << "main design " << m + 1;
    EXPECT_EQ(lateDesigns, (std::set<int>{1, 2, 3}));
    EXPECT_GT(leftFourthsDiffering, 0);
}

TEST_F(HeadphoneSortingTest, TheRightButtonSendsThePieceOffToItsSideAndTheColumnCloses) {
    HistoryGame03* game = play();
    std::set<int> sidesSorted;
    for (int n = 1; n <= 8; ++n) {
        SWheadestSprite* front = game->getFront();
        const int side = front->getDirection();
        clearRecords();
        // Only the press is sent before the checks, which shows that the answer counts on touch
        // down and not on release.
        down(0, buttonX(side), kButtonY);
        EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
        EXPECT_EQ(game->getSorted(), n);
        EXPECT_EQ(game->getHandled(), n);
        // The next piece becomes the front at once, while the sorted one is still in the batch and
        // flying off.
        EXPECT_EQ(game->getFront(), piece(n + 1));
        up(0, buttonX(side), kButtonY);
        frames(14); // 0.2 s for the column, a little less than 0.3 s for the flight
        if (side == HistoryGame03::kRight)
            EXPECT_GT(front->getPositionX(), 480) << n;
        else
            EXPECT_LT(front->getPositionX(), 0) << n;
        EXPECT_LT(front->getPositionY(), 0) << n;
        expectAt(piece(n + 1), {240, kFrontY});
        EXPECT_EQ(piece(n + 1)->getColor(), (Color3{255, 255, 255}));
        // Scale belongs to the place in the column, not to the piece: after n = 3 sorts, piece 4
        // has the 1.03 of the first place and piece 13 the 0.40 of the tenth.
        EXPECT_NEAR(piece(n + 1)->getScale(), 1.03f, 1e-5);
        EXPECT_EQ(piece(n + 2)->getColor(), (Color3{110, 110, 110}));
        EXPECT_NEAR(piece(n + 10)->getScale(), 0.40f, 1e-5);
        // These frames take the flight past its 0.3 s. The front pointer must not be used from
        // here on, since the piece has been removed.
        frames(4);
        EXPECT_EQ(piece(n), nullptr) << "a sorted piece leaves the batch";
        sidesSorted.insert(side);
    }
    EXPECT_EQ(sidesSorted.size(), 2u) << "both buttons were tried";
    EXPECT_EQ(game->getScore(), 8 * 200);
    EXPECT_FALSE(game->isBlocked());
}

// Only the pieces in reach of the screen are drawn, and none that can be seen is left out.
TEST_F(HeadphoneSortingTest, PiecesBeyondTheTopOfTheScreenAreHiddenUntilTheyComeNear) {
    HistoryGame03* game = play();
    const float height = Stage::get().getVisibleSize().height;
    auto check = [&](const char* when) {
        int shown = 0;
        // Handled pieces are skipped because they are flying off or already gone from the batch.
        for (int i = game->getHandled() + 1; i <= HistoryGame03::kPieces; ++i) {
            SWheadestSprite* p = piece(i);
            ASSERT_NE(p, nullptr) << i;
            // The box is taken in world space with scale included, so a piece whose centre is
            // above the screen still counts once its lower edge shows.
            const Rect box = p->nodeToWorldTransform().applyRect(
                {0, 0, p->getContentSize().width, p->getContentSize().height});
            if (box.minY() < height) {
                EXPECT_TRUE(p->isVisible()) << when << ": piece " << i << " is on screen";
            }
            shown += p->isVisible();
        }
        // The check above only demands that pieces in view are shown; this limit is what fails if
        // the whole column is left visible.
        EXPECT_LT(shown, 20) << when;
    };
    check("built");
    for (int n = 0; n < 12; ++n) {
        press(frontSide(game));
        // Checking after every frame catches a piece that would come into view halfway through the
        // move while still hidden.
        for (int f = 0; f < 14; ++f) {
            frames(1);
            check("closing up");
        }
    }
    EXPECT_EQ(game->getSorted(), 12);
}

TEST_F(HeadphoneSortingTest, QuickTapsLetEveryPieceReachTheFront) {
    HistoryGame03* game = play();
    // Three sorts inside the column's 0.2 s move: the moves add up.
    for (int n = 0; n < 3; ++n)
        press(frontSide(game));
    // Piece 4 starts at 124 + 400 = 524 and needs all three steps of 100 to reach 224. A move that
    // replaced the one before it would leave the piece too high.
    frames(15);
    EXPECT_EQ(game->getSorted(), 3);
    expectAt(piece(4), {240, kFrontY});
    expectAt(piece(5), {240, kFrontY + 100});
}

TEST_F(HeadphoneSortingTest, AWrongAnswerKeepsThePieceAndBlocksEveryTouchForOneSecond) {
    HistoryGame03* game = play();
    SWheadestSprite* front = game->getFront();
    const int side = front->getDirection();
    tap(buttonX(3 - side), kButtonY);
    EXPECT_TRUE(game->isBlocked());
    EXPECT_EQ(effectsPlayed("button_music.mp3"), 1);
    EXPECT_EQ(game->getFront(), front);
    EXPECT_EQ(game->getHandled(), 0);
    EXPECT_LT(front->getScale(), 0.3f) << "the piece pops from nothing";
    frames(24);
    // The pop ends at 1.0, not at the 1.03 the piece had before, which lets other tests tell
    // whether a pop has taken place.
    EXPECT_FLOAT_EQ(front->getScale(), 1.0f);
    EXPECT_EQ(front->getPosition(), (Vec2{240, kFrontY}));

    // Until 54 frames after the wrong press: the right button, the pause button, the wrong one again.
    clearRecords();
    frames(20);
    press(side);
    tapNode(pauseButton());
    press(3 - side);
    frames(2);
    EXPECT_EQ(game->getSorted(), 0);
    EXPECT_EQ(overlays(), 0) << "the pause button waits out the block too";
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_TRUE(game->isBlocked());

    // 54 + 8 = 62 frames since the wrong press, just over the 60 that make one second.
    frames(8); // past one second
    EXPECT_FALSE(game->isBlocked());
    press(side);
    EXPECT_EQ(game->getSorted(), 1);
    EXPECT_EQ(game->getFront(), piece(2));
}

TEST_F(HeadphoneSortingTest, TheBlockWaitsWhileThePauseLayerIsUp) {
    HistoryGame03* game = play();
    tap(buttonX(3 - frontSide(game)), kButtonY);
    frames(18);
    key(); // the back key is not held by the block
    ASSERT_EQ(overlays(), 1);
    advance(3);
    EXPECT_TRUE(game->isBlocked());
    key(); // the back key again continues
    frames(2);
    ASSERT_EQ(overlays(), 0);
    EXPECT_TRUE(game->isBlocked());
    // A block started afresh on continuing would outlast these 2 + 45 = 47 frames, so it has to
    // resume with only its remaining time.
    frames(45);
    EXPECT_FALSE(game->isBlocked());
}

TEST_F(HeadphoneSortingTest, TouchesOffTheButtonsChangeNothing) {
    HistoryGame03* game = play();
    // The points are the gap between the buttons, the front piece itself, a spot above each
    // button, and one just 6 over the buttons' top edge at 124.
    const Vec2 misses[] = {{240, kButtonY}, {240, kFrontY}, {kLeftX, 300}, {kRightX, 500}, {240, 130}};
    for (const Vec2& at : misses)
        tap(at.x, at.y);
    frames(20);
    EXPECT_EQ(game->getHandled(), 0);
    EXPECT_EQ(game->getSorted(), 0);
    EXPECT_FALSE(game->isBlocked());
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getFront(), piece(1));
    EXPECT_EQ(piece(1)->getPosition(), (Vec2{240, kFrontY}));
    // Still 1.03, so no wrong-answer pop ran on the piece.
    EXPECT_NEAR(piece(1)->getScale(), 1.03f, 1e-5);
}

TEST_F(HeadphoneSortingTest, NothingAnswersDuringReadyGoNotEvenThePauseButton) {
    HistoryGame03* game = dynamic_cast<HistoryGame03*>(startClass(3));
    // Both sides are pressed by constant because there is no front piece yet to ask for its side.
    press(HistoryGame03::kLeft);
    press(HistoryGame03::kRight);
    tapNode(pauseButton());
    frames(4);
    EXPECT_EQ(overlays(), 0);
    EXPECT_FALSE(played("button_music.mp3"));
    // Checked again after the go sign, so that early taps are not kept and answered once the
    // column stands.
    frames(kReadyGoFrames);
    EXPECT_EQ(game->getHandled(), 0);
    EXPECT_EQ(game->getFront(), piece(1));
}

TEST_F(HeadphoneSortingTest, ThePauseButtonWorksBetweenAnswers) {
    HistoryGame03* game = play();
    press(frontSide(game));
    tapNode(pauseButton());
    frames(4);
    EXPECT_EQ(overlays(), 1);
}

TEST_F(HeadphoneSortingTest, AUsedUpColumnTakesNoMoreAnswers) {
    // The longer clock leaves room for one tap per piece, 300 in all, before time runs out.
    writeLevels({LevelNumbers{.level = 2, .time = "60"}});
    HistoryGame03* game = play();
    for (int n = 0; n < HistoryGame03::kPieces; ++n)
        press(frontSide(game));
    EXPECT_EQ(game->getSorted(), HistoryGame03::kPieces);
    EXPECT_EQ(game->getFront(), nullptr);
    clearRecords();
    // With no front piece neither side can be right or wrong, so both presses must pass without a
    // sound, a block or a count.
    press(HistoryGame03::kLeft);
    press(HistoryGame03::kRight);
    frames(30);
    EXPECT_EQ(game->getHandled(), HistoryGame03::kPieces);
    EXPECT_FALSE(game->isBlocked());
    EXPECT_FALSE(played("button_music.mp3"));
    EXPECT_EQ(game->getScore(), 300 * 200);
}

} // namespace
