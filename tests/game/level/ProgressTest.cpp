/*
 * Checks how the result of a finished level reaches two places, the DataModel in memory and the
 * key-value store. A test prepares the model, calls recordGameStar or recordHistoryNum, then
 * compares the model's values with the slots written. Most steps wipe the store first, so a
 * missing slot proves that the step wrote nothing, while the model carries its values on from step
 * to step.
 */
#include "support/GameHarness.h"

#include "level/LevelTable.h"
#include "level/Progress.h"
#include "state/DataModel.h"
#include "state/SaveSlots.h"

#include "stage/store/KeyValueStore.h"

#include <optional>

// Progress on a model loaded from an empty store (every slot 0); the packaged levelData.xml asks
// for two stars to unlock the next level.
class ProgressTest : public GameHarness {
protected:
    // The model comes up with 0 as its highest unlocked level, which is no level at all, so each
    // test starts from level 1.
    void SetUp() override {
        GameHarness::SetUp();
        model = DataModel::getInstance();
        model->setUnboxlocknum(1);
    }
    // Tells a slot that was never written, nullopt, from one that holds 0.
    std::optional<int> slot(int n) const {
        if (!store().has(slotKey(n))) return std::nullopt;
        return loadDataByKey(n);
    }
    // Forgets what was written so far, so a step shows only its own writes.
    void wipe() {
        // Only the store is emptied. The model keeps its stars, scores and crowns, so the next
        // step is still judged against earlier ones.
        for (const auto& entry : store().all())
            store().remove(entry.first);
    }
    DataModel* model = nullptr;
};

TEST_F(ProgressTest, EachLevelWritesTheSlotsOfItsClass) {
    struct Case {
        // Slots follow the class, not the level. Level 6 is class 2 and uses 1, 67 and 28; level 2
        // is class 3 and uses 2, 68 and 29. The course slot is shared by the levels of a course.
        int level, starSlot, crownSlot, bestSlot, courseSlot;
    };
    for (Case c : {Case{6, 1, 67, 28, 20}, Case{2, 2, 68, 29, 20}, Case{1, 0, 66, 27, 20},
                   Case{12, 11, 77, 38, 21}, Case{13, 12, 78, 39, 22}}) {
        SCOPED_TRACE(c.level);
        wipe();
        Progress::recordGameStar(c.level, 3, 1);
        EXPECT_TRUE(Progress::recordHistoryNum(c.level, 4200, 3));
        EXPECT_EQ(slot(c.starSlot), 3);
        EXPECT_EQ(slot(c.crownSlot), 1);
        EXPECT_EQ(slot(c.bestSlot), 4200);
        // The total is read from the model because it grows from case to case: levels 6, 2 and 1
        // share a course and add 3 stars each.
        EXPECT_EQ(slot(c.courseSlot), model->getAllstarnum(Progress::courseOfLevel(c.level)));
        EXPECT_EQ(Progress::historyScore(c.level), 4200);
        EXPECT_EQ(model->getLevelstar(LevelTable::classOfLevel(c.level)), 3);
    }
}

TEST_F(ProgressTest, ReplaysKeepTheBestStarsAndRaiseTheTotalByTheDifference) {
    model->setAllstarnum1(7); // other levels of the course
    // The total moves only by the gain over the best: 7 + 2 = 9, then one star changes nothing,
    // then four stars add 4 - 2 to make 11. Equalling the best counts as no gain and writes no
    // slot.
    struct Step {
        int stars;
        int best, total;
        bool written;
    };
    // Level 2 (class 3) played four times.
    for (Step s : {Step{2, 2, 9, true}, Step{1, 2, 9, false}, Step{4, 4, 11, true}, Step{4, 4, 11, false}}) {
        SCOPED_TRACE(s.stars);
        wipe();
        Progress::StarRecord r = Progress::recordGameStar(2, s.stars, 0);
        EXPECT_EQ(r.moreStars, s.written);
        EXPECT_EQ(model->getLevelstar3(), s.best);
        EXPECT_EQ(model->getAllstarnum1(), s.total);
        EXPECT_EQ(slot(2), s.written ? std::optional(s.best) : std::nullopt);
        EXPECT_EQ(slot(20), s.written ? std::optional(s.total) : std::nullopt);
    }
}

