/*
 * Checks KeyValueStore against real SQLite files: values that survive reopening, and what happens
 * when the file is damaged, locked, full or read-only. Each test gets its own folder and collects
 * the errors logged while it runs. What a store answers may come from memory, so tests open
 * another store on the same path to learn what reached the file. They also count files moved
 * aside, which is right for a damaged file and wrong for a locked, full or read-only one.
 */
#include "stage/base/Log.h"
#include "stage/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace stage;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array, as mkdtemp writes the real name over the X's.
        char pattern[] = "/tmp/storetest-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/store.db";
        previous = setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this, so it must be gone before the fixture is.
        setLogSink(previous);
        fs::remove_all(dir);
    }
    std::vector<fs::path> filesAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    std::string dir, path;
    std::vector<std::string> errors;
    LogSink previous;
};

} // namespace

TEST_F(StoreTest, TypedValuesRoundTripAndSurviveReopening) {
    {
        // The scope closes the first store, so the values read below come from the file.
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("count", -42);
        store.setBool("flag", true);
        store.setText("MyGame18", "12");
        // Quotes and SQL in a value must come back as text; a statement built by joining strings
        // would break here.
        store.setText("quote", "it's \"quoted\"; DROP TABLE entries; --");
        store.setInt("count", 7); // overwriting keeps one entry
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("count"), 7);
    EXPECT_TRUE(store.getBool("flag"));
    EXPECT_EQ(store.getText("MyGame18"), "12");
    EXPECT_EQ(store.getText("quote"), "it's \"quoted\"; DROP TABLE entries; --");
    EXPECT_EQ(store.all().size(), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, MissingKeysAndOtherTypesReadAsTheCallersDefault) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    store.setText("text", "5");
    EXPECT_EQ(store.getInt("absent", 3), 3);
    EXPECT_EQ(store.getBool("absent", true), true);
    EXPECT_EQ(store.getText("absent", "x"), "x");
    // The stored type decides, with no conversion: otherwise "5" would read as 5 here.
    EXPECT_EQ(store.getInt("text", 9), 9) << "a text entry is not an int";
    EXPECT_FALSE(store.has("absent"));
    store.remove("text");
    EXPECT_FALSE(store.has("text"));
}

TEST_F(StoreTest, EverySetIsOnDiskBeforeItReturns) {
    KeyValueStore writer;
    ASSERT_TRUE(writer.open(path));
    writer.setInt("slot", 1);
    // A second connection, as a process started after a crash would open it, sees the value.
    KeyValueStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("slot"), 1);
    // The reader has already read 1; a value it remembered from then would fail the next check.
    writer.setInt("slot", 2);
    EXPECT_EQ(reader.getInt("slot"), 2);
}

TEST_F(StoreTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshOneStarted) {
    const std::string junk = "this is not a database, but somebody's data all the same\n";
    // The unnamed stream closes at the end of the statement, so the junk is in the file before the
    // store opens.
    std::ofstream(path) << junk;
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_EQ(errors.size(), 1u) << "the move is reported once";
    EXPECT_NE(errors[0].find("moved aside"), std::string::npos);
    auto aside = filesAside();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0]);
    // The inner parentheses keep this from being read as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, junk) << "the old file is kept as it was";
    store.setInt("fresh", 1);
    EXPECT_EQ(store.getInt("fresh"), 1);
}

TEST_F(StoreTest, AStoreNeverOpenedKeepsWritesForThisRunAndSaysSoOnce) {
    KeyValueStore store;
    store.setInt("x", 1);
    store.setInt("y", 2);
    EXPECT_EQ(store.getInt("x", 5), 1);
    EXPECT_EQ(store.saving(), KeyValueStore::Saving::Off);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(StoreTest, ATableOfAnotherShapeIsReportedAndMovedAsideLikeACorruptFile) {
    for (const char* table : {"CREATE TABLE entries (key TEXT, value TEXT)",
                              "CREATE TABLE entries (key TEXT, type TEXT, value TEXT)", // no unique key
                              "CREATE VIEW entries AS SELECT 1 AS key, 2 AS type, 3 AS value"}) {
        SCOPED_TRACE(table);
        // Each pass starts with an empty folder, or the file moved aside by the pass before would
        // be counted again.
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        errors.clear();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, table, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        KeyValueStore store;
        EXPECT_TRUE(store.open(path));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("moved aside"), std::string::npos);
        EXPECT_EQ(filesAside().size(), 1u);
        store.setInt("fresh", 1);
        // Nothing pending means the write went into the new file, so its table has a shape the
        // store can use.
        EXPECT_EQ(store.pendingWrites(), 0u);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(StoreTest, AStoreLockedByAnotherProcessIsKeptAndTheGameRunsOnWithoutSaving) {
    {
        KeyValueStore first;
        ASSERT_TRUE(first.open(path));
        first.setInt("stars", 4);
    }
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // The exclusive transaction shuts out readers as well as writers. In this locking mode SQLite
    // holds its lock past the COMMIT, so the file is free only once this connection is closed.
    sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    KeyValueStore store;
    // Set before open, because open is where the store meets the lock.
    store.setBusyWait(50);
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.saving(), KeyValueStore::Saving::Off);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("locked"), std::string::npos);
    store.setInt("stars", 5);
    EXPECT_EQ(store.getInt("stars"), 5) << "the run goes on with what it set";
    EXPECT_EQ(errors.size(), 1u) << "said once";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(filesAside().empty());
    KeyValueStore later;
    ASSERT_TRUE(later.open(path));
    EXPECT_EQ(later.getInt("stars"), 4) << "the file kept its progress";
}

