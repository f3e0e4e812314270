#include "harrowg9/engine/run_gate.h"

#include "platform/kernel/named_event.h"

namespace harrowg9 {
namespace {

// An auto-reset event, signalled while the gate is free.
platform::HANDLE Gate() {
  static const platform::HANDLE gate = platform::CreateEvent(platform::FALSE, platform::TRUE, "");
  return gate;
}

}  // namespace

void EnterRunGate() { platform::WaitForSingleObject(Gate(), platform::INFINITE); }

void LeaveRunGate() { platform::SetEvent(Gate()); }

}  // namespace harrowg9
