#pragma once

#include <string>

// How the last ten seconds sound: one looping effect, or one effect played again every second.
enum class WarningKind { Loop, Repeat };

// What every level of the single-player course plays by, beside its own rules. The level number
// is the one the maps show and levelData.xml names; the class number names the mini-game class
// (HistoryGame01..18) and indexes the per-class save slots. They differ for levels 2 to 6 only.
struct LevelEntry {
    int level;
    int classNumber;
    int multiplier; // score = the game's counter times this
    WarningKind warning;
    bool hint;      // the hurry-up hint in the last five seconds
    int promptSlot; // save slot of the first-play prompt counter; 0 when the level has no prompt
};

namespace LevelTable {

// Save slots of the two first-play prompt counters: Promptbool (level 1) and Promptbooll (level 15).
constexpr int kPromptSlot = 25, kSecondPromptSlot = 26;

// The entry of level 1..18, or null.
const LevelEntry* forLevel(int level);
// The entry played by class 1..18, or null.
const LevelEntry* forClass(int classNumber);
// 0 when the number is not a single-player level or class.
int classOfLevel(int level);
int levelOfClass(int classNumber);
// The level's element of levelData.xml: "level" followed by the level number.
std::string elementName(int level);
// Gives back every sheet a mini-game may have loaded (with the in-game display's), as the screens
// that leave a level do.
void unloadLevelSheets();

} // namespace LevelTable
