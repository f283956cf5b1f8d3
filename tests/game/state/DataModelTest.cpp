/*
 * Checks how the numbered save slots and the named keys become the values the game reads. Slots
 * hold decimal text in the store; DataModel::getInstance() loads them, holds them to their ranges,
 * repairs course totals and logs what it had to change. Setters alter only memory, so a change
 * that should outlast a restart also has to be saved with saveDataByKeyValue(). Tests that need
 * first-run values call start(), while those about loading fill the store before the model is
 * made.
 */
#include "StateFixture.h"

#include "state/GameKeys.h"
#include "state/SaveSlots.h"

#include <climits>
#include <functional>

using ModelTest = StateTest;

TEST_F(ModelTest, AFreshInstallationStartsWithTheFirstRunValues) {
    DataModel* model = start();
    EXPECT_EQ(model->getUnboxlocknum(), 1);
    EXPECT_EQ(model->getLocknum(), 1);
    EXPECT_EQ(model->getPropNum(), 3);
    EXPECT_EQ(model->getMusicing_off(), 1);
    EXPECT_EQ(model->getSounding_off(), 1);
    EXPECT_EQ(model->getPromptbool(), 1);
    EXPECT_EQ(model->getPromptbooll(), 1);
    for (int n = 1; n <= 18; ++n) {
        EXPECT_EQ(model->getUnlockTrue(n), 1) << n;
        EXPECT_EQ(model->getLevelstar(n), 0) << n;
        EXPECT_EQ(model->getCrownNum(n), 0) << n;
    }
    EXPECT_EQ(model->getTimeover(), 1);
    EXPECT_TRUE(model->getMenucaidan());
    // This value and the two below come from globalData in the fixture's levelData.xml, not from
    // slots.
    EXPECT_EQ(model->getAddTimeNumMax(), 3);
    EXPECT_FLOAT_EQ(model->getTargetBase(), 1.5f);
    EXPECT_EQ(model->getTargetStarNum(), 2);

    // Every slot in use is written, the unused 46 and 65 are not.
    for (int slot = 0; slot <= 84; ++slot)
        EXPECT_EQ(store().has(slotKey(slot)), slot != 46 && slot != 65) << slot;
    EXPECT_TRUE(GameKeys::isXMLFileExist());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ModelTest, ASecondStartWritesNothing) {
    DataModel* model = start();
    model->setUnboxlocknum(5);
    saveDataByKeyValue(18, 5);
    // The first run puts 3 into slot 19, so a 0 that is still there after the restart shows that
    // first-run values are not filled in again.
    saveDataByKeyValue(19, 0);
    auto before = store().all();
    // Data files that turn up later are not taken over either.
    writeImport(DataImport::kOldFile, dataFile(allSlots(100)));
    writeImport(DataImport::kUpdateFile, dataFile(allSlots(200)));

    model = restart();
    EXPECT_EQ(store().all(), before);
    EXPECT_EQ(model->getUnboxlocknum(), 5);
    EXPECT_EQ(model->getLocknum(), 5);
    EXPECT_EQ(model->getPropNum(), 0);
}

TEST_F(ModelTest, AModelMadeBeforeTheImportStillGetsItsValuesInTheFirstRun) {
    // A host callback that comes before the main menu is built makes the model on an empty store.
    DataModel::getInstance()->setIsLookAddSuccess(true);
    EXPECT_EQ(DataModel::getInstance()->getUnboxlocknum(), 0);

    // start() does not reset the model, so the first-run values have to reach one that has already
    // loaded an empty store. Otherwise the game would go on with the 0 read above.
    DataModel* model = start();
    EXPECT_EQ(model->getUnboxlocknum(), 1);
    EXPECT_EQ(model->getLocknum(), 1);
    EXPECT_EQ(model->getPropNum(), 3);
    EXPECT_EQ(model->getUnlockTrue6(), 1);
    EXPECT_TRUE(model->getIsLookAddSuccess()) << "what the host reported is kept";
}

