#include "state/SaveSlots.h"
#include "state/TextNumber.h"

#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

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
