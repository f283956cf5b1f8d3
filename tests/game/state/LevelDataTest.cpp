/*
 * Checks how levelData.xml becomes level thresholds, times and global settings. LevelData prefers
 * a copy in the data folder and falls back to the packaged file if that copy is unusable; a bad
 * value gives a fixed fallback or a limit. DataModel::getLevelParams() builds on this and applies
 * the target base to the scores. A fault is reported once, however many lookups meet it, so tests
 * that count warnings over several files call forget() and clear problems between them.
 */
#include "StateFixture.h"

#include "state/LevelData.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>

using LevelFileTest = StateTest;

TEST_F(LevelFileTest, ThresholdsAreScaledByTheTargetBaseAndTimeNeverIs) {
    struct Case {
        const char* targetBase;
        const char* star1;
        const char* target;
        const char* time;
        int star1Expected, targetExpected, timeExpected;
    };
    // Products are cut to whole numbers, not rounded: 7 * 1.5 = 10.5 gives 10, and 15 * 0.5 = 7.5
    // gives 7.
    const Case cases[] = {
        {"1.5", "7", "14", "30", 10, 21, 30},
        {"2", "7", "14", "30", 14, 28, 30},
        {"0.5", "7", "15", "45", 3, 7, 45},
        {"1.0", "1500", "12000", "30", 1500, 12000, 30},
    };
    for (const Case& c : cases) {
        std::string globals =
            std::string("<globalData><targetBase>") + c.targetBase + "</targetBase></globalData>";
        writeResource(levelXml(globals, level(3, c.star1, c.target, c.time)));
        // The target base is a property of the model, so the model is made anew after the file has
        // changed.
        DataModel::reset();
        LevelParams p = DataModel::getInstance()->getLevelParams(3);
        EXPECT_EQ(p.stars[0], c.star1Expected) << c.targetBase;
        EXPECT_EQ(p.stars[1], int(20 * DataModel::getInstance()->getTargetBase())) << c.targetBase;
        EXPECT_EQ(p.target, c.targetExpected) << c.targetBase;
        EXPECT_EQ(p.time, c.timeExpected) << c.targetBase;
    }
}

