/*
 * Loads bitmap files into a single memory block of header, colour table and pixels, reports a
 * picture's measurements without loading it, and writes such a block back to a file. Loading has
 * two steps: ReadLayout checks the headers against the file's size and settles every offset and
 * length, then ReadPicture allocates and copies by that layout. Afterwards ReadBmpFile notes the
 * picture in the shared settings block and turns top-down rows over. The caller owns the block it
 * gets; failures come back as null or 0.
 */
#include "lanvik32/image/bmp_file.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/stored_file_writer.h"
#include "lanvik32/image/bmp_records.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kRleCompressedText = 16;
constexpr platform::UINT kUncompressedText = 39;

// A file with its size taken once at the start, against which each read is checked. It closes a
// handle it opened from a path but leaves one it was given open. Copying is ruled out because two
// copies would close the same handle.
class InputFile {
 public:
  explicit InputFile(std::string_view path)
      : file_(platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0)) {
    // When the file cannot be opened or measured, the size stays 0 and ReadAt refuses every
    // request for data.
    platform::LONGLONG size = 0;
    if (file_ != platform::INVALID_FILE_HANDLE && platform::GetFileSizeEx(file_, &size)) size_ = size;
  }
  // The handle remains the caller's, but reading moves its file position.
  explicit InputFile(platform::FileHandle file) : file_(file), owned_(false) {
    platform::LONGLONG size = 0;
    if (platform::GetFileSizeEx(file_, &size)) size_ = size;
  }
  ~InputFile() {
    if (owned_ && file_ != platform::INVALID_FILE_HANDLE) platform::CloseHandle(file_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return file_ != platform::INVALID_FILE_HANDLE; }
  std::uint64_t Size() const { return size_; }
  // Exactly `count` bytes at `offset`, or false.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    // The offset is compared first so that the subtraction cannot wrap. With 100 bytes in the
    // file, 14 bytes at offset 90 are refused because only 10 are left. The last test protects the
    // narrowing to DWORD below.
    if (offset > size_ || count > size_ - offset || count > UINT32_MAX) return false;
    platform::LONGLONG position = 0;
    if (!platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(offset), &position, platform::FILE_BEGIN))
      return false;
    DWORD read = 0;
    return platform::ReadFile(file_, buffer, static_cast<DWORD>(count), &read) && read == count;
  }

 private:
  platform::FileHandle file_;
  bool owned_ = true;
  std::uint64_t size_ = 0;
};

// What the headers say, checked against the file before anything is allocated. Longer info
// headers are kept as the 40-byte header with their masks; their other fields are left behind.
struct BmpLayout {
  BITMAPINFOHEADER info;      // widened from a core header
  bool core = false;
  bool masks = false;         // bit fields: three masks stand in for the table
  DWORD headerMasks[3] = {};  // the masks a longer header carries
  std::uint64_t tableOffset = 0;
  // Differs from tableBytes when the block needs another form than the file: 256 colours after a
  // core header take 768 bytes in the file and 1024 in the block, and masks held in a longer
  // header take none in the file.
  std::uint64_t tableFileBytes = 0;
  DWORD tableEntries = 0;
  std::size_t tableBytes = 0;  // in the block
  std::uint64_t pixelOffset = 0;
  std::uint64_t imageBytes = 0;
  bool topDown = false;
};

