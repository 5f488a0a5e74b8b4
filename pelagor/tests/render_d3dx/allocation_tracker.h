// Watches the sizes that operator new is asked for, so that a test can tell whether a reader
// allocated a picture before it knew the data could fill it.
#pragma once

#include <cstddef>

namespace allocation_tracker {

// Forgets what was seen and starts watching.
void Start();
// The largest single request since Start.
std::size_t Largest();

}  // namespace allocation_tracker
