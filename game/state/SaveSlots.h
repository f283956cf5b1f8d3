#pragma once

#include <string>

// Save slots: slot n is an integer kept as decimal text under "MyGame" + n in the stage's store.
// Slots 0..84 exist; 46 and 65 are not used.
constexpr int kSlotCount = 85;

std::string slotKey(int slot);
bool isSlotInUse(int slot);
// The value a fresh installation starts with.
int firstRunValue(int slot);

// The values a slot can sensibly hold: stars 0..5, course totals 0..30, the unlock counter 1..19,
// crowns 0..1 and their total 0..18, props and scores 0 or more. Other slots take any int.
struct SlotRange {
    int low, high;
};
SlotRange slotRange(int slot);
// The stored slot held to its range; a stored value outside it is logged. A missing slot reads 0.
int loadHeldSlot(int slot);

// The stored slot as an integer: its leading decimal digits, 0 when missing or not a number.
int loadDataByKey(int slot);
// Writes value as decimal text under the slot's key.
void saveDataByKeyValue(int slot, int value);
// The same write, under the name the shared screens use.
void SharesaveDataByKeyValue(int slot, int value);

// Gives a screen class the member every screen carries: call saveDataByKeyValue(slot, value) right
// after changing the matching model property.
class SlotWriter {
public:
    void saveDataByKeyValue(int slot, int value) const { ::saveDataByKeyValue(slot, value); }
};
