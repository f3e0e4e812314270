#pragma once
// The system scheduler's answer to each request of the main program: one byte, 1 done or 0
// not, written into the main program's queue "HGM9Recv".
#include <cstdint>

namespace hgmsche {

inline constexpr const char* kReplyQueueName = "HGM9Recv";

// 1 sent; 0 (logged) when the queue cannot be opened or written. The queue stays open for the
// next answer; after a failure the next answer opens it afresh, so a main program that was
// restarted gets its answers again.
int SendQueueResponse(std::uint8_t result);
// Closes the queue at the end of the program.
void CloseReplyQueue();

}  // namespace hgmsche
