#pragma once
// What the format readers share: the whole of a file open by handle, and the settings block's
// note of the picture just read.
#include <string>

#include "platform/base/files.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// Every byte of the open file, read from its start; false on a read error.
bool ReadAllOf(platform::FileHandle file, std::string& bytes);

// The block's current image information: size, depth, 2^bits colours (true colour above 24
// bits), no compression, and the text of `compressionTextId`.
void NoteDecodedImage(std::uint32_t width, std::uint32_t height, unsigned bits, unsigned compressionTextId);

// The compression text of `id` into an information record's field.
void CopyCompressionText(char (&text)[kImageCompressionTextSize], unsigned id);

}  // namespace lanvik32
