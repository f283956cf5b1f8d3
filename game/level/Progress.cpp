/*
 * Compares a finished play with the stored progress and writes only what improved, to the shared
 * DataModel and to its save slot together. Levels are checked first, then turned into class
 * numbers for the per-class records; course totals and the unlock keep using the level number.
 */
#include "level/Progress.h"
#include "level/LevelTable.h"

#include "state/DataModel.h"
#include "state/SaveSlots.h"

#include "stage/base/Log.h"

#include <algorithm>

namespace Progress {

namespace {
using LevelTable::classOfLevel;

bool known(int level, const char* what) {
    if (level >= 1 && level <= 18) return true;
    stage::logWarning(std::string("progress: level ") + std::to_string(level) + " does not exist; " + what +
                      " not recorded");
    return false;
}

void save(int slot, int value) {
    saveDataByKeyValue(slot, value);
}
} // namespace

int courseOfLevel(int level) {
    // Six levels to a course: level 6 gives 5 / 6 + 1 = 1, level 7 gives 6 / 6 + 1 = 2.
    return level >= 1 && level <= 18 ? (level - 1) / 6 + 1 : 0;
}

StarRecord recordGameStar(int level, int stars, int crown) {
    StarRecord record;
    if (!known(level, "stars")) return record;
    stars = std::clamp(stars, 0, 5);
    DataModel* model = DataModel::getInstance();
    const int c = classOfLevel(level);

    const int old = model->getLevelstar(c);
    if (old < stars) {
        const int course = courseOfLevel(level);
        // Only the gain is added: a rise from 2 to 4 stars turns a course total of 10 into 12.
        const int total = model->getAllstarnum(course) + stars - old;
        model->setLevelstar(c, stars);
        model->setAllstarnum(course, total);
        save(c - 1, stars);
        save(19 + course, total);
        record.moreStars = true;
    }

    // Only a play of the newest open level unlocks the next, judged by this play's stars rather
    // than the stored best.
    if (stars >= model->getTargetStarNum() && model->getUnboxlocknum() == level && level < 18) {
        model->setUnboxlocknum(level + 1);
        save(18, level + 1);
        record.unlocked = true;
    }

    if (model->getCrownNum(c) < crown) {
        model->setCrownNum(c, 1);
        save(65 + c, 1);
        model->setCrownNumAll(model->getCrownNumAll() + 1);
        save(84, model->getCrownNumAll());
        record.newCrown = true;
    }
    return record;
}

int historyScore(int level) {
    const int c = classOfLevel(level);
    return c ? DataModel::getInstance()->getHistoryNum(c) : 0;
}

bool recordHistoryNum(int level, int score, int stars) {
    if (!known(level, "best score")) return false;
    DataModel* model = DataModel::getInstance();
    const int c = classOfLevel(level);
    // An equal score is not a new best, and a play without stars never counts.
    if (model->getHistoryNum(c) >= score || stars <= 0) return false;
    model->setHistoryNum(c, score);
    save(26 + c, score);
    return true;
}

} // namespace Progress
