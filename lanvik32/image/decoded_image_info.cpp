/*
 * Helpers for format readers: one loads an open file into memory, the others record a picture's
 * properties and compression text in the shared settings block.
 */
#include "lanvik32/image/decoded_image_info.h"

#include <cstring>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"

namespace lanvik32 {

bool ReadAllOf(platform::FileHandle file, std::string& bytes) {
  platform::LONGLONG size = 0;
  platform::LONGLONG position = 0;
  if (!platform::GetFileSizeEx(file, &size) || size < 0 || size > 0x7FFFFFFF ||
      !platform::SetFilePointerEx(file, 0, &position, platform::FILE_BEGIN))
    return false;
  bytes.resize(static_cast<std::size_t>(size));
  platform::DWORD read = 0;
  // An empty file succeeds without a read. Otherwise a short read counts as failure, although
  // `bytes` has already been resized.
  return size == 0 || (platform::ReadFile(file, bytes.data(), static_cast<platform::DWORD>(size), &read) && read == size);
}

void CopyCompressionText(char (&text)[kImageCompressionTextSize], unsigned id) {
  std::strncpy(text, LoadViewerString(id), kImageCompressionTextSize - 1);
  // strncpy adds no terminator when the text fills the field, so the last byte is set by hand.
  text[kImageCompressionTextSize - 1] = '\0';
}

void NoteDecodedImage(std::uint32_t width, std::uint32_t height, unsigned bits, unsigned compressionTextId) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  block->ImageInfo.ImageWidth = width;
  block->ImageInfo.ImageHeight = height;
  // 8 bits give 256 colours; from 24 bits up the count stays at 16777216, which also keeps the
  // shift below 32.
  block->ImageInfo.ImageColorCount = bits >= 24 ? 0x1000000u : 1u << bits;
  block->ImageBitDepth = static_cast<std::uint16_t>(bits);
  block->ImageCompression = 0;
  CopyCompressionText(block->ImageInfo.ImageCompressionText, compressionTextId);
}

}  // namespace lanvik32
