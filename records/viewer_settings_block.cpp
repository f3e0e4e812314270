/*
 * Allocates the shared settings record in a moveable global block and locks it; a failed
 * allocation or lock yields two nulls.
 */
#include "records/viewer_settings_block.h"

#include <new>

ViewerSettingsAllocation AllocateViewerSettingsBlock() {
  const platform::HGLOBAL handle = platform::GlobalAlloc(platform::GHND, sizeof(ViewerSettingsBlock));
  void* memory = handle != nullptr ? platform::GlobalLock(handle) : nullptr;
  if (memory == nullptr) {
    platform::GlobalFree(handle);
    return {};
  }
  return {handle, new (memory) ViewerSettingsBlock{}};
}
