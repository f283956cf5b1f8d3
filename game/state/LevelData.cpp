/*
 * Supplies level thresholds, times and global settings from levelData.xml, preferring a copy in
 * the writable folder to the packaged one. Every lookup goes through root, which keeps the parsed
 * document and reads again when the writable file or the resource folder changes. Values are then
 * parsed from text and forced into a usable range, so callers get a number even when the file, an
 * element or its text is missing. Problems are logged once per message until the next reload.
 */
#include "state/LevelData.h"
#include "state/TextNumber.h"

#include "stage/assets/Files.h"
#include "stage/base/Log.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace {

const char* const kFileName = "levelData.xml";

struct Range {
    const char* key;
    int low, high;
};
// The global settings the game reads as numbers, each with the values that make sense for it.
constexpr Range kGlobalRanges[] = {
    {"addTimeNumMax", 0, 99},     {"targetStarNum", 1, 5},    {"unlockVS2CrownNum", 0, 18},
    {"pinglunTimes", 0, 1000000}, {"timeFor2Ad", 0, 1000000}, {"adTime1", 0, INT_MAX},
};

Range rangeOf(const std::string& key) {
    for (const Range& r : kGlobalRanges)
        if (key == r.key) return r;
    // A key without an entry gets the full int range, so clamping leaves its value alone.
    return {nullptr, INT_MIN, INT_MAX};
}

// Bad text goes into the log on one line and at a readable length.
std::string quoted(const std::string& text) {
    std::string out;
    // Control characters such as line breaks become blanks. The cast keeps bytes from 0x80 up from
    // counting as negative and being blanked too.
    for (char c : text.substr(0, 40))
        out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    return "\"" + out + (text.size() > 40 ? "...\"" : "\"");
}

// What tells one version of a file from the next without reading it.
std::optional<std::array<long long, 4>> stampOf(const std::string& path) {
    struct stat info {};
    // No path and no file both give an empty stamp, which root treats as having no writable copy.
    if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
    // The inode reveals a file that was swapped for another of the same size and time.
    return std::array<long long, 4>{static_cast<long long>(info.st_size), static_cast<long long>(info.st_ino),
                                    static_cast<long long>(info.st_mtim.tv_sec),
                                    static_cast<long long>(info.st_mtim.tv_nsec)};
}

// Turns a missing element or one without text into empty text, so callers need no null checks. The
// pointer belongs to the document and is valid only until the next parse or clear.
const char* elementText(const tinyxml2::XMLElement* e) {
    const char* text = e ? e->GetText() : nullptr;
    return text ? text : "";
}

} // namespace

LevelData& LevelData::get() {
    static LevelData data;
    return data;
}

LevelData::LevelData() : doc_(std::make_unique<tinyxml2::XMLDocument>()) {}
// Defined here because deleting the document needs its complete type, which tinyxml2.h provides.
LevelData::~LevelData() = default;

// Also clears the reported messages, so a changed file that is still wrong is logged again.
void LevelData::forget() {
    doc_->Clear();
    loaded_ = false;
    writableStamp_.reset();
    resourceDir_.clear();
    reported_.clear();
}

void LevelData::warnOnce(const std::string& message, bool error) {
    // insert reports false for a message already in the set. The whole text is the key, so the
    // same setting with a different bad value is logged separately.
    if (!reported_.insert(message).second) return;
    if (error)
        stage::logError(message);
    else
        stage::logWarning(message);
}

bool LevelData::parse(const std::string& text) {
    doc_->Clear();
    // Well-formed XML is not enough: without a root element there is nothing to look up.
    return doc_->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS && doc_->FirstChildElement();
}

// Returns the root element, or null when neither copy is usable. A later call may parse again and
// invalidate elements handed out before, so look them up anew and do not keep them.
const tinyxml2::XMLElement* LevelData::root() {
    const stage::Files& files = stage::Files::get();
    std::string writablePath;
    if (!files.writableDir().empty())
        writablePath = (std::filesystem::path(files.writableDir()) / kFileName).string();
    std::optional<std::array<long long, 4>> stamp = stampOf(writablePath);
    // Both stamps are empty when there is no writable copy, which also counts as unchanged. A copy
    // that appears, changes or vanishes makes them differ.
    if (loaded_ && stamp == writableStamp_ && files.resourceDir() == resourceDir_)
        return doc_->FirstChildElement();

    forget();
    // Set before reading, so a failed load is remembered too and later calls do not read the files
    // again until something changes.
    loaded_ = true;
    writableStamp_ = stamp;
    resourceDir_ = files.resourceDir();
    std::optional<std::string> writable = stamp ? stage::Files::readFile(writablePath) : std::nullopt;
    if (writable) {
        if (parse(*writable)) return doc_->FirstChildElement();
        warnOnce("levelData.xml in the data folder is not usable XML; reading the packaged one");
    }
    std::optional<std::string> packaged = files.readResourceText(kFileName);
    if (!packaged) {
        warnOnce("levelData.xml is missing; every level and setting takes its safe value", true);
        return nullptr;
    }
    if (parse(*packaged)) return doc_->FirstChildElement();
    warnOnce("levelData.xml is not usable XML; every level and setting takes its safe value", true);
    return nullptr;
}

