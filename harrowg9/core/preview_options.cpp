/*
 * Keeps one process-wide set of preview settings under a mutex; readers receive a full copy, which
 * later replacements leave unchanged.
 */
#include "harrowg9/core/preview_options.h"

#include <mutex>

namespace harrowg9 {
namespace {

std::mutex optionsMutex;
PreviewProcessOptions options;

}  // namespace

PreviewProcessOptions GetPreviewProcessOptions() {
  std::lock_guard guard(optionsMutex);
  return options;
}

void SetPreviewProcessOptions(const PreviewProcessOptions& replacement) {
  std::lock_guard guard(optionsMutex);
  options = replacement;
}

}  // namespace harrowg9
