#include "harrowg9/preview/preview_file_types.h"

#include "common/preview_host.h"

namespace harrowg9 {

void InitPreviewState() {
  PreviewHostState& host = PreviewHost();
  host.exclusions.clear();
  host.exclusionsOn = false;
}

int LoadPreviewFileTypes() { return 0; }

}  // namespace harrowg9