const tinyxml2::XMLElement* LevelData::globalData() {
    const tinyxml2::XMLElement* r = root();
    if (!r) return nullptr;
    const tinyxml2::XMLElement* g = r->FirstChildElement("globalData");
    if (!g) warnOnce("levelData.xml has no globalData; every setting takes its safe value");
    return g;
}

int LevelData::globalInt(const std::string& key) {
    Range range = rangeOf(key);
    const tinyxml2::XMLElement* g = globalData();
    const tinyxml2::XMLElement* e = g ? g->FirstChildElement(key.c_str()) : nullptr;
    TextInt read = readTextInt(elementText(e));
    // Missing text goes through the clamp as well, so targetStarNum is at least 1 in every case. A
    // read value of 9 becomes 5 and is logged, because it differs from what was read.
    int value = std::clamp(read.value, range.low, range.high);
    // The missing root or globalData has already been logged, so a message for each setting would
    // add nothing.
    if (!g) return value;
    if (!e)
        warnOnce("levelData.xml: globalData has no " + key + "; using " + std::to_string(value));
    else if (!read.clean || value != read.value)
        warnOnce("levelData.xml: globalData " + key + " " + quoted(elementText(e)) +
                 " is not a usable number; using " + std::to_string(value));
    return value;
}

std::string LevelData::globalText(const std::string& key) {
    const tinyxml2::XMLElement* g = globalData();
    const tinyxml2::XMLElement* e = g ? g->FirstChildElement(key.c_str()) : nullptr;
    if (g && !e) warnOnce("levelData.xml: globalData has no " + key + "; using empty text");
    return elementText(e);
}

float LevelData::targetBase() {
    const tinyxml2::XMLElement* g = globalData();
    const tinyxml2::XMLElement* e = g ? g->FirstChildElement("targetBase") : nullptr;
    TextFloat read = readTextFloat(elementText(e));
    // Unlike the integer settings, a factor outside its range is not moved to the nearest bound
    // but replaced by 1, which leaves the scores unscaled. NaN fails these comparisons and also
    // gives 1.
    if (read.clean && read.value > 0 && read.value <= kMaxTargetBase) return read.value;
    if (!g) return 1.0f;
    if (!e)
        warnOnce("levelData.xml: globalData has no targetBase; using 1");
    else
        warnOnce("levelData.xml: globalData targetBase " + quoted(elementText(e)) +
                 " is not a usable factor; using 1");
    return 1.0f;
}

// Reads one number of a level and clamps it to low..high. A null level gives the clamped value of
// empty text without a message, since the caller has already reported it.
int LevelData::levelValue(const tinyxml2::XMLElement* level, const std::string& levelName, const char* child,
                          int low, int high) {
    const tinyxml2::XMLElement* e = level ? level->FirstChildElement(child) : nullptr;
    TextInt read = readTextInt(elementText(e));
    int value = std::clamp(read.value, low, high);
    if (!level) return value;
    std::string where = "levelData.xml: " + levelName + " ";
    if (!e)
        warnOnce(where + "has no " + child + "; using " + std::to_string(value));
    else if (!read.clean || value != read.value)
        warnOnce(where + child + " " + quoted(elementText(e)) + " is not a usable number; using " +
                 std::to_string(value));
    return value;
}

LevelParams LevelData::level(int levelNumber, float targetBase) {
    std::string name = "level" + std::to_string(levelNumber);
    const tinyxml2::XMLElement* r = root();
    const tinyxml2::XMLElement* element = nullptr;
    // Checked before the lookup, so a level19 element would be ignored even if the file had one.
    // The element then stays null and the values below come out as safe ones.
    if (levelNumber < 1 || levelNumber > 18)
        warnOnce("there is no " + name + "; it plays with safe values", true);
    else if (r && !(element = r->FirstChildElement(name.c_str())))
        warnOnce("levelData.xml has no " + name + "; it plays with safe values");

    // The product is taken in single precision, as the tuning was made with it, and held inside
    // the score bounds before it becomes an int.
    auto scaled = [&](const char* child) {
        int raw = levelValue(element, name, child, 1, kMaxLevelScore);
        float product = static_cast<float>(raw) * targetBase;
        const float high = static_cast<float>(kMaxLevelScore);
        // The range is tested before the cast because converting a float that does not fit an int
        // is undefined. The cast drops the fraction: 25 times 1.5 is 37.5 and gives 37, while 1
        // times 0.5 falls below the range and gives 1.
        if (product >= 1.0f && product <= high) return static_cast<int>(product);
        int value = product > high ? kMaxLevelScore : 1;
        if (element)
            warnOnce("levelData.xml: " + name + " " + child +
                     " times the target base is out of range; using " + std::to_string(value));
        return value;
    };
    LevelParams p;
    const char* starNames[] = {"star1", "star2", "star3", "star4", "star5"};
    for (size_t i = 0; i < p.stars.size(); ++i)
        p.stars[i] = scaled(starNames[i]);
    p.target = scaled("target");
    // The time is not scaled by the target base, only held to its own range.
    p.time = levelValue(element, name, "time", 1, kMaxLevelTime);
    return p;
}
