#pragma once
// What the picture decoders share: the file read whole into memory and walked by a cursor that
// never reads past its end, the size checks made before a picture is allocated, and the settings
// block's image information.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lanvik32/image/packed_dib.h"
#include "platform/base/files.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// A picture being made, freed unless released to the caller.
class OwnedDib {
 public:
  explicit OwnedDib(HGLOBAL dib = nullptr) : dib_(dib) {}
  ~OwnedDib() { FreeDib(dib_); }
  OwnedDib(const OwnedDib&) = delete;
  OwnedDib& operator=(const OwnedDib&) = delete;
  explicit operator bool() const { return dib_ != nullptr; }
  HGLOBAL get() const { return dib_; }
  HGLOBAL release() {
    const HGLOBAL dib = dib_;
    dib_ = nullptr;
    return dib;
  }

 private:
  HGLOBAL dib_;
};

// The bytes of a file, walked from the front. Reads past the end give nothing and leave the
// cursor at the end.
class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return position_; }
  std::size_t Left() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ >= bytes_.size(); }
  // False, with the cursor left alone, for an offset past the end.
  bool Seek(std::size_t offset) {
    if (offset > bytes_.size()) return false;
    position_ = offset;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > Left()) {
      position_ = bytes_.size();
      return false;
    }
    position_ += count;
    return true;
  }
  // The next byte, or -1 at the end.
  int Byte() { return AtEnd() ? -1 : static_cast<unsigned char>(bytes_[position_++]); }
  // Exactly `count` bytes, or false (the cursor then moves to the end).
  bool Read(void* out, std::size_t count);
  bool Word(std::uint16_t& value);
  bool Dword(std::uint32_t& value);
  const BYTE* Here() const { return reinterpret_cast<const BYTE*>(bytes_.data()) + position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

inline std::uint16_t LoadWord(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t LoadDword(const BYTE* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void AppendWord(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

// The whole file; false when it cannot be opened or read.
bool ReadInputFile(std::string_view path, std::string& bytes);
// The whole file open at `file`, from its start.
bool ReadOpenFile(platform::FileHandle file, std::string& bytes);
// Exactly `count` bytes from the start of the file open at `file`.
bool ReadOpenFileHead(platform::FileHandle file, void* head, std::size_t count);

// A picture of this size and depth fits the header's size fields, and a file of `fileBytes`
// can code it when each byte codes at most `pixelsPerByte` pixels: a damaged header cannot make
// the reader allocate more than its file could fill.
bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, unsigned bitCount, std::uint64_t fileBytes,
                        std::uint64_t pixelsPerByte);

// False, after the read-error message, for a picture of more pixels than kMostPicturePixels.
bool PicturePixelsAllowed(std::uint64_t width, std::uint64_t height);

// The settings block's image information for the picture just read, with string `textId` as the
// compression text; ImageCompression 0.
void NoteDecodedImage(std::uint32_t width, std::uint32_t height, std::uint32_t colors, std::uint16_t planes,
                      platform::UINT textId, std::uint16_t bitDepth);
void SetCompressionText(ViewerImageInfo& info, platform::UINT textId);

}  // namespace lanvik32
