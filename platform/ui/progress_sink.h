#pragma once
// What long work reports while it runs: a line of text, a percentage, and whether the user
// asked to stop. Workers call it from their own threads; implementations are thread-safe.
#include <string_view>

namespace platform {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetText(std::string_view line) = 0;
  // 0 to 100; values outside are clamped.
  virtual void SetPercent(int percent) = 0;
  // True once the user asked to stop; work polls it between steps.
  virtual bool IsCancelled() = 0;
};

inline int ClampPercent(int percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

}  // namespace platform
