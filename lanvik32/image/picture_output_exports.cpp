// Loading, information, saving, conversion and copying of pictures by C name.
#include <cstdarg>
#include <cstdio>

#include "lanvik32/image/clipboard_copy.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/picture_saving.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"

namespace {

// Lets C callers load, describe, save, convert and copy pictures by forwarding to the lanvik32
// functions with their arguments adapted: null paths become empty views, and the load, dither and
// write flags count as true for any nonzero value. Loading and conversion work on the library's
// shared settings block, so the order of calls matters. ShowViewerMessage does more than forward,
// as it first formats a library string with the caller's arguments.
constexpr std::size_t kMessageBufferSize = 160;

std::string_view PathOf(const char* path) { return path != nullptr ? path : ""; }

}  // namespace

extern "C" {

void ReleaseWorkImage() { lanvik32::ReleaseWorkImage(); }
int CreateImageFromFile(const char* path) { return lanvik32::CreateImageFromFile(PathOf(path)); }
int GetImageInfo(const char* path, ViewerImageInfo* info) { return lanvik32::GetImageInfo(PathOf(path), info); }
platform::HBITMAP CursorFileToBitmap(const char* path) { return lanvik32::CursorFileToBitmap(PathOf(path)); }

// The owner is the block's OwnerWindow, which the window binding gives its dialogs.
int ShowAreaSizeDialog(platform::HWND) { return lanvik32::ShowAreaSizeDialog(); }
int ShowEnterFrameDialog(platform::HWND, unsigned largest) { return lanvik32::ShowEnterFrameDialog(largest); }
int ShowSelectSizeDialog(platform::HWND) { return lanvik32::ShowSelectSizeDialog(); }

int ShowViewerMessage(platform::UINT style, platform::UINT id, ...) {
  char text[kMessageBufferSize];
  va_list arguments;
  va_start(arguments, id);
  // Longer messages are cut to 159 characters plus the terminator. The arguments must match the
  // placeholders of the string with this id, because nothing checks them.
  std::vsnprintf(text, sizeof text, lanvik32::LoadViewerString(id), arguments);
  va_end(arguments);
  return lanvik32::ShowViewerMessageText(style, text);
}

// The owner of the error box is the focus window.
int FFileWriteDIB(platform::HWND, const char* path, platform::HGLOBAL dib) {
  return lanvik32::FFileWriteDIB(PathOf(path), dib);
}

// A non-null replaceMode is read and then updated with the user's answer, so one variable can
// serve a whole series of files.
int MyConvertImage(const char* source, const char* target, int load, int* replaceMode, int flags, int dither,
                   int paletteKind, int write, int paletteOption) {
  return lanvik32::MyConvertImage(PathOf(source), PathOf(target), load != 0, replaceMode, flags, dither != 0,
                                  paletteKind, write != 0, paletteOption);
}

int MyConvertIconFile(const char* source, const char* target, int* replaceMode) {
  return lanvik32::MyConvertIconFile(PathOf(source), PathOf(target), replaceMode);
}

int CopyWorkImageToClipboard() { return lanvik32::CopyWorkImageToClipboard(); }
int CopyTextFileToClipboard(const char* path) { return lanvik32::CopyTextFileToClipboard(PathOf(path)); }

}  // extern "C"