TEST_F(ModelTest, SlotsReadAsTheirLeadingDecimalNumber) {
    struct Case {
        const char* stored;
        int expected;
    };
    // Reading skips leading blanks and stops at the first character that is not part of the
    // number; text without a number gives 0. A value beyond int is held at INT_MAX instead of
    // wrapping.
    const Case cases[] = {
        {"3", 3}, {"", 0}, {"x", 0}, {" 4", 4}, {"12abc", 12}, {"-2", -2}, {"99999999999", INT_MAX}};
    for (const Case& c : cases) {
        store().setText("MyGame45", c.stored); // a slot that takes any number
        // Slots are read when the model is made, so each case needs a new one.
        DataModel::reset();
        EXPECT_EQ(DataModel::getInstance()->getProppropmpt(), c.expected) << '"' << c.stored << '"';
    }
    store().remove("MyGame45");
    store().setInt("MyGame18", 4); // not text: not a slot value
    DataModel::reset();
    EXPECT_EQ(DataModel::getInstance()->getProppropmpt(), 0);
    // An absent slot stays 0 without a warning, although the range of slot 18 begins at 1. A
    // stored "0" is raised to 1 and logged, as the next test shows.
    EXPECT_EQ(DataModel::getInstance()->getUnboxlocknum(), 0) << "an empty store gives 0 everywhere";
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// Whatever a file holds, the sums of the menus and the results cannot overflow.
TEST_F(ModelTest, StoredValuesAreHeldToTheirRangesWithALogLine) {
    struct Case {
        int slot;
        const char* stored;
        std::function<int(DataModel*)> read;
        int expected;
    };
    // Values outside a range go to its nearest end: 0 to 5 for stars, 1 to 19 for slot 18, 0 or 1
    // for a crown and at most 18 for their total. For slots 19 and 30 only the lower end is
    // tested.
    const Case cases[] = {
        {7, "2147483647", [](DataModel* m) { return m->getLevelstar8(); }, 5},
        {7, "-2", [](DataModel* m) { return m->getLevelstar8(); }, 0},
        {18, "0", [](DataModel* m) { return m->getUnboxlocknum(); }, 1},
        {18, "99", [](DataModel* m) { return m->getUnboxlocknum(); }, 19},
        {19, "-3", [](DataModel* m) { return m->getPropNum(); }, 0},
        {30, "-1", [](DataModel* m) { return m->getHistoryNum4(); }, 0},
        {70, "7", [](DataModel* m) { return m->getCrownNum5(); }, 1},
        {84, "2147483647", [](DataModel* m) { return m->getCrownNumAll(); }, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        store().setText(slotKey(c.slot), c.stored);
        problems.clear();
        DataModel::reset();
        DataModel* model = DataModel::getInstance();
        EXPECT_EQ(c.read(model), c.expected);
        // The number of lines is left open, because a star slot that disagrees with its course
        // total can add a repair line. The range line has to come first.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find("slot " + std::to_string(c.slot) + " holds"), std::string::npos)
            << problems[0];
        store().remove(slotKey(c.slot));
    }
}

TEST_F(ModelTest, CourseTotalsThatDisagreeWithTheirLevelsAreRepairedOnceAndLogged) {
    // An older version was killed between writing level 8's stars and course 2's total.
    for (auto [slot, value] : {std::pair{0, 3}, {1, 5}, {7, 4}, {20, 8}, {21, 0}, {22, 0}})
        saveDataByKeyValue(slot, value);
    DataModel* model = DataModel::getInstance();
    EXPECT_EQ(model->getAllstarnum1(), 8);
    EXPECT_EQ(model->getAllstarnum2(), 4);
    // The repair goes back into the store and is not just held in memory, which is why the restart
    // below has nothing left to log.
    EXPECT_EQ(slotText(21), "4");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("course 2 total 0"), std::string::npos) << problems[0];
    problems.clear();
    restart();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ModelTest, EverySlotLoadsIntoItsPropertyAndTheDumpNamesThemAll) {
    // The samples of slots 23 to 65 all differ, so a property wired to the wrong one of them shows
    // up. Slots 46 and 65 are filled too, but no property checked here reads them.
    for (int slot = 0; slot <= 84; ++slot)
        saveDataByKeyValue(slot, sample(1000, slot));
    nlohmann::json dump = DataModel::getInstance()->dump();

    auto expectSlot = [&](const std::string& property, int slot) {
        EXPECT_EQ(dump.value(property, -1), sample(1000, slot)) << property;
    };
    // Slots count from 0 and levels from 1: level 1 has its stars in slot 0, HistoryNum in 27,
    // UnlockTrue in 47 and its crown in 66.
    for (int n = 1; n <= 18; ++n) {
        std::string i = std::to_string(n);
        expectSlot("Levelstar" + i, n - 1);
        expectSlot("HistoryNum" + i, 26 + n);
        expectSlot("UnlockTrue" + i, 46 + n);
        expectSlot("CrownNum" + i, 65 + n);
    }
    for (int k = 1; k <= 3; ++k)
        expectSlot("Allstarnum" + std::to_string(k), 19 + k);
    const std::pair<const char*, int> singles[] = {
        {"Unboxlocknum", 18}, {"Locknum", 18},      {"PropNum", 19},
        {"Musicing_off", 23}, {"Sounding_off", 24}, {"Promptbool", 25},
        {"Promptbooll", 26},  {"Proppropmpt", 45},  {"CrownNumAll", 84},
    };
    for (const auto& [property, slot] : singles)
        expectSlot(property, slot);

    const std::pair<const char*, nlohmann::json> notSlots[] = {
        {"GameNum", 0},      {"LiaochengNum", 0},  {"Gamenode", nullptr}, {"Gamelevel", 0},
        {"Timeover", 1},     {"Menucaidan", true}, {"AddTimeNumMax", 3},  {"IsLookAddSuccess", false},
        {"TargetBase", 1.5}, {"TargetStarNum", 2}, {"CurrentTime", 0},
    };
    for (const auto& [property, value] : notSlots)
        EXPECT_EQ(dump[property], value) << property;
    // Four numbered groups of 18, 3 totals, 9 single slots and 11 values without a slot make 95. A
    // property added to the dump fails here until this test accounts for it.
    EXPECT_EQ(dump.size(), 4 * 18 + 3 + 9 + 11u) << dump.dump();

    // The named accessors reach the same fields as the numbered ones.
    DataModel* model = DataModel::getInstance();
    EXPECT_EQ(model->getLevelstar3(), model->getLevelstar(3));
    EXPECT_EQ(model->getHistoryNum18(), 1044);
    EXPECT_EQ(model->getCrownNum2(), sample(1000, 67));
    model->setUnlockTrue6(0);
    EXPECT_EQ(model->getUnlockTrue(6), 0);
    EXPECT_EQ(loadDataByKey(52), 1052) << "a setter never writes its slot";
}

TEST_F(ModelTest, SaveDataByKeyValueStoresDecimalTextUnderTheSlotKey) {
    struct Writer {
        const char* name;
        std::function<void(int, int)> write;
    };
    SlotWriter screen;
    const Writer writers[] = {
        {"free function", [](int s, int v) { saveDataByKeyValue(s, v); }},
        {"shared", [](int s, int v) { SharesaveDataByKeyValue(s, v); }},
        {"screen member", [&](int s, int v) { screen.saveDataByKeyValue(s, v); }},
        {"model", [](int s, int v) { DataModel::getInstance()->saveDataByKeyValue(s, v); }},
    };
    for (const Writer& w : writers) {
        // Removed before each round, so that a writer that does nothing cannot pass on the entry
        // left by the one before it.
        store().remove("MyGame18");
        w.write(18, 12);
        auto entries = store().all();
        ASSERT_TRUE(entries.count("MyGame18")) << w.name;
        // The type is compared too: the entry must be the text "12", since an int stored under a
        // slot key does not count as a slot value.
        EXPECT_EQ(entries["MyGame18"], stage::KeyValueStore::Value(std::string("12"))) << w.name;
    }
    size_t count = store().all().size();
    // Slot numbers run from 0 to 84; the neighbour on either side is dropped with a warning and
    // creates no key.
    saveDataByKeyValue(85, 1);
    saveDataByKeyValue(-1, 1);
    EXPECT_EQ(store().all().size(), count);
    EXPECT_EQ(problems.size(), 2u);
}

TEST_F(ModelTest, NamedKeysReadTheirDefaultsUntilWritten) {
    EXPECT_FALSE(GameKeys::isXMLFileExist());
    EXPECT_EQ(GameKeys::addTimeNum(), 0);
    EXPECT_FALSE(GameKeys::haveLookAdSuccess());
    EXPECT_EQ(GameKeys::gamePlayTimes(), 0);
    EXPECT_FALSE(GameKeys::isPinglunShowed());
    EXPECT_FALSE(GameKeys::haveVSUnlockShow());
    EXPECT_TRUE(GameKeys::isFirstVsUnlock());
    EXPECT_EQ(GameKeys::timeFor2Ad(), 3) << "globalData default";
    EXPECT_EQ(GameKeys::adTime1(), 1) << "globalData default";
    EXPECT_EQ(GameKeys::adTime3(), 0);
    EXPECT_FALSE(GameKeys::isHaveReviewAd());
    EXPECT_EQ(GameKeys::levelTime(4), "0");
    EXPECT_TRUE(GameKeys::isFirst5StarLevel(4));

    GameKeys::setTimeFor2Ad(12);
    GameKeys::setFirst5StarLevel(4, false);
    // 1700000000123 does not fit a 32-bit int; as text it comes back unchanged.
    GameKeys::setLevelTime(4, "1700000000123");
    EXPECT_EQ(GameKeys::timeFor2Ad(), 12);
    EXPECT_FALSE(GameKeys::isFirst5StarLevel(4));
    EXPECT_TRUE(GameKeys::isFirst5StarLevel(5));
    EXPECT_EQ(GameKeys::levelTime(4), "1700000000123");
    // The level number is part of the key, so writing level 4 leaves level 5 at its default.
    EXPECT_TRUE(store().has("isFirst5StarLevel4"));
    EXPECT_TRUE(store().has("levelTime4"));
}

TEST_F(ModelTest, TheModelHoldsTheRunningGameUntilItIsCleared) {
    stage::Node* game = stage::Node::create();
    DataModel::getInstance()->setGamenode(game);
    // Draining the pool gives up the reference left from create(), so the count of 1 below is the
    // model's own. Without the drain the node would still be alive even if the model held nothing.
    stage::AutoreleasePool::current().drain();
    ASSERT_EQ(DataModel::getInstance()->getGamenode(), game);
    EXPECT_EQ(game->referenceCount(), 1);
    EXPECT_EQ(DataModel::getInstance()->dump()["Gamenode"], "stage::Node");
    // This gives up the last reference, so game must not be used from here on; the dump is asked
    // instead.
    DataModel::getInstance()->setGamenode(nullptr);
    EXPECT_EQ(DataModel::getInstance()->dump()["Gamenode"], nullptr);
}
