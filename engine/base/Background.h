#pragma once

namespace stage {

// Puts the calling thread to batch work at background priority, as a phone runs its own workers:
// woken on the frame's core, a thread at the frame's priority takes the core from it at once, for
// as long as its work lasts. A batch thread never takes the core from another as it wakes.
void runInBackground();

} // namespace stage
