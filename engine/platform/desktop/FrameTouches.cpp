#include "stage/platform/desktop/FrameTouches.h"
#include "stage/runtime/Stage.h"

#include <algorithm>

namespace stage {

bool FrameTouches::mentionedFrom(size_t first, int id) const {
    for (size_t i = first; i < events_.size(); ++i)
        for (const auto& point : events_[i].points)
            if (point.first == id) return true;
    return false;
}

void FrameTouches::add(TouchPhase phase, int id, Vec2 pixel) {
    auto last =
        std::find_if(events_.rbegin(), events_.rend(), [phase](const Event& e) { return e.phase == phase; });
    if (last != events_.rend()) {
        const size_t at = static_cast<size_t>(events_.rend() - last) - 1;
        Event& event = events_[at];
        if (!mentionedFrom(at, id)) {
            event.points.push_back({id, pixel});
            return;
        }
        // A finger moving again before anything else happened to it: only its last place counts.
        auto same = std::find_if(event.points.begin(), event.points.end(),
                                 [id](const auto& point) { return point.first == id; });
        if (phase == TouchPhase::Moved && same != event.points.end() && !mentionedFrom(at + 1, id)) {
            same->second = pixel;
            return;
        }
    }
    // The first of its phase, or the finger has moved on since: a new event after the others.
    events_.push_back({phase, {{id, pixel}}});
}

void FrameTouches::flush(Stage& stage) {
    for (const Event& event : events_)
        stage.queueTouches(event.phase, event.points);
    events_.clear();
}

} // namespace stage
