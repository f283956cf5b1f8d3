/*
 * Gives each test its own temporary folder with a store, level data and an import folder, and
 * collects the warnings logged while the test runs. SetUp() points the shared Stage, Files,
 * DataModel and DataImport at that folder, and TearDown() undoes this so that tests do not see
 * each other's state. start() and restart() play the life of the app on it. The static helpers
 * build XML, Base64 and predictable slot values from which the tests work out what they expect.
 */
#pragma once

#include "state/DataImport.h"
#include "state/DataModel.h"

#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A fresh installation: empty data folder and store, a resource folder holding levelData.xml, an
// empty folder for data files from another installation, and no model yet.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X characters in place, so it needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "tidy-state-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* sub : {"data", "res", "import"})
            std::filesystem::create_directories(root / sub);
        stage::Stage::get().reset();
        savedResourceDir = stage::Files::get().resourceDir();
        savedWritableDir = stage::Files::get().writableDir();
        stage::Files::get().setResourceDir((root / "res").string());
        stage::Files::get().setWritableDir((root / "data").string());
        openStore();
        DataModel::reset();
        DataImport::setResourceDirectory((root / "import").string());
        writeResource(levelXml(kGlobals, level(3, "7", "14", "30")));
        // Installed last, so that messages from the setup itself do not count as problems.
        previousSink = stage::setLogSink([this](stage::LogLevel level, const std::string& line) {
            if (level >= stage::LogLevel::Warning) problems.push_back(line);
        });
    }

    void TearDown() override {
        // The sink refers to this fixture, so it has to go before the fixture is destroyed, and
        // messages from the steps below are no longer collected.
        stage::setLogSink(previousSink);
        DataModel::reset();
        DataImport::setResourceDirectory("");
        stage::Stage::get().reset();
        stage::Files::get().setResourceDir(savedResourceDir);
        if (!savedWritableDir.empty()) stage::Files::get().setWritableDir(savedWritableDir);
        std::filesystem::remove_all(root);
    }

    void openStore() {
        // The store is opened before it is installed, so a restart opens save.db while the former
        // store is still in place.
        auto store = std::make_unique<stage::KeyValueStore>();
        ASSERT_TRUE(store->open((root / "data" / "save.db").string()));
        stage::Stage::get().setStore(std::move(store));
    }

    // What the main menu does when it is built: the import decision, then the model.
    DataModel* start() {
        // This one call deals with both data files: tests that place just the old one come through
        // here too.
        DataImport::saveFileas(DataImport::kUpdateFile);
        return DataModel::getInstance();
    }

    // The app is closed and opened again on the same data folder.
    DataModel* restart() {
        // The model goes first, so that start() has to load it again from the reopened store.
        // Values that were set but not saved are lost here.
        DataModel::reset();
        openStore();
        return start();
    }

    stage::KeyValueStore& store() { return stage::Stage::get().store(); }

    static constexpr const char* kGlobals =
        "<globalData><addTimeNumMax>3</addTimeNumMax><targetBase>1.5</targetBase>"
        "<targetStarNum>2</targetStarNum><unlockVS2CrownNum>2</unlockVS2CrownNum>"
        "<pinglunTimes>8</pinglunTimes><versionCode>tt1</versionCode><timeFor2Ad>3</timeFor2Ad>"
        "<adTime1>1</adTime1></globalData>";

    // Only star1, target and time vary; star2 to star5 are fixed at 20, 30, 40 and 50. Texts go in
    // unescaped and unchecked, which lets tests supply words or negative numbers.
    static std::string level(int n, const std::string& star1, const std::string& target,
                             const std::string& time) {
        std::string name = "level" + std::to_string(n);
        return "<" + name + "><star1>" + star1 +
               "</star1><star2>20</star2><star3>30</star3><star4>40</star4>" + "<star5>50</star5><target>" +
               target + "</target><time>" + time + "</time></" + name + ">";
    }

    static std::string levelXml(const std::string& globals, const std::string& levels) {
        return "<?xml version=\"1.0\"?>\n<levelData>" + globals + levels + "</levelData>\n";
    }

    void writeResource(const std::string& text) { write(root / "res" / "levelData.xml", text); }
    void writeWritableCopy(const std::string& text) { write(root / "data" / "levelData.xml", text); }

    static std::string base64(const std::string& bytes) {
        static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < bytes.size(); i += 3) {
            // Three bytes fill 24 bits, taken out six at a time; missing bytes count as 0 and end
            // as padding. "12" is 0x31 0x32, so the indexes are 12, 19 and 8, giving MTI=. The
            // cast to unsigned char keeps bytes from 0x80 up from turning negative.
            unsigned n = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
            if (i + 1 < bytes.size()) n |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
            if (i + 2 < bytes.size()) n |= unsigned(static_cast<unsigned char>(bytes[i + 2]));
            out += alphabet[(n >> 18) & 63];
            out += alphabet[(n >> 12) & 63];
            out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
        }
        return out;
    }

    // A data file whose child MyGame<n> holds the given (already encoded) text.
    static std::string dataFile(const std::map<int, std::string>& encoded) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<map>\n";
        for (const auto& [slot, text] : encoded)
            xml +=
                "  <MyGame" + std::to_string(slot) + ">" + text + "</MyGame" + std::to_string(slot) + ">\n";
        return xml + "</map>\n";
    }

    // A value slot 0..84 of a real installation could hold, different for most slots and bases:
    // stars and crowns in their ranges, course totals that add up, the rest base + slot.
    static int sample(int base, int slot) {
        if (slot <= 17) return (slot + base) % 6;
        if (slot == 18) return 10 + base % 9;
        if (slot >= 20 && slot <= 22) {
            int sum = 0;
            // Slot 20 adds slots 0 to 5, slot 21 adds 6 to 11 and slot 22 adds 12 to 17. Six
            // neighbours modulo 6 are 0 to 5 in some order, so with a base of 0 or more the total
            // is 15. The recursion is one level deep, since star slots return at once.
            for (int s = 6 * (slot - 20); s < 6 * (slot - 19); ++s)
                sum += sample(base, s);
            return sum;
        }
        if (slot >= 66 && slot <= 83) return (slot + base) % 2;
        if (slot == 84) return base % 19;
        return base + slot;
    }

    // Every slot 0..65 holding the decimal text of its sample value.
    static std::map<int, std::string> allSlots(int base) {
        // Values are encoded as a data file needs them: slot 0 with base 100 is "4" and goes in as
        // NA==.
        std::map<int, std::string> slots;
        for (int slot = 0; slot < 66; ++slot)
            slots[slot] = base64(std::to_string(sample(base, slot)));
        return slots;
    }

    void writeImport(const std::string& name, const std::string& text) {
        write(root / "import" / name, text);
    }

    // The fallback text tells a slot that has no text from one that holds 0 or an empty string.
    std::string slotText(int slot) { return store().getText("MyGame" + std::to_string(slot), "<none>"); }

    static void write(const std::filesystem::path& path, const std::string& text) {
        // A failed write marks the test as failed, but ASSERT_TRUE returns only from this
        // function, so the caller goes on.
        ASSERT_TRUE(stage::Files::writeFile(path.string(), text));
    }

    std::filesystem::path root;
    std::vector<std::string> problems; // warnings and errors logged during the test
    stage::LogSink previousSink;
    std::string savedResourceDir, savedWritableDir;
};