TEST_F(LevelFileTest, AWritableCopyWinsFromTheLookupAfterItIsPlaced) {
    LevelData& file = LevelData::get();
    EXPECT_EQ(file.globalInt("addTimeNumMax"), 3);
    writeWritableCopy(levelXml("<globalData><addTimeNumMax>5</addTimeNumMax></globalData>", ""));
    // There is no forget() in between: the same LevelData object has to notice that the copy has
    // appeared and, further down, that it is gone again.
    EXPECT_EQ(file.globalInt("addTimeNumMax"), 5);
    EXPECT_TRUE(DataModel::isFileExist("levelData.xml"));
    std::filesystem::remove(root / "data" / "levelData.xml");
    EXPECT_EQ(file.globalInt("addTimeNumMax"), 3);
    EXPECT_EQ(file.globalText("versionCode"), "tt1");
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// A writable copy that is a pipe, a device or too large is refused once; the packaged file plays.
TEST_F(LevelFileTest, AWritableCopyThatIsNotASmallFileIsRefusedOnceNotReadPerLookup) {
    const std::filesystem::path copy = root / "data" / "levelData.xml";
    std::vector<std::function<void()>> makers = {
        [&] { ASSERT_EQ(mkfifo(copy.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink("/dev/zero", copy); },
        [&] {
            // The file begins with valid XML that says 5, so the 3 expected below shows that its
            // content was not used.
            writeWritableCopy(levelXml("<globalData><addTimeNumMax>5</addTimeNumMax></globalData>", ""));
            std::filesystem::resize_file(copy, 1u << 30); // a gigabyte, mostly holes
        },
    };
    for (auto& make : makers) {
        // The old entry goes first, because mkfifo() and create_symlink() fail on a name that
        // exists. Removing a symbolic link leaves its target alone.
        std::filesystem::remove(copy);
        LevelData::get().forget();
        make();
        problems.clear();
        for (int lookup = 0; lookup < 50; ++lookup) {
            EXPECT_EQ(LevelData::get().globalInt("addTimeNumMax"), 3);
            EXPECT_EQ(LevelData::get().level(3, 1.0f).time, 30);
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("levelData.xml"), std::string::npos) << problems[0];
    }
    std::filesystem::remove(copy);
}

// Each fault gives its safe value and one log line, however often it is looked up.
TEST_F(LevelFileTest, BadDataGivesASafeValueAndOneLogLine) {
    using Lookup = std::function<double()>;
    // Lookups are wrapped in functions so that they run only after the case's file is in place.
    // Returning double lets one table hold whole numbers and the factor.
    auto global = [](const char* key) -> Lookup { return [=] { return LevelData::get().globalInt(key); }; };
    auto base = []() -> Lookup { return [] { return LevelData::get().targetBase(); }; };
    auto star1 = []() -> Lookup { return [] { return LevelData::get().level(3, 1.0f).stars[0]; }; };
    auto target = []() -> Lookup { return [] { return LevelData::get().level(3, 1.0f).target; }; };
    auto time = []() -> Lookup { return [] { return LevelData::get().level(3, 1.0f).time; }; };
    auto withGlobal = [](const std::string& child) {
        return levelXml("<globalData>" + child + "</globalData>", "");
    };
    auto withLevel = [](const std::string& star1, const std::string& tgt, const std::string& t) {
        return levelXml(kGlobals, level(3, star1, tgt, t));
    };
    // The 15 characters are the opening tag (6), a two-digit time (2) and the closing tag (7); a
    // time of another length would leave broken XML behind.
    auto withoutTime = [](std::string xml) { return xml.erase(xml.find("<time>"), 15); };
    struct Case {
        const char* what;
        std::string xml;
        Lookup lookup;
        double expected;
    };
    // A lookup may meet only one fault here, since a second would add a second line. Scores, times
    // and targetStarNum fall back to 1, addTimeNumMax to 0 and the factor to 1.0, while a star,
    // time or targetStarNum that is too large is cut to its limit. 1e99 is beyond float, so it
    // counts as no usable factor rather than as a large one.
    const Case cases[] = {
        {"no globalData", levelXml("", level(3, "7", "14", "30")), global("targetStarNum"), 1},
        {"no globalData, factor", levelXml("", ""), base(), 1.0},
        {"no globalData child", withGlobal("<targetBase>1</targetBase>"), global("addTimeNumMax"), 0},
        {"no level", levelXml(kGlobals, level(4, "7", "14", "30")), target(), 1},
        {"no level child", levelXml(kGlobals, withoutTime(level(3, "7", "14", "30"))), time(), 1},
        {"target 0", withLevel("7", "0", "30"), target(), 1},
        {"negative target", withLevel("7", "-20", "30"), target(), 1},
        {"text for a star", withLevel("seven", "14", "30"), star1(), 1},
        {"trailing text", withLevel("7 stars", "14", "30"), star1(), 7},
        {"huge star", withLevel("99999999999", "14", "30"), star1(), kMaxLevelScore},
        {"text for time", withLevel("7", "14", "half a minute"), time(), 1},
        {"negative time", withLevel("7", "14", "-30"), time(), 1},
        {"huge time", withLevel("7", "14", "86400"), time(), kMaxLevelTime},
        {"text for the factor", withGlobal("<targetBase>big</targetBase>"), base(), 1.0},
        {"negative factor", withGlobal("<targetBase>-2</targetBase>"), base(), 1.0},
        {"infinite factor", withGlobal("<targetBase>1e99</targetBase>"), base(), 1.0},
        {"too many stars to unlock", withGlobal("<targetStarNum>9</targetStarNum>"), global("targetStarNum"),
         5},
        {"negative grants", withGlobal("<addTimeNumMax>-1</addTimeNumMax>"), global("addTimeNumMax"), 0},
        {"not XML", "<levelData><globalData>", global("addTimeNumMax"), 0},
        {"empty file", "", base(), 1.0},
    };
    for (const Case& c : cases) {
        writeResource(c.xml);
        LevelData::get().forget();
        problems.clear();
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(c.lookup(), c.expected) << c.what;
        EXPECT_EQ(problems.size(), 1u) << c.what << (problems.empty() ? "" : ": " + problems.front());
    }
}

TEST_F(LevelFileTest, MissingOrBrokenFilesNeverStopTheGame) {
    // A broken writable copy falls back to the packaged file.
    writeWritableCopy("not xml at all");
    EXPECT_EQ(LevelData::get().globalInt("targetStarNum"), 2);
    EXPECT_EQ(LevelData::get().level(3, 1.0f).time, 30);
    EXPECT_EQ(problems.size(), 1u);

    // No file anywhere: the model still comes up with safe values.
    std::filesystem::remove(root / "data" / "levelData.xml");
    std::filesystem::remove(root / "res" / "levelData.xml");
    problems.clear();
    DataModel* model = start();
    EXPECT_FLOAT_EQ(model->getTargetBase(), 1.0f);
    EXPECT_EQ(model->getTargetStarNum(), 1);
    EXPECT_EQ(model->getLevelParams(1).target, 1);
    EXPECT_EQ(model->getUnboxlocknum(), 1) << "the save is not touched";
    // One line covers the missing file, although the factor, the star number and level 1 were all
    // looked up.
    EXPECT_EQ(problems.size(), 1u);

    // A level number outside 1..18 is a caller's fault, reported once.
    writeResource(levelXml(kGlobals, level(3, "7", "14", "30")));
    LevelData::get().forget();
    problems.clear();
    // 1 is also what a level missing from the file gives, so the caller gets usable numbers either
    // way.
    EXPECT_EQ(model->getLevelParams(19).time, 1);
    EXPECT_EQ(model->getLevelParams(19).stars[4], 1);
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(LevelFileTest, ThePackagedFileReadsCleanly) {
    // This has to come before the model is made, because the model takes its target base from this
    // folder. TearDown() puts the former folder back.
    stage::Files::get().setResourceDir(TEST_ASSETS_DIR);
    DataModel* model = DataModel::getInstance();
    // The results are dropped on purpose: a missing or bad key would log a warning, and the check
    // for empty problems at the end is what catches it.
    for (const char* key : {"unlockVS2CrownNum", "pinglunTimes", "timeFor2Ad", "adTime1"})
        model->getIntegerByKey(key);
    EXPECT_FALSE(model->getStringByKey("versionCode").empty());
    for (int n = 1; n <= 18; ++n) {
        LevelParams p = model->getLevelParams(n);
        // Equal neighbours pass; a threshold lower than the one before it does not.
        EXPECT_TRUE(std::is_sorted(p.stars.begin(), p.stars.end())) << n;
        EXPECT_GE(p.target, p.stars[4]) << n;
        // 1 is the fallback for a missing or bad time, so a greater value shows that the file
        // supplied it.
        EXPECT_GT(p.time, 1) << n;
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
}
