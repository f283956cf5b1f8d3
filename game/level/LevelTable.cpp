/*
 * Answers lookups between level numbers and class numbers from one constant table. Levels are
 * found by position and classes by a search, and the two number conversions build on those
 * lookups, turning a null entry into 0.
 */
#include "level/LevelTable.h"

#include "stage/assets/FrameCache.h"

#include <array>

namespace LevelTable {

namespace {
constexpr WarningKind kLoop = WarningKind::Loop;
constexpr WarningKind kRepeat = WarningKind::Repeat;

// Rows must stay in level order without gaps, because forLevel() takes row level - 1 without
// checking the row's own number.
constexpr std::array<LevelEntry, 18> kLevels{{
    {1, 1, 100, kRepeat, true, kPromptSlot},
    {2, 3, 200, kLoop, true, 0},
    {3, 4, 300, kLoop, false, 0},
    {4, 5, 1000, kLoop, true, 0},
    {5, 6, 300, kRepeat, true, 0},
    {6, 2, 300, kLoop, false, 0},
    {7, 7, 300, kLoop, true, 0},
    {8, 8, 500, kLoop, true, 0},
    {9, 9, 30, kLoop, false, 0},
    {10, 10, 1000, kLoop, true, 0},
    {11, 11, 300, kLoop, false, 0},
    {12, 12, 30, kLoop, true, 0},
    {13, 13, 300, kLoop, false, 0},
    {14, 14, 500, kLoop, true, 0},
    {15, 15, 200, kLoop, true, kSecondPromptSlot},
    {16, 16, 500, kLoop, true, 0},
    {17, 17, 400, kLoop, true, 0},
    {18, 18, 200, kLoop, false, 0},
}};
} // namespace

const LevelEntry* forLevel(int level) {
    if (level < 1 || level > static_cast<int>(kLevels.size())) return nullptr;
    return &kLevels[level - 1];
}

const LevelEntry* forClass(int classNumber) {
    // A class number is no index here: class 2 sits in the sixth row, so levelOfClass(2) gives 6.
    for (const LevelEntry& e : kLevels)
        if (e.classNumber == classNumber) return &e;
    return nullptr;
}

int classOfLevel(int level) {
    const LevelEntry* e = forLevel(level);
    // 0 can stand for no class because class numbers start at 1.
    return e ? e->classNumber : 0;
}

int levelOfClass(int classNumber) {
    const LevelEntry* e = forClass(classNumber);
    return e ? e->level : 0;
}

std::string elementName(int level) {
    return "level" + std::to_string(level);
}

void unloadLevelSheets() {
    for (const char* sheet : {"walkLine.plist", "gameres1.plist", "gameres2.plist", "gameres3.plist",
                              "gameres4.plist", "menuimage2.plist"})
        stage::FrameCache::get().unloadSheet(sheet);
}

} // namespace LevelTable
