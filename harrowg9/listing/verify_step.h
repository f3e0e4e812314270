#pragma once
// The step the verify pass hands the engine as its item-progress callback, with the progress
// window's handle as the context, so the window's busy bar moves while a member is checked.
// The progress layer installs its wait-window step here; without one the engine gets none.
#include "zipengine/zip_command.h"

namespace harrowg9 {

void SetVerifyStepCallback(zipengine::UnzipProgressCallback callback);
zipengine::UnzipProgressCallback GetVerifyStepCallback();

}  // namespace harrowg9
