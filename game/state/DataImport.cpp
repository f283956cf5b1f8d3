/*
 * Fills the save slots once from up to two XML files whose elements hold base64 text of decimal
 * numbers, then gives slots that are still empty their first-run values. saveFileas drives it: the
 * old file is copied first and the named file second, so the second wins where both hold a slot.
 * Each copy decodes and checks the whole file before it stores anything. The resource directory
 * has to be set beforehand, because without it no path can be built and both files count as
 * absent.
 */
#include "state/DataImport.h"
#include "state/DataModel.h"
#include "state/GameKeys.h"
#include "state/SaveSlots.h"
#include "state/TextNumber.h"

#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

// The data files carry slots 0..65; the crowns after them came later.
constexpr int kImportedSlots = 66;

// The string is a local static, so it is built on first use and does not depend on the start-up
// order of other globals.
std::string& reportedDirectory() {
    static std::string dir;
    return dir;
}

std::optional<std::filesystem::path> importPath(const std::string& name) {
    const std::string& dir = reportedDirectory();
    if (dir.empty() || name.empty() || dir.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(dir) / name;
}

// Gives -1 for anything outside the alphabet, "=" included; the check and the decoder both use
// that to find where the data ends.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Only the alphabet, then at most two "=", and no lone character in the last group.
bool isCleanBase64(const std::string& text) {
    size_t data = 0;
    while (data < text.size() && sextet(text[data]) >= 0)
        ++data;
    size_t pad = text.size() - data;
    if (pad > 2 || text.find_first_not_of('=', data) != std::string::npos) return false;
    // A lone last character carries 6 bits, too few for a byte. Padding may be left off, but if
    // present it must fill the group: "MTI" and "MTI=" pass, "MTI==" does not.
    return data % 4 != 1 && (pad == 0 || (data + pad) % 4 == 0);
}

// "slot 19" or "slots 1-17, 19, 21-64": the log line stays short however much is wrong.
std::string describeSlots(const std::vector<int>& slots) {
    std::string out;
    for (size_t i = 0; i < slots.size();) {
        size_t j = i;
        // Extends j while the numbers are consecutive, so 1, 2, 3, 19 becomes "slots 1-3, 19". The
        // list must be in ascending order for runs to be found.
        while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1)
            ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(slots[i]);
        if (j > i) out += "-" + std::to_string(slots[j]);
        i = j + 1;
    }
    return (slots.size() == 1 ? "slot " : "slots ") + out;
}

// Every slot in use that holds nothing yet gets its first-run value. Returns how many were written.
int writeMissingFirstRunValues() {
    stage::KeyValueStore& store = stage::Stage::get().store();
    int written = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slots that already have a key in the store are skipped, so running this after the
        // imports only fills the gaps.
        if (!isSlotInUse(slot) || store.has(slotKey(slot))) continue;
        saveDataByKeyValue(slot, firstRunValue(slot));
        ++written;
    }
    return written;
}

} // namespace

void DataImport::setResourceDirectory(const std::string& dir) {
    reportedDirectory() = dir;
}

const std::string& DataImport::resourceDirectory() {
    return reportedDirectory();
}

bool DataImport::isFileExist(const std::string& name) {
    std::optional<std::filesystem::path> path = importPath(name);
    if (!path) return false;
    if (stage::Files::isReadableFile(path->string())) return true;
    // The error code overload keeps a failed lookup from throwing. A file that is simply absent
    // gives no warning, as that is a normal case.
    std::error_code ec;
    if (std::filesystem::exists(*path, ec))
        stage::logWarning("data import: " + name + " is not a readable regular file; it is not imported");
    return false;
}

