#include "harrowg9/shell/viewer_settings_block.h"

#include "harrowg9/preview/preview_file_types.h"

namespace harrowg9 {
namespace {

platform::HGLOBAL blockHandle = nullptr;
unsigned char* block = nullptr;

}  // namespace

int InitViewerSettingsBlock() {
  if (blockHandle == nullptr) {
    blockHandle = platform::GlobalAlloc(platform::GHND, kViewerSettingsBlockSize);
    if (blockHandle == nullptr) return 0;
    block = static_cast<unsigned char*>(platform::GlobalLock(blockHandle));
    if (block == nullptr) return 0;
  }
  InitPreviewState();
  LoadPreviewFileTypes();
  return 1;
}

platform::HGLOBAL ViewerSettingsBlockHandle() { return blockHandle; }

unsigned char* ViewerSettingsBlock() { return block; }

}  // namespace harrowg9
