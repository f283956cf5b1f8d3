/*
 * Loads the player's progress from numbered save slots into one shared object, which screens then
 * read and change in memory. getInstance creates that object and runs init, which fills it from
 * the slots and from the settings that LevelData reads. Changing a property does not write its
 * slot; the course total repair during loading does write back. The accessors that take a number
 * check it first and turn it into an array index, and dump gathers the properties into JSON.
 */
#include "state/DataModel.h"
#include "state/SaveSlots.h"

#include "stage/assets/Files.h"
#include "stage/base/Log.h"

#include <charconv>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace {

// Never destroyed: the model lives until the process ends.
DataModel* instance = nullptr;

// Tests the lower bound first, so a negative number never reaches the unsigned cast, where it
// would become huge. With a count of 18, both 0 and 19 are logged and refused.
bool inRange(int number, size_t count, const char* what) {
    if (number >= 1 && static_cast<size_t>(number) <= count) return true;
    stage::logError(std::string("DataModel: ") + what + " " + std::to_string(number) + " does not exist");
    return false;
}

// The float as its shortest decimal, so 1.1f dumps as 1.1 and not 1.100000023841858.
double shortest(float value) {
    // to_chars writes no terminating zero, so the string below is built from the two ends of the
    // written range. JSON numbers are held as double, hence the trip through text instead of a
    // plain widening.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::stod(std::string(buffer, end)) : double(value);
}

// Gives JSON null for no node, otherwise the readable class name, or the raw type name when
// demangling fails.
nlohmann::json nodeName(const stage::Node* node) {
    if (!node) return nullptr;
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to be released with free and not
    // delete. The JSON value copies the text before the buffer goes.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(*node).name();
}

} // namespace

// The pointer is set before init runs, so exists() already answers true while the slots are being
// loaded.
DataModel* DataModel::getInstance() {
    if (!instance) {
        instance = new DataModel();
        instance->init();
    }
    return instance;
}

bool DataModel::exists() {
    return instance != nullptr;
}

// Forgetting the level file as well matters because init takes targetBase and other settings from
// it; the next instance then reads them from a fresh parse.
void DataModel::reset() {
    if (instance) instance->release();
    instance = nullptr;
    LevelData::get().forget();
}

// Gives the per-run state its starting values, then loads the stored progress and the settings.
// Running it again discards the current level, the clock and the held game node.
bool DataModel::init() {
    gameNum_ = liaochengNum_ = gamelevel_ = currentTime_ = 0;
    gamenode_ = nullptr;
    timeover_ = 1;
    menucaidan_ = true;
    isLookAddSuccess_ = false;
    loadSlots();
    addTimeNumMax_ = getIntegerByKey("addTimeNumMax");
    targetBase_ = LevelData::get().targetBase();
    targetStarNum_ = getIntegerByKey("targetStarNum");
    return true;
}

// Maps slot numbers to properties; the offsets are the save format, so changing one misreads
// existing saves. Class 7 has its stars in slot 6, its history in 33 and its crowns in 72, while
// level 7 has its unlock in 53. Slots 46 and 65 are not read here.
void DataModel::loadSlots() {
    for (int i = 0; i < 18; ++i)
        levelstar_[i] = loadHeldSlot(i);
    // One slot feeds both properties, so they start equal and can differ only through their
    // setters.
    unboxlocknum_ = locknum_ = loadHeldSlot(18);
    propNum_ = loadHeldSlot(19);
    for (int k = 0; k < 3; ++k)
        allstarnum_[k] = loadHeldSlot(20 + k);
    musicingOff_ = loadHeldSlot(23);
    soundingOff_ = loadHeldSlot(24);
    promptbool_ = loadHeldSlot(25);
    promptbooll_ = loadHeldSlot(26);
    for (int i = 0; i < 18; ++i)
        historyNum_[i] = loadHeldSlot(27 + i);
    proppropmpt_ = loadHeldSlot(45);
    for (int i = 0; i < 18; ++i)
        unlockTrue_[i] = loadHeldSlot(47 + i);
    for (int i = 0; i < 18; ++i)
        crownNum_[i] = loadHeldSlot(66 + i);
    crownNumAll_ = loadHeldSlot(84);
    // Has to come after the stars and the totals are loaded, since it compares the two.
    repairCourseTotals();
}

// An older version wrote a level's stars and its course total in separate commits; a run that
// ended between them left a total that no replay corrects. Course k holds classes 6k-5..6k.
void DataModel::repairCourseTotals() {
    for (int k = 0; k < 3; ++k) {
        int sum = 0;
        for (int i = 6 * k; i < 6 * k + 6; ++i)
            sum += levelstar_[i];
        // The levels' stars are taken as the truth. For k = 1 the loop adds indexes 6 to 11; stars
        // of 3, 4, 5, 0, 0, 0 give 12, so a stored total of 9 becomes 12 in memory and in slot 21.
        if (sum == allstarnum_[k]) continue;
        stage::logWarning("save slot " + std::to_string(20 + k) + ": course " + std::to_string(k + 1) +
                          " total " + std::to_string(allstarnum_[k]) + " disagrees with its levels' stars; " +
                          "repaired to " + std::to_string(sum));
        allstarnum_[k] = sum;
        saveDataByKeyValue(20 + k, sum);
    }
}

