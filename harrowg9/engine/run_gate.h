#pragma once
// The run gate: lets one backup run of the program at a time through its start, and one disc
// burn at a time. Taking it waits without a time limit, serving the caller's messages.
namespace harrowg9 {

void EnterRunGate();
void LeaveRunGate();

// The gate for a scope: left on every way out, or earlier with Leave.
class RunGateScope {
 public:
  RunGateScope() { EnterRunGate(); }
  ~RunGateScope() { Leave(); }
  RunGateScope(const RunGateScope&) = delete;
  RunGateScope& operator=(const RunGateScope&) = delete;
  void Leave() {
    if (held_) LeaveRunGate();
    held_ = false;
  }

 private:
  bool held_ = true;
};

}  // namespace harrowg9
