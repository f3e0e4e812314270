/*
 * Gives the picture decoders checked access to their input and a common way to report what they
 * read. File bytes come in whole through ReadInputFile or ReadOpenFile, a ByteCursor walks them,
 * the size checks judge header values before a picture is allocated, and NoteDecodedImage records
 * the result in the settings block.
 */
#include "lanvik32/image/codec_input.h"

#include <cstring>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kReadErrorText = 484;

}  // namespace

bool ByteCursor::Read(void* out, std::size_t count) {
  // Compared with what is left, not as position plus count, because that sum could overflow for a
  // huge count.
  if (count > Left()) {
    position_ = bytes_.size();
    return false;
  }
  std::memcpy(out, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

bool ByteCursor::Word(std::uint16_t& value) {
  BYTE bytes[2];
  if (!Read(bytes, sizeof bytes)) return false;
  value = LoadWord(bytes);
  return true;
}

bool ByteCursor::Dword(std::uint32_t& value) {
  BYTE bytes[4];
  if (!Read(bytes, sizeof bytes)) return false;
  value = LoadDword(bytes);
  return true;
}

bool ReadInputFile(std::string_view path, std::string& bytes) { return platform::ReadWholeFile(path, bytes) != 0; }

bool ReadOpenFile(platform::FileHandle file, std::string& bytes) {
  platform::LONGLONG size = 0;
  platform::LONGLONG position = 0;
  // The size is checked before the string grows, and the pointer is moved back because the handle
  // may already have been read from.
  if (!platform::GetFileSizeEx(file, &size) || size < 0 || static_cast<std::uint64_t>(size) > kMaxDibImageBytes ||
      !platform::SetFilePointerEx(file, 0, &position, platform::FILE_BEGIN))
    return false;
  bytes.resize(static_cast<std::size_t>(size));
  DWORD read = 0;
  if (!platform::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read)) return false;
  bytes.resize(read);
  return true;
}

bool ReadOpenFileHead(platform::FileHandle file, void* head, std::size_t count) {
  platform::LONGLONG position = 0;
  DWORD read = 0;
  return platform::SetFilePointerEx(file, 0, &position, platform::FILE_BEGIN) &&
         platform::ReadFile(file, head, static_cast<DWORD>(count), &read) && read == count;
}

bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, unsigned bitCount, std::uint64_t fileBytes,
                        std::uint64_t pixelsPerByte) {
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return false;
  if (DibRowBytes(width, bitCount) * height > kMaxDibImageBytes) return false;
  // With 8 pixels to a byte, 100 by 100 pixels need a file of at least 1249 bytes: (1249 + 1) * 8
  // = 10000.
  return width * height <= (fileBytes + 1) * pixelsPerByte;
}

bool PicturePixelsAllowed(std::uint64_t width, std::uint64_t height) {
  // Each side is tested alone first: without that, 2^32 by 2^32 would wrap to 0 and pass.
  if (width <= kMostPicturePixels && height <= kMostPicturePixels && width * height <= kMostPicturePixels) return true;
  ShowViewerError(kReadErrorText);
  return false;
}

void SetCompressionText(ViewerImageInfo& info, platform::UINT textId) {
  std::strncpy(info.ImageCompressionText, LoadViewerString(textId), sizeof info.ImageCompressionText - 1);
  // strncpy writes no terminating zero when the string fills the room.
  info.ImageCompressionText[sizeof info.ImageCompressionText - 1] = '\0';
}

void NoteDecodedImage(std::uint32_t width, std::uint32_t height, std::uint32_t colors, std::uint16_t planes,
                      platform::UINT textId, std::uint16_t bitDepth) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  ViewerImageInfo& info = block->ImageInfo;
  info.ImageWidth = width;
  info.ImageHeight = height;
  info.ImageColorCount = colors;
  info.ImagePlanes = planes;
  SetCompressionText(info, textId);
  block->ImageBitDepth = bitDepth;
  block->ImageCompression = 0;
}

}  // namespace lanvik32
