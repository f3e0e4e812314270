/*
 * Prints what a preview window shows by choosing a route from its preview record. Pictures travel
 * through the settings block's work slot, WorkDib or WorkBitmap, which PrintWorkImage then prints;
 * other contents go to MyPrintFile by path. The path and type code are put into the block before a
 * route is chosen. The slot is released at the end on every route.
 */
#include "lanvik32/print/preview_printing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/video_frames.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/text_field.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kAviType = 100;

// Prints a picture the preview owns: it sits in the work slot for the job only.
int PrintLentPicture(const std::string& path, HGLOBAL dib, platform::HBITMAP bitmap) {
  ViewerSettingsBlock& block = *SettingsBlock();
  ReleaseWorkImage();
  block.WorkDib = dib;
  block.WorkBitmap = bitmap;
  const int result = PrintWorkImage(path);
  // The picture still belongs to the preview, so the slot is emptied here; otherwise the
  // ReleaseWorkImage that ends MyPreviewPrint would act on it.
  block.WorkDib = nullptr;
  block.WorkBitmap = nullptr;
  return result;
}

}  // namespace

int MyPreviewPrint(platform::HWND window) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 1;
  ViewerSettingsBlock& block = *SettingsBlock();
  platform::CopyToTextField(block.CurrentFilePath, state->PreviewPath);
  platform::CopyToTextField(block.OutputFilePath, state->PreviewPath);
  // A copy of its own, since the block's field can change during the job: PrintDocumentText, for
  // one, clears it.
  const std::string path(block.CurrentFilePath);
  const std::uint16_t type = state->TypeCode;
  block.CurrentTypeCode = type;
  int result = 1;
  if (state->MciPositionTimer != 0) {
    if (state->MciIsAviVideo != 0) {
      if (type == kAviType) {
        // Keeps the position on an existing frame: with a length of 250, position 250 becomes 249,
        // and without a length it becomes 0.
        block.WorkPosition = std::min(state->MediaPosition, state->MediaLength > 0 ? state->MediaLength - 1 : 0);
        ReleaseWorkImage();
        block.WorkDib = PreviewVideoFrameDib(window, block.WorkPosition);
        result = PrintWorkImage(path);
      }
    } else if (state->AuxDib != nullptr) {
      // An animation: the player keeps its current frame's picture.
      result = PrintLentPicture(path, state->AuxDib, nullptr);
    }
  } else if (type >= 400 && type <= 403) {
    result = MyPrintFile(path);
  } else if (state->DisplayKind == kDisplayBitmap) {
    result = PrintLentPicture(path, nullptr, state->ContentBitmap);
  } else if (state->DisplayKind == kDisplayPackedDib) {
    result = PrintLentPicture(path, state->ContentDib, nullptr);
  } else if (state->DisplayKind == kDisplayRichEdit || (type >= 20 && type <= 26) || (type >= 80 && type <= 99)) {
    // Rich text is loaded into a control of the library's own for printing.
    result = MyPrintFile(path);
  } else if (type == 1 || type == 2 || type == 5) {
    CreateImageFromFile(path);
    result = PrintWorkImage(path);
  }
  ReleaseWorkImage();
  return result;
}

}  // namespace lanvik32
