/*
 * Holds the verify pass's step callback in one atomic, so that setting and reading it from
 * different threads is no data race.
 */
#include "harrowg9/listing/verify_step.h"

#include <atomic>

#include "controls/wait_dialog.h"

namespace harrowg9 {
namespace {

std::atomic<zipengine::UnzipProgressCallback> stepCallback{StepWaitWindowCallback};

}  // namespace

void SetVerifyStepCallback(zipengine::UnzipProgressCallback callback) { stepCallback = callback; }

zipengine::UnzipProgressCallback GetVerifyStepCallback() { return stepCallback; }

}  // namespace harrowg9
