/*
 * Supplies a stateless sink that ends each line with a newline.
 */
#include "platform/ui/log_sink.h"

#include <cstdio>

namespace platform {

LogSink StandardErrorLogSink() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

}  // namespace platform
