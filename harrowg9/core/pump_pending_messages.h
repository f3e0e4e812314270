#pragma once
// Long work on a thread that owns windows or timers keeps them alive by calling this between its
// steps: every message queued for the calling thread is dispatched (posts, sends waiting for an
// answer, due timers). On the main thread wx then also paints and runs its own timers. A call
// made by a handler it dispatched returns at once, so the work never runs inside itself. A quit
// taken from the queue stays for the thread's own loop.
namespace harrowg9 {

// Returns 0.
int PumpPendingMessages();

}  // namespace harrowg9
