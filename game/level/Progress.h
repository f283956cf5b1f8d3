#pragma once

// What a finished play leaves behind: best stars and the course's star total, the next level
// unlocked, the crown, the best score. Each change is written to its save slot at once. Per-level
// progress is kept under the class number of the mini-game that plays the level.
namespace Progress {

// The course (1..3) that holds level L; 0 for a number outside 1..18.
int courseOfLevel(int level);

// What recordGameStar changed.
struct StarRecord {
    bool moreStars = false; // the level's best star count rose
    bool unlocked = false;  // the next level opened
    bool newCrown = false;  // the crown was earned for the first time
};

// Records the stars (0..5) and the crown (1 when reached) of a play of level L. A level outside
// 1..18 records nothing (logged).
StarRecord recordGameStar(int level, int stars, int crown);

// The stored best score of level L; 0 for a level outside 1..18.
int historyScore(int level);

// Records score as the best of level L when it beats the stored best and the play reached at
// least one star; returns whether it did.
bool recordHistoryNum(int level, int score, int stars);

} // namespace Progress
