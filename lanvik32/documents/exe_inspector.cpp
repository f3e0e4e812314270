// The executable inspector: a program's or library's headers and tables listed in the preview
// window's list box.
#include <memory>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/exe_listing.h"
#include "lanvik32/documents/list_box_preview.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/file_view.h"

namespace lanvik32 {

namespace {

// Reads the record; notes the kind of new header in the settings block.
int ReadExeFile(const char* path, const platform::ReadOnlyFileView& file, ExeInfo& info) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block != nullptr) {
    // Cleared before anything can fail, so that a failed read doesn't leave the kind of the file
    // before it.
    block->ExeIsPe = 0;
    block->ExeIsOtherNew = 0;
  }
  if (path == nullptr || *path == '\0' || !file.opened()) return kExeCannotOpen;
  info.path = path;
  const int result = ReadExeInfo(file.bytes(), info);
  if (result == kExeRead && block != nullptr) {
    block->ExeIsPe = info.isPe ? 1 : 0;
    block->ExeIsOtherNew = info.isOtherNew ? 1 : 0;
  }
  return result;
}

}  // namespace

}  // namespace lanvik32

extern "C" int DisplayExe(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  const platform::HWND listBox = CreatePreviewListbox(window);
  if (listBox == 0) return 0;
  // On the heap because the record outlives this call once the listing has succeeded; on the
  // failure path the unique_ptr frees it.
  auto info = std::make_unique<lanvik32::ExeInfo>();
  const platform::ReadOnlyFileView file(state->PreviewPath);
  if (lanvik32::ReadExeFile(state->PreviewPath, file, *info) != lanvik32::kExeRead) {
    lanvik32::DropPreviewListbox(window);
    return 0;
  }
  lanvik32::FillListbox(listBox, lanvik32::ListExecutable(*info, file.bytes()));
  // Ownership passes to the preview state here. FreeExeInfoMemory is the matching delete, since
  // the handle no longer carries the type.
  state->AuxHandle = info.release();
  return 1;
}

extern "C" void FreeExeInfoMemory(void* record) { delete static_cast<lanvik32::ExeInfo*>(record); }

// Accepts whatever ReadExeInfo can read, which includes plain DOS programs and NE files with
// damaged tables. It also rewrites the kind flags in the settings block, as it goes through
// ReadExeFile.
extern "C" int IsValidExe(const char* path) {
  lanvik32::ExeInfo info;
  const platform::ReadOnlyFileView file(path != nullptr ? path : "");
  return lanvik32::ReadExeFile(path, file, info) == lanvik32::kExeRead ? 1 : 0;
}