TEST_F(ProgressTest, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        int unlocked, level, stars, after;
    };
    // The third case follows a five-star play of level 3 that the model still remembers, yet one
    // star unlocks nothing: the stars of this play decide, not the best. Level 18 is the last, so
    // it has nothing to unlock.
    for (Case c : {Case{3, 3, 2, 4}, Case{3, 3, 5, 4}, Case{3, 3, 1, 3}, Case{3, 2, 5, 3}, Case{3, 5, 5, 3},
                   Case{18, 18, 5, 18}, Case{1, 1, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.unlocked << " " << c.level << " " << c.stars);
        wipe();
        model->setUnboxlocknum(c.unlocked);
        EXPECT_EQ(Progress::recordGameStar(c.level, c.stars, 0).unlocked, c.after != c.unlocked);
        EXPECT_EQ(model->getUnboxlocknum(), c.after);
        EXPECT_EQ(slot(18), c.after != c.unlocked ? std::optional(c.after) : std::nullopt);
    }
}

TEST_F(ProgressTest, ASecondCrownOnTheSameLevelCountsOnce) {
    model->setCrownNumAll(1);
    // Level 6 belongs to class 2, so its crown goes to CrownNum2, and the overall count in slot 84
    // rises from 1 to 2.
    EXPECT_TRUE(Progress::recordGameStar(6, 5, 1).newCrown);
    EXPECT_EQ(model->getCrownNum2(), 1);
    EXPECT_EQ(model->getCrownNumAll(), 2);
    EXPECT_EQ(slot(84), 2);

    wipe();
    // Neither a repeated crown nor a replay without one touches the slots, so a crown once won is
    // not overwritten with 0.
    EXPECT_FALSE(Progress::recordGameStar(6, 5, 1).newCrown);
    EXPECT_FALSE(Progress::recordGameStar(6, 5, 0).newCrown);
    EXPECT_EQ(model->getCrownNumAll(), 2);
    EXPECT_EQ(slot(67), std::nullopt);
    EXPECT_EQ(slot(84), std::nullopt);
}

TEST_F(ProgressTest, ABestScoreNeedsAStarAndABetterScore) {
    model->setHistoryNum3(5000);
    struct Case {
        int score, stars;
        bool recorded;
        int best;
    };
    // Each refusal has its own cause: 9000 comes without a star, 5000 only equals the best, and
    // 4000 is lower despite five stars.
    for (Case c : {Case{9000, 0, false, 5000}, Case{5000, 3, false, 5000}, Case{4000, 5, false, 5000},
                   Case{5200, 1, true, 5200}}) {
        SCOPED_TRACE(c.score);
        wipe();
        EXPECT_EQ(Progress::recordHistoryNum(2, c.score, c.stars), c.recorded);
        EXPECT_EQ(model->getHistoryNum3(), c.best);
        EXPECT_EQ(slot(29), c.recorded ? std::optional(c.best) : std::nullopt);
    }
}

// Levels on both sides of the valid range are refused: the results come back false, the score
// reads 0 and the store stays empty.
TEST_F(ProgressTest, ALevelOutsideTheMapsRecordsNothing) {
    for (int level : {0, 19, 20, -3}) {
        wipe();
        Progress::StarRecord r = Progress::recordGameStar(level, 5, 1);
        EXPECT_FALSE(r.moreStars || r.unlocked || r.newCrown);
        EXPECT_FALSE(Progress::recordHistoryNum(level, 100, 5));
        EXPECT_EQ(Progress::historyScore(level), 0);
        EXPECT_TRUE(store().all().empty()) << level;
    }
    EXPECT_FALSE(loggedWarnings().empty());
}
