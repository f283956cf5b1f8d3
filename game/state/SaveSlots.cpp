/*
 * Turns slot numbers into store keys and moves integers between them and the stage's store as
 * decimal text. Plain reads take whatever number the text gives, while held reads go through the
 * plain read and then clamp to the slot's range. Writes check only that the slot exists, so ranges
 * are applied on reading and an odd stored value stays in the store until something writes over
 * it.
 */
#include "state/SaveSlots.h"
#include "state/TextNumber.h"

#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

#include <algorithm>
#include <climits>

std::string slotKey(int slot) {
    return "MyGame" + std::to_string(slot);
}

bool isSlotInUse(int slot) {
    return slot >= 0 && slot < kSlotCount && slot != 46 && slot != 65;
}

int firstRunValue(int slot) {
    if (slot == 18) return 1;               // the first level is open
    if (slot == 19) return 3;               // three time props
    if (slot >= 23 && slot <= 26) return 1; // music, sound, both prompt counters
    if (slot >= 47 && slot <= 64) return 1; // no level started yet
    return 0;
}

// Slots matched by no line here, such as 23 or 47, get the full int range, so clamping leaves them
// unchanged.
SlotRange slotRange(int slot) {
    if (slot >= 0 && slot <= 17) return {0, 5};
    if (slot == 18) return {1, 19};
    if (slot >= 20 && slot <= 22) return {0, 30};
    if (slot >= 66 && slot <= 83) return {0, 1};
    if (slot == 84) return {0, 18};
    if (slot == 19 || (slot >= 27 && slot <= 44)) return {0, INT_MAX};
    return {INT_MIN, INT_MAX};
}

int loadHeldSlot(int slot) {
    const int value = loadDataByKey(slot);
    // Nothing stored (or not as text) reads 0 whatever the range: the model of an empty store.
    if (stage::Stage::get().store().getText(slotKey(slot)).empty()) return value;
    const SlotRange range = slotRange(slot);
    // For slot 18 a stored "25" becomes 19 and a stored "abc", read as 0, becomes 1; the store
    // itself is not corrected.
    const int held = std::clamp(value, range.low, range.high);
    if (held != value)
        stage::logWarning("save slot " + std::to_string(slot) + " holds " + std::to_string(value) +
                          ", outside " + std::to_string(range.low) + ".." + std::to_string(range.high) +
                          "; using " + std::to_string(held));
    return held;
}

int loadDataByKey(int slot) {
    return readTextInt(stage::Stage::get().store().getText(slotKey(slot))).value;
}

void saveDataByKeyValue(int slot, int value) {
    if (slot < 0 || slot >= kSlotCount) {
        stage::logError("save slot " + std::to_string(slot) + " does not exist; value " +
                        std::to_string(value) + " not written");
        return;
    }
    stage::Stage::get().store().setText(slotKey(slot), std::to_string(value));
}

void SharesaveDataByKeyValue(int slot, int value) {
    saveDataByKeyValue(slot, value);
}