// Packs four characters of 6 bits into 24 bits and cuts these into three bytes. It stops at the
// first character outside the alphabet, so padding ends the data, and it reports no error itself;
// decodeSlot checks the text first.
std::string DataImport::kobuParseData(const std::string& encoded) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : encoded) {
        int v = sextet(c);
        if (v < 0) break;
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out += char((bits >> 16) & 0xFF);
            out += char((bits >> 8) & 0xFF);
            out += char(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // Two characters left over hold 12 bits, of which the low 4 are dropped for one byte; three
    // hold 18, of which 2 are dropped for two bytes. "MTI=" leaves 50376, giving 49 and 50, the
    // text "12".
    if (count == 2) out += char((bits >> 4) & 0xFF);
    if (count == 3) {
        out += char((bits >> 10) & 0xFF);
        out += char((bits >> 2) & 0xFF);
    }
    return out;
}

std::optional<int> DataImport::decodeSlot(const std::string& text) {
    std::string encoded = trimBlanks(text);
    if (encoded.empty() || !isCleanBase64(encoded)) return std::nullopt;
    std::string decoded = kobuParseData(encoded);
    if (decoded.empty() || decoded.size() > 10) return std::nullopt;
    // Digits only, so a sign, a blank or a decimal point makes the slot unusable and a negative
    // number can't come in.
    for (char c : decoded)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    TextInt number = readTextInt(decoded);
    if (!number.clean) return std::nullopt;
    return number.value;
}

bool DataImport::copyGameData_RWP(const std::string& name) {
    std::optional<std::filesystem::path> path = importPath(name);
    std::optional<std::string> text = path ? stage::Files::readFile(path->string()) : std::nullopt;
    if (!text) {
        stage::logWarning("data import: cannot read " + name + "; nothing taken from it");
        return false;
    }
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS) root = doc.FirstChildElement();
    if (!root) {
        stage::logWarning("data import: " + name + " is not a usable XML file (" +
                          (text->empty() ? std::string("empty") : doc.ErrorName()) +
                          "); nothing taken from it");
        return false;
    }
    // Decode everything first, so a bad file never writes half of itself.
    std::optional<int> values[kImportedSlots];
    std::vector<int> skipped;
    int usable = 0;
    for (int slot = 0; slot < kImportedSlots; ++slot) {
        const tinyxml2::XMLElement* child = root->FirstChildElement(slotKey(slot).c_str());
        // GetText gives null for an element without text, which is then handled like a missing
        // one.
        const char* encoded = child ? child->GetText() : nullptr;
        values[slot] = encoded ? decodeSlot(encoded) : std::nullopt;
        // An unusable slot is reported if the game uses it or the file has an element for it; an
        // unused slot that is absent passes silently.
        if (values[slot])
            ++usable;
        else if (isSlotInUse(slot) || child)
            skipped.push_back(slot);
    }
    // Returning false here makes saveFileas treat the file as not imported, which decides whether
    // the later slots are zeroed.
    if (usable == 0) {
        stage::logWarning("data import: " + name + " holds no usable slot; nothing taken from it");
        return false;
    }
    std::vector<int> held;
    for (int slot = 0; slot < kImportedSlots; ++slot) {
        if (!values[slot]) continue;
        const SlotRange range = slotRange(slot);
        // A number outside the slot's range is moved to the nearest bound and still stored, not
        // dropped; it is only listed in the log.
        const int value = std::clamp(*values[slot], range.low, range.high);
        if (value != *values[slot]) held.push_back(slot);
        saveDataByKeyValue(slot, value);
    }
    if (!held.empty())
        stage::logWarning("data import: " + describeSlots(held) + " of " + name +
                          " held to the values a slot can hold");
    if (skipped.empty())
        stage::logInfo("data import: took every slot from " + name);
    else
        stage::logWarning("data import: took " + std::to_string(usable) + " of the slots from " + name +
                          "; " + describeSlots(skipped) + " missing or not a decimal number, kept as stored");
    return true;
}

void DataImport::saveFileas(const std::string& name) {
    // Once the flag is set, later calls return here, so the files can't overwrite progress made
    // since.
    if (GameKeys::isXMLFileExist()) return;
    bool oldImported = isFileExist(kOldFile) && copyGameData_RWP(kOldFile);
    bool updateImported = isFileExist(name) && copyGameData_RWP(name);
    // The old file predates the crowns; an update file knows them and keeps whatever is stored.
    if (oldImported && !updateImported)
        for (int slot = kImportedSlots; slot < kSlotCount; ++slot)
            saveDataByKeyValue(slot, 0);
    int firstRun = writeMissingFirstRunValues();
    if (!oldImported && !updateImported)
        stage::logInfo("no data files to import; " + std::to_string(firstRun) +
                       " slots take their first-run values");
    // Set last: an import cut short by the app dying runs again at the next start.
    GameKeys::setXMLFileExist(true);
    // A model that already exists loads the slots again, since they may have been written after it
    // last read them.
    if (DataModel::exists()) DataModel::getInstance()->loadSlots();
}
