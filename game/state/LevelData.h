#pragma once

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

// What one level plays to: star and crown scores (already multiplied by the target base) and its
// time in seconds (never multiplied).
struct LevelParams {
    std::array<int, 5> stars{1, 1, 1, 1, 1};
    int target = 1;
    int time = 1;
};

// Bounds every value is held to; anything outside is bad data and is brought inside with a log line.
constexpr int kMaxLevelScore = 10000000; // keeps score * 190 (the progress bar) inside an int
constexpr int kMaxLevelTime = 3600;
constexpr float kMaxTargetBase = 1000.0f;

// levelData.xml: the copy in the writable folder when there is one, else the packaged file. The
// file is read and parsed once and kept until the writable copy changes on disk (or appears, or
// goes), so a copy placed before a lookup is honoured. Bad data never stops the game: each fault gives the
// value documented on its lookup and is reported once per parsed file, not once per lookup.
class LevelData {
public:
    static LevelData& get();
    LevelData();
    ~LevelData();

    // A child of "globalData" as an integer; missing or not a number reads as 0, and the known
    // settings are held to their ranges (targetStarNum 1..5, addTimeNumMax 0..99, ...).
    int globalInt(const std::string& key);
    // A child of "globalData" as text; missing reads as empty text.
    std::string globalText(const std::string& key);
    // "targetBase": a positive decimal; missing, not a number or out of range reads as 1.
    float targetBase();
    // "level" + L: stars and target times targetBase, truncated toward zero, held to 1..kMaxLevelScore;
    // time held to 1..kMaxLevelTime. A missing level or child reads as 0 before the bounds apply.
    LevelParams level(int levelNumber, float targetBase);

    // Drops the parsed file and the record of reported faults (tests, a new resource folder).
    void forget();

private:
    const tinyxml2::XMLElement* root();
    const tinyxml2::XMLElement* globalData();
    bool parse(const std::string& text);
    void warnOnce(const std::string& message, bool error = false);
    int levelValue(const tinyxml2::XMLElement* level, const std::string& levelName, const char* child,
                   int low, int high);

    std::unique_ptr<tinyxml2::XMLDocument> doc_;
    bool loaded_ = false;
    // Size, change time and inode of the writable copy when it was read; empty when there was none.
    std::optional<std::array<long long, 4>> writableStamp_;
    std::string resourceDir_;
    std::set<std::string> reported_;
};
