#include "stage/base/Log.h"
#include "stage/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace stage;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/storetest-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/store.db";
        previous = setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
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
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("count", -42);
        store.setBool("flag", true);
        store.setText("MyGame18", "12");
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
    writer.setInt("slot", 2);
    EXPECT_EQ(reader.getInt("slot"), 2);
}

TEST_F(StoreTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshOneStarted) {
    const std::string junk = "this is not a database, but somebody's data all the same\n";
    std::ofstream(path) << junk;
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_EQ(errors.size(), 1u) << "the move is reported once";
    EXPECT_NE(errors[0].find("moved aside"), std::string::npos);
    auto aside = filesAside();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0]);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, junk) << "the old file is kept as it was";
    store.setInt("fresh", 1);
    EXPECT_EQ(store.getInt("fresh"), 1);
}

TEST_F(StoreTest, AClosedStoreLosesWritesLoudlyAndReadsDefaults) {
    KeyValueStore store;
    store.setInt("x", 1);
    EXPECT_EQ(store.getInt("x", 5), 5);
    EXPECT_EQ(errors.size(), 1u);
}
