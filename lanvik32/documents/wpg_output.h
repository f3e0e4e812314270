#pragma once
// Where WordPerfect graphics pictures go: the preview window, a bitmap of the preview area's
// size, a recorded or written Windows metafile at the screen's size, and the clipboard. The
// picture keeps its aspect; a file that is no WPG file, or whose picture has no size, gives 0.
#include <string_view>

#include "platform/draw/gdi_records.h"

namespace lanvik32 {

int PreviewWPGFile(platform::HWND window, std::string_view path);
// A bitmap of PreviewAreaWidth x PreviewAreaHeight, white under the picture; null when the
// area is empty or the file does not load.
platform::HBITMAP RenderWPGToBitmap(std::string_view path);
platform::HMETAFILE RenderWPGToMetafile(std::string_view path);
// The picture as a Windows metafile file at `target`, replaced only once complete: 1 or 0.
int WriteWPGMetafile(std::string_view path, std::string_view target);
// The picture as CF_METAFILEPICT, the clipboard opened for `owner`: 1 when put.
int CopyWPGToClipboard(platform::HWND owner, std::string_view path);

}  // namespace lanvik32
