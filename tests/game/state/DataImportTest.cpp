/*
 * Runs the first start of the game against data files in an import folder and checks what reaches
 * the save slots, the model and the log. A test writes Base64 slot files and any earlier progress,
 * then calls start(), which decides the import and loads the model from the slots. The
 * kXMLFileExist key marks the import as done, so a test that loops over files removes it and
 * resets the model before each round.
 */
#include "StateFixture.h"

#include "state/GameKeys.h"
#include "state/SaveSlots.h"

#include <sys/stat.h>

using ImportTest = StateTest;

TEST_F(ImportTest, OnlyTheOldFileGivesSlotsUpTo65AndClearsTheCrowns) {
    // Base 100 gives slot 0 the value 100 % 6 = 4 and slot 18 the value 10 + 100 % 9 = 11.
    writeImport(DataImport::kOldFile, dataFile(allSlots(100)));
    store().setText("MyGame70", "1"); // a crown from before, unknown to the old file
    DataModel* model = start();
    for (int slot = 0; slot < 66; ++slot)
        EXPECT_EQ(slotText(slot), std::to_string(sample(100, slot))) << slot;
    for (int slot = 66; slot <= 84; ++slot)
        EXPECT_EQ(slotText(slot), "0") << slot;
    EXPECT_EQ(model->getLevelstar1(), 4);
    EXPECT_EQ(model->getUnboxlocknum(), 11);
    EXPECT_EQ(model->getLocknum(), 11);
    EXPECT_EQ(model->getCrownNum5(), 0);
    EXPECT_TRUE(GameKeys::isXMLFileExist());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ImportTest, TheUpdateFileComesSecondWinsAndKeepsTheCrowns) {
    // Base 200 gives 2 in slot 0 and 12 in slot 18, where the old file has 4 and 11, so the values
    // show which file won.
    std::map<int, std::string> update = allSlots(200);
    update.erase(19); // only in the old file
    writeImport(DataImport::kOldFile, dataFile(allSlots(100)));
    writeImport(DataImport::kUpdateFile, dataFile(update));
    store().setText("MyGame70", "1");
    DataModel* model = start();
    EXPECT_EQ(slotText(0), "2");
    // 119 is 100 + 19: a slot missing from the update file keeps the old file's value instead of
    // the first-run 3.
    EXPECT_EQ(slotText(19), "119");
    EXPECT_EQ(slotText(65), "265");
    EXPECT_EQ(slotText(70), "1") << "crowns are kept";
    EXPECT_EQ(slotText(84), "0") << "a crown slot with no value gets its first-run value";
    EXPECT_EQ(model->getUnboxlocknum(), 12);
    EXPECT_EQ(model->getCrownNum5(), 1);
    EXPECT_EQ(problems.size(), 1u) << "the update file lacks slot 19";
}

TEST_F(ImportTest, TheBase64OfTwelveUnderMyGame18StoresTwelveInSlot18) {
    ASSERT_EQ(base64("12"), "MTI=");
    writeImport(DataImport::kUpdateFile, dataFile({{18, "MTI="}}));
    DataModel* model = start();
    EXPECT_EQ(slotText(18), "12");
    EXPECT_EQ(model->getUnboxlocknum(), 12);
    EXPECT_EQ(model->getPropNum(), 3) << "slots the file does not give start as on a fresh installation";
}

TEST_F(ImportTest, Base64DecodesGroupsAndStopsWhereTheAlphabetEnds) {
    const std::pair<const char*, const char*> cases[] = {
        {"MTI=", "12"}, {"MTIz", "123"}, {"MTIzNA==", "1234"}, {"MTI", "12"}, {"M", ""},
        {"MT!I", "1"},  {"", ""},        {"MA==MQ==", "0"},
    };
    for (const auto& [encoded, decoded] : cases)
        EXPECT_EQ(DataImport::kobuParseData(encoded), decoded) << encoded;

    // decodeSlot() gives no value rather than a partial one. It accepts surrounding white space
    // and absent padding, but not surplus padding, a stray character or decoded text other than
    // digits: MWE= is "1a" and LTM= is "-3". The last entry is eleven nines, too large for an int.
    const std::pair<const char*, std::optional<int>> slots[] = {
        {"MTI=", 12},
        {" \n MTI=\n ", 12},
        {"MTI", 12},
        {"MA==", 0},
        {"M!I=", std::nullopt},
        {"MTI==", std::nullopt},
        {"M", std::nullopt},
        {"MWE=", std::nullopt},
        {"LTM=", std::nullopt},
        {"", std::nullopt},
        {"OTk5OTk5OTk5OTk=", std::nullopt},
    };
    for (const auto& [encoded, value] : slots)
        EXPECT_EQ(DataImport::decodeSlot(encoded), value) << '"' << encoded << '"';
}

