/*
 * Reads and writes named flags and counters in the stage's key-value store. Nothing is cached
 * here, so a getter sees the store's current value, and the default it passes is not written back.
 * Two of the settings take their default from levelData.xml, and the per-level entries build their
 * key from the level number.
 */
#include "state/GameKeys.h"
#include "state/LevelData.h"

#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

namespace {
// Looked up through the stage on each call, so no reference to the store is kept between calls.
stage::KeyValueStore& store() {
    return stage::Stage::get().store();
}
} // namespace

bool GameKeys::isXMLFileExist() {
    return store().getBool(kXMLFileExist, false);
}
void GameKeys::setXMLFileExist(bool value) {
    store().setBool(kXMLFileExist, value);
}

int GameKeys::addTimeNum() {
    return store().getInt(kAddTimeNum, 0);
}
void GameKeys::setAddTimeNum(int value) {
    store().setInt(kAddTimeNum, value);
}

bool GameKeys::haveLookAdSuccess() {
    return store().getBool(kHaveLookAdSuccess, false);
}
void GameKeys::setHaveLookAdSuccess(bool value) {
    store().setBool(kHaveLookAdSuccess, value);
}

int GameKeys::gamePlayTimes() {
    return store().getInt(kGamePlayTimes, 0);
}
void GameKeys::setGamePlayTimes(int value) {
    store().setInt(kGamePlayTimes, value);
}

bool GameKeys::isPinglunShowed() {
    return store().getBool(kPinglunShowed, false);
}
void GameKeys::setPinglunShowed(bool value) {
    store().setBool(kPinglunShowed, value);
}

bool GameKeys::haveVSUnlockShow() {
    return store().getBool(kHaveVSUnlockShow, false);
}
void GameKeys::setHaveVSUnlockShow(bool value) {
    store().setBool(kHaveVSUnlockShow, value);
}

// Starts as true, unlike the other flags without a level number, so a fresh installation counts as
// the first time until false is stored.
bool GameKeys::isFirstVsUnlock() {
    return store().getBool(kFirstVsUnlock, true);
}
void GameKeys::setFirstVsUnlock(bool value) {
    store().setBool(kFirstVsUnlock, value);
}

int GameKeys::timeFor2Ad() {
    // The fallback argument is evaluated before the call, so levelData.xml is consulted even when
    // a stored value exists. The fallback is held to 0..1000000; a stored value is returned as it
    // is.
    return store().getInt(kTimeFor2Ad, LevelData::get().globalInt(kTimeFor2Ad));
}
void GameKeys::setTimeFor2Ad(int value) {
    store().setInt(kTimeFor2Ad, value);
}

int GameKeys::adTime1() {
    // Falls back like timeFor2Ad, but the range there only keeps the value from being negative.
    return store().getInt(kAdTime1, LevelData::get().globalInt(kAdTime1));
}
void GameKeys::setAdTime1(int value) {
    store().setInt(kAdTime1, value);
}

int GameKeys::adTime3() {
    // Has no setting in levelData.xml behind it, so it is 0 until something is stored.
    return store().getInt(kAdTime3, 0);
}
void GameKeys::setAdTime3(int value) {
    store().setInt(kAdTime3, value);
}

bool GameKeys::isHaveReviewAd() {
    return store().getBool(kHaveReviewAd, false);
}
void GameKeys::setHaveReviewAd(bool value) {
    store().setBool(kHaveReviewAd, value);
}

// Level 3 uses the key levelTime3. The clock stays text here; turning it into a number is left to
// the caller.
std::string GameKeys::levelTime(int level) {
    return store().getText(levelTimeKey(level), "0");
}
void GameKeys::setLevelTime(int level, const std::string& clock) {
    store().setText(levelTimeKey(level), clock);
}

bool GameKeys::isFirst5StarLevel(int level) {
    return store().getBool(first5StarKey(level), true);
}
void GameKeys::setFirst5StarLevel(int level, bool value) {
    store().setBool(first5StarKey(level), value);
}
