/*
 * Turns stored icon images into checked records and back into files, DIBs and icons. ReadIcoFile
 * walks the directory and hands each image's bytes to SetIconImageData, which unpacks a PNG into
 * DIB form or copies a DIB, then lets SetIconImageViews check the header and point into the data.
 * Writing, conversion and drawing use those views and sizes without checking them again, so an
 * image must have passed that check first. The stored height spans colour part and mask, twice the
 * picture's height.
 */
#include "lanvik32/image/icon_file.h"

#include <cstring>
#include <memory>

#include "common/stored_file_writer.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"
#include "lanvik32/image/png_file.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/draw/icons.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
constexpr platform::UINT kNoMemoryMessage = 483, kOpenMessage = 485, kWriteMessage = 486;
// No icon image is wider than this, nor (in its colour part) higher.
constexpr std::uint32_t kLargestIconImage = 1024;
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// Little-endian, with each char cast to BYTE first so that values from 0x80 are not sign-extended.
// The caller makes sure that at + 1 lies inside the bytes.
std::uint16_t Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<BYTE>(bytes[at]) | static_cast<BYTE>(bytes[at + 1]) << 8);
}
std::uint32_t Long(const std::string& bytes, std::size_t at) { return Word(bytes, at) | std::uint32_t{Word(bytes, at + 2)} << 16; }
void PutWord(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v);
  out += static_cast<char>(v >> 8);
}
void PutLong(std::string& out, std::uint32_t v) {
  PutWord(out, static_cast<std::uint16_t>(v));
  PutWord(out, static_cast<std::uint16_t>(v >> 16));
}

// A PNG image in the stored form of an icon image: a 32-bit image of blue, green, red and alpha,
// then an AND mask set where the picture is wholly transparent.
bool SetPngIconImage(IconImage& image, std::string_view png) {
  PngPixels pixels;
  if (!ReadPngBgra(png, kLargestIconImage, pixels)) return false;
  const std::size_t width = pixels.width, height = pixels.height;
  // A 32-bit row fills whole 4-byte units by itself, while a mask row is padded to them: 17 pixels
  // take 68 colour bytes and 4 mask bytes, not 3.
  const std::size_t xorRow = width * 4, andRow = DibRowBytes(width, 1);
  BITMAPINFOHEADER header;
  header.biWidth = static_cast<platform::LONG>(width);
  // Doubled because an icon's header counts the mask rows too; SetIconImageViews halves it again.
  header.biHeight = static_cast<platform::LONG>(height * 2);
  header.biBitCount = 32;
  image.data.assign(sizeof header + (xorRow + andRow) * height, 0);
  std::memcpy(image.data.data(), &header, sizeof header);
  BYTE* xorBits = image.data.data() + sizeof header;
  BYTE* andMask = xorBits + xorRow * height;
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t stored = height - 1 - y;  // bottom row first
    const BYTE* row = pixels.bgra.data() + y * xorRow;
    std::memcpy(xorBits + stored * xorRow, row, xorRow);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row. The mask
    // started as zeros, so the other pixels stay opaque.
    for (std::size_t x = 0; x < width; ++x)
      if (row[x * 4 + 3] == 0) andMask[stored * andRow + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  }
  return true;
}

}  // namespace

bool SetIconImageData(IconImage& image, std::string_view stored) {
  // substr clips at the end, so data shorter than the signature compares unequal and goes on as a
  // DIB, to be refused by the header check.
  if (stored.substr(0, kPngSignature.size()) == kPngSignature) {
    if (!SetPngIconImage(image, stored)) return false;
  } else {
    image.data.assign(stored.begin(), stored.end());
  }
  return SetIconImageViews(image);
}

// The views point into image.data, so call this again after that vector is changed or the image is
// copied. On false the views and dimensions are not updated and must not be used.
bool SetIconImageViews(IconImage& image) {
  image.size = image.data.size();
  if (image.size < sizeof(BITMAPINFOHEADER)) return false;
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data.data());
  const unsigned bitCount = header->biBitCount;
  if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight <= 0 ||
      header->biWidth > static_cast<platform::LONG>(kLargestIconImage) ||
      header->biHeight > static_cast<platform::LONG>(2 * kLargestIconImage) || header->biPlanes != 1 ||
      (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) ||
      (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS))
    return false;
  // Sums are kept in 64 bits so that a huge biClrUsed cannot wrap past the size check. A 32x32
  // image of 4 bits needs a 40-byte header, 64 bytes of table, 512 of pixels and 128 of mask, 744
  // in all.
  const std::uint64_t depthColors = bitCount <= 8 ? 1u << bitCount : 0;
  const std::uint64_t colors = header->biClrUsed != 0 ? header->biClrUsed : depthColors;
  if (bitCount <= 8 && colors > depthColors) return false;
  // BI_BITFIELDS puts three 4-byte colour masks between header and pixels.
  const std::uint64_t table = colors * 4 + (header->biCompression == BI_BITFIELDS ? 12 : 0);
  const std::uint64_t height = static_cast<std::uint64_t>(header->biHeight) / 2;
  const std::uint64_t xorBytes = DibRowBytes(header->biWidth, bitCount) * height;
  const std::uint64_t andBytes = DibRowBytes(header->biWidth, 1) * height;
  // A stored height of 1 halves to 0 and is refused here. Data longer than needed is accepted.
  if (height == 0 || sizeof(BITMAPINFOHEADER) + table + xorBytes + andBytes > image.size) return false;
  image.width = header->biWidth;
  image.height = static_cast<int>(height);
  image.bits = header->biPlanes * bitCount;
  image.header = header;
  image.xorBits = image.data.data() + sizeof(BITMAPINFOHEADER) + table;
  image.andMask = image.xorBits + xorBytes;
  return true;
}

