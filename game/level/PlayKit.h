#pragma once

// Small pieces that several games share and that need no game around them: chance, frame sizes,
// wall-clock anchors, shrinking slide times and retained node lists.
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stage {
class Node;
}

// Nodes a level keeps beyond their parent's hold; a level's releaseArr() clears them.
template <class T> using Retained = std::vector<stage::RefPtr<T>>;

namespace Chance {
// lrand48() % n: 0..n-1, the game's one source of chance (unseeded, so every run draws the same
// sequence). 0 when n is 0 or less.
int below(int n);
// A whole number from lowest to highest, both included.
int between(int lowest, int highest);
} // namespace Chance

// The size of a sheet frame in design units; zero (logged) when no loaded sheet has it.
stage::Size frameSize(const std::string& frame);

// The wall clock as the levels' clocks read it: milliseconds cut to 32 bits.
namespace WallClock {
int32_t now();
// Milliseconds since `anchor` (never negative, safe across the 32-bit wrap), then moves the anchor
// to now. An anchor of 0 was just reset: it only takes the new anchor and gives 0.
int32_t elapsed(long& anchor);
} // namespace WallClock

// A slide (or move) time that gets shorter with each wave down to a floor.
struct SlideTime {
    float value;
    float step;
    float floor;
    // Shortens by one step, never below the floor; gives the new value.
    float shrink();
};
