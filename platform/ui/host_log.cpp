/*
 * Routes lines to one process-wide sink guarded by a mutex.
 */
#include "platform/ui/host_log.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex sinkLock;

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

LogSink SetHostLogSink(LogSink sink) {
  std::lock_guard lock(sinkLock);
  return std::exchange(Sink(), std::move(sink));
}

void WriteHostLog(const std::string& line) {
  LogSink sink;
  {
    std::lock_guard lock(sinkLock);
    // The copy lets the sink run outside the lock, so it may itself write here or replace the
    // sink.
    sink = Sink();
  }
  (sink ? sink : StandardErrorLogSink())(line);
}

}  // namespace platform
