#pragma once
// The task log of the run the calling thread works for. A run's threads open a scope with their
// log, so code that knows nothing of the run (the headless prompter's log lines) can still note
// what happened in that run's log. Scopes nest; the innermost one counts.
class CLog;

namespace harrowg9 {

class RunLogScope {
 public:
  explicit RunLogScope(CLog* log);
  ~RunLogScope();
  RunLogScope(const RunLogScope&) = delete;
  RunLogScope& operator=(const RunLogScope&) = delete;

 private:
  CLog* previous_;
};

// The log of the calling thread's innermost scope; null outside any.
CLog* CurrentRunLog();

}  // namespace harrowg9
