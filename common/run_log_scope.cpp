/*
 * Keeps one log pointer per thread; each scope restores its predecessor's, so scopes must close in
 * reverse order on their own thread.
 */
#include "common/run_log_scope.h"

namespace harrowg9 {

namespace {

thread_local CLog* currentLog = nullptr;

}  // namespace

RunLogScope::RunLogScope(CLog* log) : previous_(currentLog) { currentLog = log; }

RunLogScope::~RunLogScope() { currentLog = previous_; }

CLog* CurrentRunLog() { return currentLog; }

}  // namespace harrowg9
