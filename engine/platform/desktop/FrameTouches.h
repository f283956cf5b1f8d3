#pragma once

#include "stage/base/Geometry.h"
#include "stage/runtime/Input.h"

#include <utility>
#include <vector>

namespace stage {

class Stage;

// The touches of one frame as the window's events bring them, one finger at a time. Fingers of one
// phase go to the stage together, as one event: fingers that land in the same frame are heard as
// landing together. Each finger keeps the order of its own phases (a finger that lands and lifts in
// one frame is heard landing first), and a finger moving several times in a frame is heard once, at
// its last place.
class FrameTouches {
public:
    struct Event {
        TouchPhase phase;
        std::vector<std::pair<int, Vec2>> points; // finger id, window pixels
    };

    void add(TouchPhase phase, int id, Vec2 pixel);
    const std::vector<Event>& events() const { return events_; }
    // Queues the gathered events on the stage in order and starts the next frame's gathering.
    void flush(Stage& stage);

private:
    bool mentionedFrom(size_t first, int id) const;
    std::vector<Event> events_;
};

} // namespace stage
