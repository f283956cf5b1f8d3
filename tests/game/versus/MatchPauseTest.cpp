/*
 * Checks pausing in both versus games, the race and the tug of war, with the same steps run for
 * each. A match is opened and played up to its unlocked state, then paused by the button or by a
 * return from the background, and the tests look at the pause layers in the scene, at the match's
 * paused flag and at which scene runs afterwards.
 */
#include "versus/VersusFixture.h"

#include "menus/GamePauseLayer.h"
#include "versus/VSHistoryGame1.h"
#include "versus/VSHistoryGame2.h"
#include "versus/VsmodelLayer.h"

using namespace stage;

namespace {

class MatchPauseTest : public VersusFixture {
protected:
    VsMatch* open(int level) {
        // The two branches have different pointer types, so each is cast to the shared base to
        // give the conditional one type.
        VsMatch* match = level == kRace ? static_cast<VsMatch*>(startMatch<VSHistoryGame1>(level))
                                        : static_cast<VsMatch*>(startMatch<VSHistoryGame2>(level));
        untilOpen(match);
        return match;
    }
    static bool isGame(int level, Node* n) {
        return level == kRace ? dynamic_cast<VSHistoryGame1*>(n) != nullptr
                              : dynamic_cast<VSHistoryGame2*>(n) != nullptr;
    }
    // Counts the scene's direct children instead of looking for one, so a second layer stacked on
    // the first shows up as 2.
    int pauseLayers() const {
        int n = 0;
        for (const auto& child : scene()->getChildren())
            n += dynamic_cast<GamePauseLayer*>(child.get()) != nullptr;
        return n;
    }
};

TEST_F(MatchPauseTest, ThePauseButtonRestartsStraightIntoTheGameOrLeavesForTheMenu) {
    for (int level : {kRace, kTug}) {
        for (int tag :
             {GamePauseLayer::kTagContinue, GamePauseLayer::kTagRestart, GamePauseLayer::kTagLeave}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", button " << tag);
            VsMatch* match = open(level);
            // Read before pausing so that the check after Continue can show that the same level is
            // in force again.
            EXPECT_EQ(DataModel::getInstance()->getGamelevel(), level);
            tapNode(match->getChildByTag(HistoryGame::kTagPauseButton));
            frames(4);
            ASSERT_EQ(pauseLayers(), 1);
            EXPECT_EQ(overlay()->getLocalZOrder(), 10);
            EXPECT_TRUE(match->isPaused());
            tapNode(findTag(tag));
            frames(12);
            if (tag == GamePauseLayer::kTagContinue) {
                EXPECT_FALSE(match->isPaused());
                EXPECT_EQ(pauseLayers(), 0);
                EXPECT_EQ(DataModel::getInstance()->getGamelevel(), level);
            } else if (tag == GamePauseLayer::kTagRestart) {
                Node* game = firstOf([level](Node* n) { return isGame(level, n); });
                ASSERT_NE(game, nullptr);
                // The old match may be gone by now, so its pointer is compared and not followed.
                EXPECT_NE(game, match);
                // Input is still locked 12 frames after the tap, which tells a fresh match from
                // one resumed in mid-play.
                EXPECT_TRUE(static_cast<VsMatch*>(game)->isInputLocked()) << "a new match, from its banner";
            } else {
                EXPECT_NE(running<VsmodelLayer>(), nullptr);
            }
        }
    }
}

TEST_F(MatchPauseTest, ReturningFromTheBackgroundPausesARunningMatchOnce) {
    for (int level : {kRace, kTug}) {
        SCOPED_TRACE(level);
        VsMatch* match = open(level);
        background();
        foreground();
        frames(1);
        EXPECT_EQ(pauseLayers(), 1);
        EXPECT_TRUE(match->isPaused());
        // The second trip happens with the layer still open, the case where a pause made on each
        // return would add another.
        background();
        foreground();
        frames(1);
        EXPECT_EQ(pauseLayers(), 1) << "the open pause layer is enough";
        // With the pause layer open the Back key closes it and play resumes.
        key(Key::Back);
        frames(2);
        EXPECT_EQ(pauseLayers(), 0);
        EXPECT_FALSE(match->isPaused());
    }
}

} // namespace