bool ValidDepth(unsigned bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Each run-length form belongs to one depth, and masks make sense only for 16 and 32 bits; any
// other pairing is refused, as are compressions not listed.
bool KnownCompression(const BITMAPINFOHEADER& info) {
  switch (info.biCompression) {
    case BI_RGB: return true;
    case BI_RLE8: return info.biBitCount == 8;
    case BI_RLE4: return info.biBitCount == 4;
    case BI_BITFIELDS: return info.biBitCount == 16 || info.biBitCount == 32;
    default: return false;
  }
}

// With `forPicture`, a picture of more pixels than any reader takes is refused with the
// read-error message.
std::optional<BmpLayout> ReadLayout(InputFile& file, bool forPicture) {
  BmpLayout bmp;
  BITMAPFILEHEADER fileHeader;
  std::uint64_t headerOffset = 0;
  bool withFileHeader = false;
  // 0x4D42 is "BM" read as a little-endian word. Without it the file is taken as a bare bitmap
  // whose info header starts at offset 0.
  if (file.ReadAt(0, &fileHeader, sizeof fileHeader) && fileHeader.bfType == 0x4D42) {
    headerOffset = sizeof fileHeader;
    withFileHeader = true;
  }
  DWORD headerSize = 0;
  if (!file.ReadAt(headerOffset, &headerSize, sizeof headerSize)) return std::nullopt;
  BITMAPINFOHEADER& info = bmp.info;
  if (headerSize == kCoreHeaderSize) {
    BITMAPCOREHEADER core;
    if (!file.ReadAt(headerOffset, &core, sizeof core)) return std::nullopt;
    bmp.core = true;
    info.biWidth = core.bcWidth;
    info.biHeight = core.bcHeight;
    info.biBitCount = core.bcBitCount;
  } else if (IsInfoHeaderSize(headerSize)) {
    std::vector<BYTE> header(headerSize);
    if (!file.ReadAt(headerOffset, header.data(), headerSize)) return std::nullopt;
    std::memcpy(&info, header.data(), sizeof info);
    // Only the first 40 bytes go into the block, so the size field must say so; with the longer
    // size left in, a reader would look for the table too far on.
    info.biSize = kInfoHeaderSize;
    if (HeaderHoldsMasks(headerSize)) std::memcpy(bmp.headerMasks, header.data() + kInfoHeaderSize, sizeof bmp.headerMasks);
    else if (headerSize != kInfoHeaderSize && info.biCompression == BI_BITFIELDS) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // INT32_MIN has no positive counterpart in 32 bits. Refusing it here is what lets ReadBmpFile
  // negate the height later.
  if (!ValidDepth(info.biBitCount) || !KnownCompression(info) || info.biWidth <= 0 || info.biHeight == 0 ||
      info.biHeight == INT32_MIN)
    return std::nullopt;
  bmp.topDown = info.biHeight < 0;
  // A negative height means the top row is stored first: -480 is 480 rows, top-down. Widening
  // before the negation keeps it within range.
  const std::uint64_t height = bmp.topDown ? -static_cast<std::int64_t>(info.biHeight) : info.biHeight;
  const bool rowsStored = info.biCompression == BI_RGB || info.biCompression == BI_BITFIELDS;
  // Run-length rows cannot be turned over.
  if (bmp.topDown && !rowsStored) return std::nullopt;
  if (forPicture && !PicturePixelsAllowed(static_cast<std::uint64_t>(info.biWidth), height)) return std::nullopt;

  // For 640 x 480 at 24 bits this is 1920 * 480 = 921600 bytes. The product is formed in 64 bits,
  // where even the largest width and height at 32 bits per pixel do not overflow.
  const std::uint64_t computed = DibRowBytes(static_cast<std::uint64_t>(info.biWidth), info.biBitCount) * height;
  // Run-length rows unpack to the computed size: a picture too large to hold is refused here,
  // not at the first conversion.
  if (computed > kMaxDibImageBytes) return std::nullopt;
  // For plain rows the size in the header is ignored in favour of the computed one. Run-length
  // data has no computable length, so there the header must give it, and 0 is refused.
  bmp.imageBytes = rowsStored ? computed : info.biSizeImage;
  if (bmp.imageBytes == 0 || bmp.imageBytes > kMaxDibImageBytes) return std::nullopt;
  info.biSizeImage = static_cast<DWORD>(bmp.imageBytes);

  const DWORD depthColors = DibColorsForDepth(info.biBitCount);
  if (bmp.core) info.biClrUsed = 0;
  // A count of 0 means the full table for the depth, so an 8-bit picture gets 256 entries.
  if (info.biClrUsed == 0) info.biClrUsed = depthColors;
  // A 4-bit picture may name at most 16 colours. Depths without a table of their own may still
  // carry one; its length is held in check by the file size below.
  if (depthColors != 0 && info.biClrUsed > depthColors) return std::nullopt;
  bmp.masks = info.biCompression == BI_BITFIELDS;
  // Masks stand where a table would be: a colour count beside them names no stored entries.
  bmp.tableEntries = bmp.masks ? 0 : info.biClrUsed;
  if (bmp.masks) info.biClrUsed = 0;
  bmp.tableBytes = bmp.masks ? sizeof bmp.headerMasks : std::size_t{bmp.tableEntries} * 4;
  // A longer header holds its masks itself; after a 40-byte one they follow it.
  const bool masksFollow = bmp.masks && headerSize == kInfoHeaderSize;
  // Three bytes per entry after a core header, nothing when the masks were already read with a
  // longer header, otherwise the same bytes as in the block.
  bmp.tableFileBytes = bmp.core ? std::uint64_t{bmp.tableEntries} * 3 : bmp.masks && !masksFollow ? 0 : bmp.tableBytes;
  bmp.tableOffset = headerOffset + headerSize;
  if (bmp.tableOffset + bmp.tableFileBytes > file.Size()) return std::nullopt;

  // A file header's data offset wins where it points past the table: writers may leave a gap.
  bmp.pixelOffset = bmp.tableOffset + bmp.tableFileBytes;
  // A 24-bit file without a table has its pixels at 14 + 40 = 54. A stated offset of 70 is
  // followed, while one below 54 would point into the headers and is ignored.
  if (withFileHeader && fileHeader.bfOffBits > bmp.pixelOffset) bmp.pixelOffset = fileHeader.bfOffBits;
  // Again the offset is tested before the subtraction. After this the table and the pixels are
  // known to lie inside the file, so ReadPicture allocates no more than the file can fill, apart
  // from widened core tables and header masks.
  if (bmp.pixelOffset > file.Size() || bmp.imageBytes > file.Size() - bmp.pixelOffset) return std::nullopt;
  return bmp;
}

HGLOBAL ReadPicture(InputFile& file, const BmpLayout& bmp) {
  const std::size_t size = sizeof bmp.info + bmp.tableBytes + static_cast<std::size_t>(bmp.imageBytes);
  HGLOBAL dib = nullptr;
  BYTE* data = LockNewBlock(size, dib);
  if (data == nullptr) return nullptr;
  std::memcpy(data, &bmp.info, sizeof bmp.info);
  BYTE* table = data + sizeof bmp.info;
  // Failures are collected instead of returned at once, so the block is unlocked and freed in one
  // place.
  bool complete = true;
  if (bmp.core) {
    std::vector<RGBTRIPLE> triples(bmp.tableEntries);
    complete = file.ReadAt(bmp.tableOffset, triples.data(), triples.size() * sizeof(RGBTRIPLE));
    // Core entries have three bytes and the block's have four, so each is copied with a zero as
    // its fourth byte.
    auto* quads = reinterpret_cast<RGBQUAD*>(table);
    for (std::size_t i = 0; i < triples.size(); ++i)
      quads[i] = RGBQUAD{triples[i].rgbtBlue, triples[i].rgbtGreen, triples[i].rgbtRed, 0};
  } else if (bmp.masks && bmp.tableFileBytes == 0) {
    std::memcpy(table, bmp.headerMasks, sizeof bmp.headerMasks);
  } else {
    complete = file.ReadAt(bmp.tableOffset, table, bmp.tableBytes);
  }
  complete = complete && file.ReadAt(bmp.pixelOffset, table + bmp.tableBytes, static_cast<std::size_t>(bmp.imageBytes));
  platform::GlobalUnlock(dib);
  if (!complete) {
    platform::GlobalFree(dib);
    return nullptr;
  }
  return dib;
}

// Called only after the pixels were read, so a failed load leaves the details of the previous
// picture in place. The height may still be negative here, since the header passed in is the one
// from before the flip.
void NoteImageInfo(const BITMAPINFOHEADER& info) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  ViewerImageInfo& image = block->ImageInfo;
  image.ImagePlanes = 1;
  image.ImageWidth = static_cast<std::uint32_t>(info.biWidth);
  image.ImageHeight = static_cast<std::uint32_t>(info.biHeight < 0 ? -static_cast<std::int64_t>(info.biHeight) : info.biHeight);
  // 4 bits give 1 << 4 = 16 colours. 32-bit pictures get the 24-bit count, 16777216, because a
  // shift by 32 is not defined for a 32-bit value.
  image.ImageColorCount = info.biBitCount <= 24 ? std::uint32_t{1} << info.biBitCount : 16777216;
  block->ImageCompression = info.biCompression;
  block->ImageBitDepth = info.biBitCount;
  const char* text = "";
  if (info.biCompression == BI_RGB || info.biCompression == BI_BITFIELDS) text = LoadViewerString(kUncompressedText);
  else if (info.biCompression == BI_RLE8 || info.biCompression == BI_RLE4) text = LoadViewerString(kRleCompressedText);
  std::strncpy(image.ImageCompressionText, text, sizeof image.ImageCompressionText - 1);
  // strncpy adds no end mark when the text fills the field, so the last byte is set by hand.
  image.ImageCompressionText[sizeof image.ImageCompressionText - 1] = '\0';
}

}  // namespace