// Whatever is wrong with a data file, what is stored survives and one line says what happened.
TEST_F(ImportTest, BadDataFilesLoseNothing) {
    // Slot 20 is the total of course 1, so it repeats the 4 of slot 0; a differing total would be
    // repaired with a log line of its own and upset the warning counts.
    std::string good = "<MyGame0>" + base64("4") + "</MyGame0><MyGame20>" + base64("4") + "</MyGame20>";
    struct Case {
        const char* what;
        std::optional<std::string> file; // nothing: no file at all
        int warnings;
        std::string slot0; // what slot 0 holds afterwards
    };
    // A file that does not parse is dropped whole: the truncated one has a complete slot 0 of 4,
    // yet slot 0 ends at the first-run 0. In a file that parses, a bad slot costs only itself, so
    // slot 0 becomes 4 and slot 18 keeps its 7.
    const Case cases[] = {
        {"missing", std::nullopt, 0, "0"},
        {"empty", "", 1, "0"},
        {"not XML", "MyGame18=MTI=", 1, "0"},
        {"truncated", "<map>" + good + "<MyGame18>MT", 1, "0"},
        {"no slots", "<map><other>MTI=</other></map>", 1, "0"},
        {"broken Base64", "<map>" + good + "<MyGame18>M!I=</MyGame18></map>", 1, "4"},
        {"not digits", "<map>" + good + "<MyGame18>" + base64("1a") + "</MyGame18></map>", 1, "4"},
        {"negative", "<map>" + good + "<MyGame18>" + base64("-3") + "</MyGame18></map>", 1, "4"},
        {"empty slot", "<map>" + good + "<MyGame18></MyGame18></map>", 1, "4"},
    };
    for (const Case& c : cases) {
        DataModel::reset();
        store().remove(GameKeys::kXMLFileExist);
        for (int slot = 0; slot <= 84; ++slot)
            store().remove(slotKey(slot));
        store().setText("MyGame18", "7"); // progress stored before the import ran
        std::filesystem::remove(root / "import" / DataImport::kOldFile);
        if (c.file) writeImport(DataImport::kOldFile, *c.file);
        problems.clear();

        DataModel* model = start();
        EXPECT_EQ(model->getUnboxlocknum(), 7) << c.what;
        EXPECT_EQ(slotText(0), c.slot0) << c.what;
        EXPECT_EQ(model->getPropNum(), 3) << c.what;
        EXPECT_TRUE(GameKeys::isXMLFileExist()) << c.what;
        EXPECT_EQ(int(problems.size()), c.warnings)
            << c.what << (problems.empty() ? "" : ": " + problems.front());
    }
}

TEST_F(ImportTest, AnUnusableUpdateFileLeavesTheOldFileInCharge) {
    // The first text is not well-formed XML; the second is, but has no slot that decodes. Both
    // count as no update file, which also decides the crowns: a usable update file would have kept
    // slot 70.
    for (const char* update : {"<map><MyGame0>", "<map><MyGame0>!!</MyGame0></map>"}) {
        DataModel::reset();
        store().remove(GameKeys::kXMLFileExist);
        writeImport(DataImport::kOldFile, dataFile(allSlots(100)));
        writeImport(DataImport::kUpdateFile, update);
        store().setText("MyGame70", "1");
        problems.clear();
        start();
        EXPECT_EQ(slotText(0), "4") << update;
        EXPECT_EQ(slotText(70), "0") << "as with the old file alone: " << update;
        EXPECT_EQ(problems.size(), 1u) << update;
    }
}

TEST_F(ImportTest, TheHostFolderIsOnlyEverAPathToJoin) {
    // Quotes, semicolons and spaces are part of a name, not commands.
    std::filesystem::path odd = root / "it's; echo $HOME \"x\"";
    std::filesystem::create_directories(odd);
    write(odd / DataImport::kUpdateFile, dataFile({{18, "MTI="}}));
    DataImport::setResourceDirectory(odd.string());
    EXPECT_TRUE(DataImport::isFileExist(DataImport::kUpdateFile));
    EXPECT_EQ(start()->getUnboxlocknum(), 12);

    // No folder reported: nothing is looked up, not even under the root folder.
    DataImport::setResourceDirectory("");
    EXPECT_FALSE(DataImport::isFileExist(DataImport::kUpdateFile));
    EXPECT_FALSE(DataImport::isFileExist(""));
    // The update file does exist in the folder named before the NUL. A C string would end there
    // and find it, so the whole name has to be refused.
    std::string withNul = odd.string() + std::string(1, '\0') + "/elsewhere";
    DataImport::setResourceDirectory(withNul);
    EXPECT_FALSE(DataImport::isFileExist(DataImport::kUpdateFile));
}

TEST_F(ImportTest, ImportedValuesAreHeldToWhatTheirSlotsCanHold) {
    std::map<int, std::string> file = allSlots(100);
    file[0] = base64("2147483647");
    file[18] = base64("40");
    file[20] = base64("999");
    writeImport(DataImport::kUpdateFile, dataFile(file));
    DataModel* model = start();
    EXPECT_EQ(slotText(0), "5");
    EXPECT_EQ(slotText(18), "19");
    EXPECT_EQ(model->getLevelstar1(), 5);
    // Slots 1 to 5 hold 5, 0, 1, 2 and 3, so with slot 0 cut to 5 the total is 16, and the 999
    // from the file is not kept.
    EXPECT_EQ(model->getAllstarnum1(),
              5 + (sample(100, 1) + sample(100, 2) + sample(100, 3) + sample(100, 4) + sample(100, 5)))
        << "the course total follows its levels";
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("slots 0, 18, 20"), std::string::npos) << problems[0];
}

// A pipe with no writer or a link to an endless device never holds up the start.
TEST_F(ImportTest, AnImportFileThatIsNotASmallRegularFileIsSkippedWithALogLine) {
    const std::filesystem::path old = root / "import" / DataImport::kOldFile;
    const std::filesystem::path update = root / "import" / DataImport::kUpdateFile;
    // Opening a pipe for reading normally waits for a writer, and reading /dev/zero never reaches
    // an end, so a plain open and read would hang this test rather than fail it.
    ASSERT_EQ(mkfifo(old.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", update);
    DataModel* model = start();
    EXPECT_EQ(model->getPropNum(), 3) << "first-run values";
    EXPECT_EQ(problems.size(), 2u);
    for (const std::string& line : problems)
        EXPECT_NE(line.find("not a readable regular file"), std::string::npos) << line;
}
