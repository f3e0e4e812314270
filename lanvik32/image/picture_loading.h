#pragma once
// One entry that loads any picture file the library reads into the settings block's work slots,
// one that reports a picture file's size and colours without decoding it, and the cursor files
// those two meet. The loader is chosen by the block's CurrentTypeCode.
#include <optional>
#include <string>
#include <string_view>

#include "platform/draw/gdi_types.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// Deletes the block's WorkBitmap and frees its WorkDib, clearing both.
void ReleaseWorkImage();

// 1 when the type was handled (also when the user cancelled or the decoder failed: the work
// slots then stay empty); 0 for an empty path, an FLI file that cannot be opened, or a type the
// library does not load. Add-on codes (250-299) load through their module. Metafiles (21, 22)
// are drawn into WorkBitmap at the size "Define Area Size" gives; a clipboard file (20) leaves
// its picture in WorkDib or its metafile drawn at the preview area's size. CGM and WPG drawings
// (23, 24) are drawn into WorkBitmap at the size "Define Area Size" gives, by their registered
// interpreter (without one: 0).
int CreateImageFromFile(std::string_view path);

// The record filled for the type (its third word -1): 1, or 0 for an empty path, a file that
// cannot be read, or a type without an information reader (PNG among them). An add-on code
// (250-299) whose module fails sets CurrentTypeCode to 0.
int GetImageInfo(std::string_view path, ViewerImageInfo* info);

// The first image of a cursor file (type 2 only) as a cursor resource: hot spot, then the
// image. Nothing for a short or foreign file; 516 for an image smaller than its header says.
std::optional<std::string> ReadCursorImage(std::string_view file);

// A 32 x 32 screen-compatible bitmap, white, with the file's cursor at its top-left corner; 0
// when the file holds no cursor.
platform::HBITMAP CursorFileToBitmap(std::string_view path);

}  // namespace lanvik32
