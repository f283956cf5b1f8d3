/*
 * Ends object lifetimes: release() deletes at zero, and autorelease() parks a reference in one
 * shared pool until drain().
 */
#include "stage/base/Ref.h"

#include <algorithm>

namespace stage {

void Ref::release() {
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; drain until quiet.
    while (!objects_.empty()) {
        // Swapping first leaves objects_ empty, so an add() from a destructor joins the next batch
        // instead of disturbing this loop.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch)
            object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace stage
