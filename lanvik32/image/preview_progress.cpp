#include "lanvik32/image/preview_progress.h"

namespace lanvik32 {

// No preview window carries a record yet, so none names a progress control: a decoder's
// progress calls cost nothing and show nothing.
int StartPreviewProgress(platform::HWND, int) { return 0; }

void StepPreviewProgress(platform::HWND) {}

}  // namespace lanvik32
