#pragma once
// The step the verify pass hands the engine as its item-progress callback, with the progress
// window's handle as the context, so the window's busy bar moves while a member is checked. It
// is the wait window's step unless a test puts another in its place.
#include "zipengine/zip_command.h"

namespace harrowg9 {

void SetVerifyStepCallback(zipengine::UnzipProgressCallback callback);
zipengine::UnzipProgressCallback GetVerifyStepCallback();

}  // namespace harrowg9
