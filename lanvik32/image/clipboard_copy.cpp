/*
 * Fills the Windows clipboard from a file or from the work picture already in the settings block.
 * MyClipFile chooses the route by type code; on the general route the loader fills WorkDib or
 * WorkBitmap, and those slots decide between a picture and plain text. Both copying functions
 * open, empty, fill and close the clipboard in that order, and give up their handle once it has
 * been put there.
 */
#include "lanvik32/image/clipboard_copy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lanvik32/image/drawing_services.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_clipboard.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/files.h"
#include "platform/base/global_memory.h"
#include "platform/kernel/clipboard.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kNoMemoryText = 483;
constexpr unsigned kPaletteSize = 256;

// A picture of up to 8 bits, or a deeper one with biClrUsed set, gives its own table; a 24-bit
// picture with biClrUsed 0 gets a palette made from its pixels. Null when the picture cannot be
// locked.
platform::HPALETTE PaletteOf(HGLOBAL dib, const ViewerSettingsBlock& block) {
  void* picture = platform::GlobalLock(dib);
  if (picture == nullptr) return nullptr;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(picture);
  const bool hasTable = header->biBitCount <= 8 || header->biClrUsed != 0;
  const platform::HPALETTE palette =
      hasTable ? ::CreateDIBPalette(picture, nullptr, 0, kPaletteSize, 0)
               : ::MakePalette(picture, nullptr, block.PaletteEntries, block.PaletteColorCount, 0);
  platform::GlobalUnlock(dib);
  return palette;
}

}  // namespace

int CopyWorkImageToClipboard() {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (block.WorkDib == nullptr && block.WorkBitmap == nullptr) return 0;
  if (!platform::OpenClipboard(block.OwnerWindow)) return 0;
  platform::EmptyClipboard();
  if (block.WorkDib != nullptr) {
    if (const platform::HPALETTE palette = PaletteOf(block.WorkDib, block); palette != nullptr)
      platform::SetClipboardData(platform::CF_PALETTE, palette);
    platform::SetClipboardData(platform::CF_DIB, block.WorkDib);
    // The clipboard owns the handle now; left in the slot, it could be released a second time by
    // ReleaseWorkImage in MyClipFile.
    block.WorkDib = nullptr;
  } else {
    platform::SetClipboardData(platform::CF_BITMAP, block.WorkBitmap);
    block.WorkBitmap = nullptr;
  }
  platform::CloseClipboard();
  return 1;
}

int CopyTextFileToClipboard(std::string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return 0;
  ViewerSettingsBlock& block = *SettingsBlock();
  block.LoadedFileSize = static_cast<std::uint32_t>(bytes.size());
  // An empty file allocates nothing and so leaves by the same exit as a failed allocation.
  const HGLOBAL text = bytes.empty() ? nullptr : platform::GlobalAlloc(platform::GMEM_MOVEABLE, bytes.size());
  char* buffer = text != nullptr ? static_cast<char*>(platform::GlobalLock(text)) : nullptr;
  if (buffer == nullptr) {
    platform::GlobalFree(text);
    ShowViewerError(kNoMemoryText);
    return 0;
  }
  // CF_TEXT ends at its first zero, so one inside the file would hide the text after it.
  std::replace(bytes.begin(), bytes.end(), '\0', ' ');
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size() - 1] = '\0';
  platform::GlobalUnlock(text);
  if (!platform::OpenClipboard(block.OwnerWindow)) {
    // Still ours to free, since it never reached the clipboard.
    platform::GlobalFree(text);
    return 0;
  }
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::CF_TEXT, text);
  platform::CloseClipboard();
  return 1;
}

int MyClipFile(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  const std::uint16_t code = block.CurrentTypeCode;
  int result = 0;
  if (code >= 20 && code <= 22) {
    result = CopyMetafileFileToClipboard(path);
  } else if (code >= 80 && code <= 99) {
    result = CopyForeignDrawingToClipboard(block.OwnerWindow, path);
  } else if (const DrawingServices* drawing = FindDrawingServices(code);
             drawing != nullptr && drawing->copyToClipboard != nullptr) {
    result = drawing->copyToClipboard(block.OwnerWindow, path);
  } else {
    // No result is checked here: a file that fills neither slot is taken for text.
    CreateImageFromFile(path);
    result = block.WorkDib != nullptr || block.WorkBitmap != nullptr ? CopyWorkImageToClipboard()
                                                                      : CopyTextFileToClipboard(path);
  }
  ReleaseWorkImage();
  return result;
}

}  // namespace lanvik32