bool DataModel::isFileExist(const std::string& name) {
    const std::string& dir = stage::Files::get().writableDir();
    // With an empty folder the path would be relative to the working directory, and with an empty
    // name it would be the folder itself.
    if (dir.empty() || name.empty()) return false;
    return stage::Files::isReadableFile((std::filesystem::path(dir) / name).string());
}

int DataModel::getIntegerByKey(const std::string& key) const {
    return LevelData::get().globalInt(key);
}

std::string DataModel::getStringByKey(const std::string& key) const {
    return LevelData::get().globalText(key);
}

// Uses the factor held in the model, so a call to setTargetBase changes the results of later
// calls.
LevelParams DataModel::getLevelParams(int level) const {
    return LevelData::get().level(level, targetBase_);
}

// The leading :: picks the free function; without it the method would call itself without end.
int DataModel::loadDataByKey(int slot) const {
    return ::loadDataByKey(slot);
}

void DataModel::saveDataByKeyValue(int slot, int value) const {
    ::saveDataByKeyValue(slot, value);
}

int DataModel::getAllstarnum(int course) const {
    return inRange(course, allstarnum_.size(), "course") ? allstarnum_[course - 1] : 0;
}
// A total stored by the caller that differs from the sum of its six levels is replaced at the next
// loadSlots.
void DataModel::setAllstarnum(int course, int value) {
    if (inRange(course, allstarnum_.size(), "course")) allstarnum_[course - 1] = value;
}
int DataModel::getLevelstar(int classNumber) const {
    return inRange(classNumber, levelstar_.size(), "class") ? levelstar_[classNumber - 1] : 0;
}
void DataModel::setLevelstar(int classNumber, int value) {
    if (inRange(classNumber, levelstar_.size(), "class")) levelstar_[classNumber - 1] = value;
}
int DataModel::getHistoryNum(int classNumber) const {
    return inRange(classNumber, historyNum_.size(), "class") ? historyNum_[classNumber - 1] : 0;
}
void DataModel::setHistoryNum(int classNumber, int value) {
    if (inRange(classNumber, historyNum_.size(), "class")) historyNum_[classNumber - 1] = value;
}
int DataModel::getUnlockTrue(int level) const {
    return inRange(level, unlockTrue_.size(), "level") ? unlockTrue_[level - 1] : 0;
}
void DataModel::setUnlockTrue(int level, int value) {
    if (inRange(level, unlockTrue_.size(), "level")) unlockTrue_[level - 1] = value;
}
int DataModel::getCrownNum(int classNumber) const {
    return inRange(classNumber, crownNum_.size(), "class") ? crownNum_[classNumber - 1] : 0;
}
void DataModel::setCrownNum(int classNumber, int value) {
    if (inRange(classNumber, crownNum_.size(), "class")) crownNum_[classNumber - 1] = value;
}

nlohmann::json DataModel::dump() const {
    nlohmann::json j = {
        {"GameNum", gameNum_},
        {"LiaochengNum", liaochengNum_},
        {"Unboxlocknum", unboxlocknum_},
        {"PropNum", propNum_},
        {"Musicing_off", musicingOff_},
        {"Sounding_off", soundingOff_},
        {"Promptbool", promptbool_},
        {"Promptbooll", promptbooll_},
        {"Proppropmpt", proppropmpt_},
        {"Locknum", locknum_},
        {"Gamenode", nodeName(gamenode_.get())},
        {"Gamelevel", gamelevel_},
        {"Timeover", timeover_},
        {"Menucaidan", menucaidan_},
        {"CrownNumAll", crownNumAll_},
        {"AddTimeNumMax", addTimeNumMax_},
        {"IsLookAddSuccess", isLookAddSuccess_},
        {"TargetBase", shortest(targetBase_)},
        {"TargetStarNum", targetStarNum_},
        {"CurrentTime", currentTime_},
    };
    for (size_t k = 0; k < allstarnum_.size(); ++k)
        j["Allstarnum" + std::to_string(k + 1)] = allstarnum_[k];
    // Keys count from 1 while indexes count from 0. They sort as text, so Levelstar10 comes before
    // Levelstar2.
    for (size_t i = 0; i < 18; ++i) {
        std::string n = std::to_string(i + 1);
        j["Levelstar" + n] = levelstar_[i];
        j["HistoryNum" + n] = historyNum_[i];
        j["UnlockTrue" + n] = unlockTrue_[i];
        j["CrownNum" + n] = crownNum_[i];
    }
    return j;
}
