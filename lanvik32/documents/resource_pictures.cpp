#include "lanvik32/documents/resource_pictures.h"

#include <cstdint>

#include "lanvik32/image/icon_file.h"
#include "platform/draw/icons.h"

namespace lanvik32 {

namespace {

// Cursor resources of real modules give the hot spot as two 16-bit words; a header of two
// 32-bit values is read too. The bitmap header after it tells which one the resource has.
constexpr std::size_t kWordHotSpotBytes = 4;
constexpr std::size_t kLongHotSpotBytes = 8;
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

std::uint32_t ReadLittleEndian32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

}  // namespace

platform::HICON MakeIconFromResource(std::string_view bytes) {
  IconImage image;
  if (!SetIconImageData(image, bytes)) return nullptr;
  return platform::CreateIconFromResourceEx(image.data.data(), static_cast<platform::DWORD>(image.size), platform::TRUE,
                                            kIconResourceVersion, platform::kDefaultIconSize,
                                            platform::kDefaultIconSize, 0);
}

platform::HICON MakeCursorFromResource(std::string_view bytes) {
  if (bytes.size() < kLongHotSpotBytes) return nullptr;
  // A bitmap header at 8 wins: a 32-bit y of 40 would look like one at 4.
  const bool longHotSpot = bytes.size() >= kLongHotSpotBytes + 4 && ReadLittleEndian32(bytes, kLongHotSpotBytes) == kBitmapInfoHeaderSize;
  const bool wordHotSpot = !longHotSpot && ReadLittleEndian32(bytes, kWordHotSpotBytes) == kBitmapInfoHeaderSize;
  return MakeIconFromResource(bytes.substr(wordHotSpot ? kWordHotSpotBytes : kLongHotSpotBytes));
}

}  // namespace lanvik32