HGLOBAL ReadBmpFile(std::string_view path) {
  InputFile file(path);
  if (!file.IsOpen()) return nullptr;
  const std::optional<BmpLayout> bmp = ReadLayout(file, true);
  if (!bmp) return nullptr;
  const HGLOBAL dib = ReadPicture(file, *bmp);
  if (dib == nullptr) return nullptr;
  NoteImageInfo(bmp->info);
  if (!bmp->topDown) return dib;
  {
    // The sign is changed in a scope of its own, so the lock is gone before the block is flipped
    // and freed. The height has to be positive by then, to match the bottom-up rows that the flip
    // produces.
    LockedDib picture(dib);
    picture.Header().biHeight = -picture.Header().biHeight;
  }
  // The flip gives a separate block, so the first one is freed whether or not it worked; a null
  // result goes on to the caller.
  const HGLOBAL upright = FlipVDIB(dib);
  FreeDib(dib);
  return upright;
}

int ReadBmpInfo(platform::FileHandle file, ViewerImageInfo* info) {
  InputFile input(file);
  // Without the picture limit, the measurements of a file with too many pixels to load can still
  // be reported. No pixels are read, and the caller's handle stays open.
  const std::optional<BmpLayout> bmp = ReadLayout(input, false);
  if (!bmp || info == nullptr) return 0;
  info->ImageWidth = static_cast<std::uint32_t>(bmp->info.biWidth);
  info->ImageHeight = static_cast<std::uint32_t>(bmp->topDown ? -static_cast<std::int64_t>(bmp->info.biHeight)
                                                              : bmp->info.biHeight);
  info->ImageColorCount = bmp->info.biBitCount <= 24 ? std::uint32_t{1} << bmp->info.biBitCount : 16777216;
  info->ImagePlanes = 1;
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->ImageCompression = bmp->info.biCompression;
    block->ImageBitDepth = bmp->info.biBitCount;
  }
  return 1;
}

int WriteBmpFile(HGLOBAL dib, std::string_view path) {
  LockedDib picture(dib);
  if (!picture) return 0;
  const DibLayout& layout = picture.Layout();
  // The same difference in entry size as on reading: a core header's table has three bytes for
  // each colour, so its length is worked out here.
  const std::size_t tableBytes = layout.headerSize == kCoreHeaderSize ? layout.colors * 3 : DibColorTableSize(picture.Data());
  BITMAPFILEHEADER fileHeader;
  fileHeader.bfSize = static_cast<DWORD>(picture.Size() + sizeof fileHeader);
  // With a 40-byte header and 256 colours the pixels start at 14 + 40 + 1024 = 1078.
  fileHeader.bfOffBits = static_cast<DWORD>(sizeof fileHeader + layout.headerSize + tableBytes);
  // The whole file is put together in memory, the new file header followed by the block unchanged,
  // and then handed to WriteStoredFile in a single call.
  std::string bytes(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  bytes.append(reinterpret_cast<const char*>(picture.Data()), picture.Size());
  return WriteStoredFile(path, bytes) ? 1 : 0;
}

}  // namespace lanvik32
