#pragma once

#include <string>

// The named entries of the store beside the save slots: flags and counters, each read with its
// default when it has never been written. Level numbers are 1..18.
class GameKeys {
public:
    static constexpr const char* kXMLFileExist = "isXMLFileExist";
    static constexpr const char* kAddTimeNum = "addTimeNum";
    static constexpr const char* kHaveLookAdSuccess = "haveLookAdSuccess";
    static constexpr const char* kGamePlayTimes = "gamePlayTimes";
    static constexpr const char* kPinglunShowed = "isPinglunShowed";
    static constexpr const char* kHaveVSUnlockShow = "haveVSUnlockShow";
    static constexpr const char* kFirstVsUnlock = "isFirstVsUnlock";
    static constexpr const char* kTimeFor2Ad = "timeFor2Ad";
    static constexpr const char* kAdTime1 = "adTime1";
    static constexpr const char* kAdTime3 = "adTime3";
    static constexpr const char* kHaveReviewAd = "isHaveReviewAd";
    static std::string levelTimeKey(int level) { return "levelTime" + std::to_string(level); }
    static std::string first5StarKey(int level) { return "isFirst5StarLevel" + std::to_string(level); }

    // The save slots hold imported or first-run values.
    static bool isXMLFileExist();
    static void setXMLFileExist(bool value);
    // Extra-time grants used in the current level.
    static int addTimeNum();
    static void setAddTimeNum(int value);
    // A rewarded advertisement was watched in the current level.
    static bool haveLookAdSuccess();
    static void setHaveLookAdSuccess(bool value);
    // Level results shown so far.
    static int gamePlayTimes();
    static void setGamePlayTimes(int value);
    static bool isPinglunShowed();
    static void setPinglunShowed(bool value);
    static bool haveVSUnlockShow();
    static void setHaveVSUnlockShow(bool value);
    // Defaults to true: the two-player menu has not shown its first-unlock highlight.
    static bool isFirstVsUnlock();
    static void setFirstVsUnlock(bool value);
    // Set by the host; until then the globalData values of levelData.xml.
    static int timeFor2Ad();
    static void setTimeFor2Ad(int value);
    static int adTime1();
    static void setAdTime1(int value);
    static int adTime3();
    static void setAdTime3(int value);
    static bool isHaveReviewAd();
    static void setHaveReviewAd(bool value);
    // Host clock value when the last interstitial after the level was allowed; "0" when never.
    static std::string levelTime(int level);
    static void setLevelTime(int level, const std::string& clock);
    // Defaults to true: the results layer has not yet given the level its first-five-star treatment.
    static bool isFirst5StarLevel(int level);
    static void setFirst5StarLevel(int level, bool value);
};
