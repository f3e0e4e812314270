#pragma once
// How a backup that ran in a service child tells the user's interactive main program that a
// task finished, so its views can show the run: through the queue "HGM9Recv1" that program
// serves.
#include <cstddef>

namespace harrowg9 {

// 1 when the queue took the data as one message (within 100 ms); 0 when no interactive
// instance serves the queue or the message did not fit in time. Any thread.
int NotifyInteractiveInstance(const void* data, std::size_t length);

}  // namespace harrowg9