TEST_F(StoreTest, AFullDiskKeepsTheStoreAndTheWriteWhichReachesTheFileLater) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("stars", 3);
    store.setPageLimit(1); // held at the pages the file has now
    // 20000 bytes need about five of SQLite's default 4096-byte pages, more than the held file can
    // give.
    store.setText("big", std::string(20000, 'x'));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("big"), std::string::npos);
    EXPECT_EQ(store.pendingWrites(), 1u);
    EXPECT_EQ(store.getText("big").size(), 20000u) << "the run still sees it";
    KeyValueStore other;
    ASSERT_TRUE(other.open(path));
    EXPECT_FALSE(other.has("big"));
    EXPECT_EQ(other.getInt("stars"), 3);

    store.setPageLimit(1 << 30); // space again
    // The next set takes the waiting one along: after it nothing is pending, and the other
    // connection sees both.
    store.setInt("stars", 4);
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(other.getText("big").size(), 20000u);
    EXPECT_EQ(other.getInt("stars"), 4);
    EXPECT_TRUE(filesAside().empty());
}

TEST_F(StoreTest, ABatchReachesTheFileWholeWhenItEnds) {
    KeyValueStore store, other;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(other.open(path));
    {
        // Only the end of the outermost batch writes. Key a is set and removed inside it, so it
        // never shows up in the file; b, set in an inner batch that has ended, waits as well,
        // though the store itself already reads it.
        KeyValueStore::Batch batch(store);
        store.setInt("a", 1);
        {
            KeyValueStore::Batch inner(store);
            store.setInt("b", 2);
        }
        store.remove("a");
        store.setInt("c", 3);
        EXPECT_EQ(store.getInt("b"), 2);
        EXPECT_TRUE(other.all().empty()) << "nothing before the outer batch ends";
    }
    EXPECT_EQ(other.all(), (std::map<std::string, KeyValueStore::Value>{{"b", 2}, {"c", 3}}));
}

// The folder and the file belong to somebody else: as root, the child gives up its rights first.
TEST_F(StoreTest, AReadOnlyFolderShowsTheProgressAndSaysOnceThatNothingIsSaved) {
    {
        KeyValueStore first;
        ASSERT_TRUE(first.open(path));
        first.setInt("stars", 4);
    }
    fs::permissions(path, fs::perms(0444));
    for (fs::perms folder : {fs::perms(0555), fs::perms(0777)}) { // the folder read-only, or just the file
        fs::permissions(dir, folder);
        // The block runs in a child process, so giving up root and replacing the log sink don't
        // touch the other tests, and the result has to travel as an exit code: 0 when all held, 1
        // when a check failed, 3 when the rights could not be dropped. Root has to go because it
        // may write whatever the permission bits say.
        EXPECT_EXIT(
            {
                if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
                std::vector<std::string> lines;
                setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
                KeyValueStore store;
                bool saving = store.open(path);
                bool shown = store.getInt("stars") == 4;
                store.setInt("stars", 5);
                bool ok = !saving && shown && store.saving() == KeyValueStore::Saving::ReadOnly &&
                          store.getInt("stars") == 5 && lines.size() == 1 &&
                          lines[0].find("nothing will be saved") != std::string::npos;
                _exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
    fs::permissions(dir, fs::perms(0700));
    EXPECT_TRUE(filesAside().empty());
    KeyValueStore after;
    ASSERT_TRUE(after.open(path));
    // Both children read back their own 5, but neither got it into the file.
    EXPECT_EQ(after.getInt("stars"), 4);
}
