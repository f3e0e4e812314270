/*
 * Turns a file's drawing, picture or text into one clipboard entry. The loading calls decide which
 * form is available: a returned metafile handle, a DIB left in WorkDib, or a text file named in
 * OutputFilePath, tried in that order. Foreign drawings are re-recorded and go through
 * PutMetafilePictOnClipboard. A handle belongs to this code until SetClipboardData takes it, so
 * the paths where the clipboard will not open free it themselves.
 */
#include "lanvik32/image/metafile_clipboard.h"

#include "lanvik32/image/clipboard_copy.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/preview_area.h"
#include "lanvik32/image/picture_loading.h"
#include "platform/base/file_operations.h"
#include "platform/draw/device_context.h"
#include "platform/draw/recording.h"
#include "platform/kernel/clipboard.h"

namespace lanvik32 {

int CopyMetafileFileToClipboard(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  ReleaseWorkImage();
  // Cleared before loading, so a path found here afterwards was written by this load and not by an
  // earlier one.
  block.OutputFilePath[0] = '\0';
  platform::UINT format = 0;
  void* data = GetMetafileForClipboard(path, &format);
  int result = 0;
  if (data != nullptr || block.WorkDib != nullptr) {
    if (!platform::OpenClipboard(block.OwnerWindow)) {
      // A CF_METAFILEPICT handle is a memory block that refers to a metafile, so the metafile is
      // fetched and deleted before the block goes. Any other format is the metafile handle itself.
      if (format == platform::CF_METAFILEPICT) {
        platform::DeleteMetaFile(MetafilePictHandle(static_cast<platform::HGLOBAL>(data)));
        platform::GlobalFree(static_cast<platform::HGLOBAL>(data));
      } else if (data != nullptr) {
        platform::DeleteMetaFile(static_cast<platform::HMETAFILE>(data));
      }
      ReleaseWorkImage();
      return 0;
    }
    platform::EmptyClipboard();
    if (data != nullptr) {
      platform::SetClipboardData(format, data);
    } else {
      platform::SetClipboardData(platform::CF_DIB, block.WorkDib);
      block.WorkDib = nullptr;  // the clipboard's now
    }
    platform::CloseClipboard();
    result = 1;
  } else if (block.OutputFilePath[0] != '\0') {
    const std::string text(block.OutputFilePath);
    result = CopyTextFileToClipboard(text);
    platform::DeleteFile(text);
    block.OutputFilePath[0] = '\0';
  }
  ReleaseWorkImage();
  return result;
}

int CopyForeignDrawingToClipboard(platform::HWND owner, std::string_view path) {
  UseScreenAsPreviewArea();
  const platform::HMETAFILE drawing = GetWmfFromFilter(path);
  if (drawing == nullptr) return 0;
  // The copy is built from the records alone, so the filter's handle can be deleted before the
  // clipboard is touched.
  const platform::HMETAFILE copy = platform::MetaFileFromRecords(platform::MetaFileRecords(drawing));
  platform::DeleteMetaFile(drawing);
  return PutMetafilePictOnClipboard(owner, copy);
}

int PutMetafilePictOnClipboard(platform::HWND owner, platform::HMETAFILE drawing) {
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  const platform::HGLOBAL picture = MetafilePictOf(drawing, platform::RECT{0, 0, screen.width, screen.height});
  if (picture == nullptr) return 0;
  if (!platform::OpenClipboard(owner)) {
    platform::DeleteMetaFile(drawing);
    platform::GlobalFree(picture);
    return 0;
  }
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::CF_METAFILEPICT, picture);
  platform::CloseClipboard();
  return 1;
}

}  // namespace lanvik32