// One bad image refuses the whole file, and the unique_ptr frees what was read until then. A
// directory with no entries gives an empty set, not null. From each entry just the byte count and
// offset are used; dimensions and depth come from the image's own header.
IconFile* ReadIcoFile(std::string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes) || bytes.size() < kDirectoryHeader) return nullptr;
  if (Word(bytes, 0) != 0 || Word(bytes, 2) != 1) return nullptr;
  const std::size_t count = Word(bytes, 4);
  if (kDirectoryHeader + count * kDirectoryEntry > bytes.size()) return nullptr;
  auto set = std::make_unique<IconFile>();
  set->icoFileName = std::string(path);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectoryHeader + i * kDirectoryEntry;
    const std::uint64_t size = Long(bytes, entry + 8), offset = Long(bytes, entry + 12);
    // The offset is compared first, so the subtraction cannot wrap.
    if (offset > bytes.size() || size > bytes.size() - offset) return nullptr;
    // When the vector grows, images are moved and keep their data buffers, so views set earlier
    // stay valid.
    IconImage& image = set->images.emplace_back();
    if (!SetIconImageData(image, std::string_view(bytes).substr(offset, size))) return nullptr;
  }
  set->imageCount = static_cast<int>(count);
  return set.release();
}

void FreeIconFile(IconFile* set) { delete set; }

// An image read from PNG is written in its unpacked DIB form.
int WriteIcoFile(const IconFile* set, std::string_view path) {
  if (set == nullptr) return 0;
  std::string out;
  PutWord(out, 0);
  PutWord(out, 1);
  PutWord(out, static_cast<std::uint16_t>(set->images.size()));
  // The first image follows the whole directory: with two images it starts at 6 + 2 * 16 = 38. The
  // second loop must write the images in the same order and with exactly image.size bytes each, or
  // these offsets go wrong.
  std::uint32_t offset = static_cast<std::uint32_t>(kDirectoryHeader + kDirectoryEntry * set->images.size());
  for (const IconImage& image : set->images) {
    // A width or height of 256 becomes 0 in its byte, which the icon format reads as 256.
    out += static_cast<char>(image.width);
    out += static_cast<char>(image.height);
    // 4 bits give 16 colours; from 8 bits up the count does not fit the byte and is stored as 0.
    out += static_cast<char>(image.bits < 8 ? 1 << image.bits : 0);
    out += '\0';
    PutWord(out, image.header->biPlanes);
    PutWord(out, image.header->biBitCount);
    PutLong(out, static_cast<std::uint32_t>(image.size));
    PutLong(out, offset);
    offset += static_cast<std::uint32_t>(image.size);
  }
  for (const IconImage& image : set->images) {
    // Changed in a copy, so the const set keeps its own header.
    BITMAPINFOHEADER header = *image.header;
    header.biSizeImage = 0;
    out.append(reinterpret_cast<const char*>(&header), sizeof header);
    out.append(reinterpret_cast<const char*>(image.data.data()) + sizeof header, image.size - sizeof header);
  }
  if (!WriteStoredFile(path, out)) {
    // The atomic writer tells a folder it cannot create in from a failed write.
    ShowViewerError(platform::GetLastError() == platform::ERROR_PATH_NOT_FOUND ? kOpenMessage : kWriteMessage);
    return 0;
  }
  return 1;
}

HGLOBAL IconImageToDib(const IconImage& image) {
  HGLOBAL handle = nullptr;
  BYTE* data = LockNewBlock(image.size, handle);
  if (data == nullptr) {
    ShowViewerError(kNoMemoryMessage);
    return nullptr;
  }
  std::memcpy(data, image.data.data(), image.size);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data);
  // Halved in the new block, since DIB readers would otherwise take the mask rows for picture
  // rows. The source image keeps its doubled height.
  header->biHeight /= 2;
  header->biSizeImage = 0;
  platform::GlobalUnlock(handle);
  return handle;
}

platform::HICON CreateIconFromImage(const IconImage& image) {
  // The data goes in with its doubled height, as the call expects colour part and mask together.
  platform::HICON icon = platform::CreateIconFromResourceEx(image.data.data(), static_cast<platform::DWORD>(image.size),
                                                            platform::TRUE, kIconResourceVersion, image.width, image.height, 0);
  if (icon == nullptr && image.bits != 16)
    icon = platform::CreateIconFromResourceEx(image.data.data(), static_cast<platform::DWORD>(image.size), platform::TRUE,
                                              kIconResourceVersion, platform::kDefaultIconSize,
                                              platform::kDefaultIconSize, 0);
  return icon;
}

int MyDrawIcon(platform::HWND window, std::string_view path) {
  std::unique_ptr<IconFile, void (*)(IconFile*)> set(ReadIcoFile(path), FreeIconFile);
  if (!set) return 0;
  const platform::HDC dc = platform::GetDC(window);
  if (dc == nullptr) return 0;
  platform::RECT client{};
  platform::GetClientRect(window, &client);
  int x = 0, y = 0, drawn = 0;
  for (const IconImage& image : set->images) {
    const platform::HICON icon = CreateIconFromImage(image);
    if (icon == nullptr) continue;
    platform::DrawIconEx(dc, x, y, icon, image.width, image.height, 0, nullptr, platform::DI_NORMAL);
    ++drawn;
    x += image.width + 5;
    // Tested after the step, so an image that starts inside the window is drawn there even if its
    // right edge is cut off. With a right edge of 100 and 48-pixel images, x runs 0, 53, then 106,
    // and the third image starts the next row.
    if (x > client.right) {
      x = 0;
      y += 128;
    }
    platform::DestroyIcon(icon);
  }
  platform::ReleaseDC(window, dc);
  return drawn > 0 ? 1 : 0;
}

}  // namespace lanvik32
