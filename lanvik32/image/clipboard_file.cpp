/*
 * Reads a Windows clipboard file and hands its content on as text, a picture or a metafile.
 * LoadClipboardFile reads the whole file, walks the entry table and passes usable entries to
 * helpers: text goes to a file, a DIB or bitmap to WorkDib, a palette to DisplayPalette, a
 * metafile to the caller's MetafileState. A bitmap is only held during the walk and turned into a
 * picture afterwards. The result 0 covers both refused files and content already delivered, so it
 * does not tell the two apart.
 */
#include "lanvik32/image/clipboard_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/stored_file_writer.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_reader.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/palette_handles.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"
#include "platform/base/temp_names.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/recording.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kWindows3File = 0xC350;
constexpr std::uint16_t kWindowsNtFile = 0xC351;
constexpr std::uint16_t kWindowsNtFile2 = 0xC352;
// A format of 2 bytes, then a length and an offset of 4 each, leave 79 for the name.
constexpr std::size_t kWindows3Entry = 89;
constexpr std::size_t kWindowsNtEntry = 172;
constexpr std::size_t kBitmapHeader = 14;
constexpr platform::UINT kNoMemoryText = 483;
constexpr platform::UINT kLockFailedText = 478;
// Larger device bitmaps in a clipboard file are refused rather than allocated.
constexpr std::uint64_t kMaxBitmapBytes = 256u * 1024 * 1024;

enum Format : std::uint32_t { kText = 1, kBitmap = 2, kMetafilePicture = 3, kDib = 8, kPalette = 9, kEnhanced = 14 };

// Little-endian; the unsigned casts keep a byte such as 0x80 from spreading its sign over the high
// byte. The caller must make sure that at + 1 lies inside `b`.
std::uint16_t Word(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t Long(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(Word(b, at)) | static_cast<std::uint32_t>(Word(b, at + 2)) << 16;
}

// `data` is a view into the string LoadClipboardFile read, so an entry must not outlive that call.
struct Entry {
  std::uint32_t format;
  std::string_view data;  // cut at the end of the file
  std::size_t offset;
};

// Returns 0 in every case: success shows only in state.textWritten, which stays as it was when no
// temporary name can be had or the name and its terminating zero do not fit OutputFilePath.
int SaveText(std::string_view text, MetafileState& state) {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (block.OutputFilePath[0] == '\0') {
    std::string name;
    if (platform::GetTempFileName(platform::GetTempPath(), "tmp", 0, name) == 0 || name.size() >= sizeof block.OutputFilePath)
      return 0;
    std::memcpy(block.OutputFilePath, name.c_str(), name.size() + 1);
  }
  // The text ends at its terminating zero.
  state.textWritten = WriteStoredFile(block.OutputFilePath, text.substr(0, std::min(text.find('\0'), text.size()))) != 0;
  return 0;
}

int SaveDib(std::string_view data) {
  if (data.size() >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, data.data(), sizeof header);
    // Widened before the sign is dropped, since a top-down picture has a negative height and
    // -2147483648 has no positive 32-bit counterpart.
    const auto extent = [](LONG value) { return static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(value))); };
    if (!PicturePixelsAllowed(extent(header.biWidth), extent(header.biHeight))) return 0;
  }
  HGLOBAL handle = nullptr;
  BYTE* block = LockNewBlock(data.size(), handle);
  if (block == nullptr) {
    ShowViewerError(kNoMemoryText);
    return 0;
  }
  std::memcpy(block, data.data(), data.size());
  platform::GlobalUnlock(handle);
  ViewerSettingsBlock& settings = *SettingsBlock();
  if (settings.WorkDib != nullptr) FreeDib(settings.WorkDib);
  settings.WorkDib = handle;
  return 0;
}

// A Windows 3.x BITMAP (type, width, height, bytes per row, planes, bits per pixel, pointer) and
// its rows; rows missing at the end stay 0, bytes past the last row are left out.
struct StoredBitmap {
  int width = 0, height = 0;
  unsigned planes = 0, bits = 0;
  std::size_t rowBytes = 0;
  std::string rows;
};

std::optional<StoredBitmap> ReadBitmap(std::string_view data) {
  if (data.size() < kBitmapHeader) return std::nullopt;
  StoredBitmap bitmap;
  bitmap.width = static_cast<std::int16_t>(Word(data, 2));
  bitmap.height = static_cast<std::int16_t>(Word(data, 4));
  bitmap.rowBytes = Word(data, 6);
  bitmap.planes = static_cast<unsigned char>(data[8]);
  bitmap.bits = static_cast<unsigned char>(data[9]);
  // Rows are padded to 16-bit words: 10 pixels of 4 bits on one plane make 40 bits, (40 + 15) / 16
  // = 3 words, 6 bytes. A negative width counts as 0 here so that it does not turn into a huge
  // unsigned number; it is refused below.
  const std::uint64_t needed = (static_cast<std::uint64_t>(std::max(bitmap.width, 0)) * bitmap.planes * bitmap.bits + 15) / 16 * 2;
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.planes == 0 || bitmap.bits == 0 || bitmap.rowBytes < needed ||
      static_cast<std::uint64_t>(bitmap.rowBytes) * bitmap.height > kMaxBitmapBytes ||
      static_cast<std::uint64_t>(bitmap.width) * bitmap.height > kMostPicturePixels)
    return std::nullopt;
  bitmap.rows.assign(bitmap.rowBytes * static_cast<std::size_t>(bitmap.height), '\0');
  const std::string_view stored = data.substr(kBitmapHeader);
  std::memcpy(bitmap.rows.data(), stored.data(), std::min(stored.size(), bitmap.rows.size()));
  return bitmap;
}

// The device bitmap as a picture of the display palette's colours. A bitmap of palette indices
// (1, 4 or 8 bits on one plane) keeps its indices under that palette as its colour table, as on
// the palette device it was taken from.
HGLOBAL PictureOfBitmap(const StoredBitmap& stored) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  if (stored.planes == 1 && (stored.bits == 1 || stored.bits == 4 || stored.bits == 8)) {
    const HGLOBAL dib = NewDib(stored.width, stored.height, static_cast<WORD>(stored.bits), 1u << stored.bits);
    void* picture = dib != nullptr ? platform::GlobalLock(dib) : nullptr;
    if (picture == nullptr) return dib;
    SetDibColorTableFromPalette(picture, block.DisplayPalette, platform::FALSE);
    // The picture's rows are padded to 4 bytes and the stored ones need only 2, so the lengths can
    // differ: 10 pixels of 4 bits take 8 bytes here and may take 6 there. Copying the smaller
    // length keeps both ends in bounds.
    const std::size_t rowBytes = DibRowBytes(static_cast<std::uint64_t>(stored.width), stored.bits);
    BYTE* bits = FindDibBits(picture);
    for (int y = 0; y < stored.height; ++y)  // stored top row first, the picture's bottom row first
      std::memcpy(bits + static_cast<std::size_t>(stored.height - 1 - y) * rowBytes,
                  stored.rows.data() + static_cast<std::size_t>(y) * stored.rowBytes, std::min(rowBytes, stored.rowBytes));
    platform::GlobalUnlock(dib);
    return dib;
  }
  const platform::HBITMAP bitmap =
      platform::CreateBitmap(stored.width, stored.height, stored.planes, stored.bits, stored.rows.data());
  if (bitmap == nullptr) return nullptr;
  const HGLOBAL dib = DibFromBitmap(bitmap, block.DisplayPalette);
  platform::DeleteObject(bitmap);
  return dib;
}

// A LOGPALETTE: as many entries as the file holds and PaletteEntries has room for.
void TakePalette(std::string_view data) {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (data.size() < 4 || block.PaletteEntries == nullptr) return;
  // The smallest of three counts wins: 20 bytes of data hold (20 - 4) / 4 = 4 entries, even if the
  // count word says 256. PaletteColorCount stands for the room in PaletteEntries.
  const std::size_t count = std::min<std::size_t>({Word(data, 2), (data.size() - 4) / 4, block.PaletteColorCount});
  block.PaletteEntries->palVersion = 0x300;
  block.PaletteEntries->palNumEntries = static_cast<platform::WORD>(count);
  std::memcpy(block.PaletteEntries->palPalEntry, data.data() + 4, count * 4);
  const platform::HPALETTE palette = platform::CreatePalette(block.PaletteEntries);
  if (palette == nullptr) return;
  if (block.DisplayPalette != nullptr) platform::DeleteObject(block.DisplayPalette);
  block.DisplayPalette = palette;
}

// Returns 1 whatever happens; state.loaded tells whether a metafile was made. An entry shorter
// than its picture header, or records that cannot be read, set it back to 0.
int LoadPicture(const Entry& entry, bool windowsNt, MetafileState& state) {
  state.placeable = 0;
  state.loaded = 1;
  state.fromContainer = 1;
  state.enhanced = windowsNt ? 1 : 0;
  const std::size_t headerSize = windowsNt ? state.pictureHeader32.size() : state.pictureHeader16.size();
  if (entry.data.size() < headerSize) {
    state.loaded = 0;
    return 1;
  }
  // Windows 3.x records come after the picture header, while an NT entry is read as records from
  // its first byte, and those same bytes are kept as the header.
  const std::string_view records = windowsNt ? entry.data : entry.data.substr(headerSize);
  state.bits.assign(records.begin(), records.end());
  platform::HMETAFILE handle = nullptr;
  if (windowsNt) {
    if (const auto picture = ReadEmfRecords(records)) {
      std::memcpy(state.enhHeader.data(), records.data(), std::min(records.size(), state.enhHeader.size()));
      state.enhPalette = picture->palette;
      handle = state.hEnhMetafile = platform::MetaFileFromRecords(picture->records);
    }
    std::memcpy(state.pictureHeader32.data(), entry.data.data(), headerSize);
  } else {
    if (const auto picture = ReadWmfRecords(records)) {
      std::memcpy(state.metaHeader.data(), records.data(), state.metaHeader.size());
      handle = state.hMetafile = platform::MetaFileFromRecords(picture->records);
    }
    std::memcpy(state.pictureHeader16.data(), entry.data.data(), headerSize);
  }
  if (handle == nullptr) {
    state.loaded = 0;
    return 1;
  }
  HGLOBAL header = nullptr;
  BYTE* copy = LockNewBlock(headerSize, header);
  if (copy == nullptr) {
    ShowViewerError(header != nullptr ? kLockFailedText : kNoMemoryText);
    return 1;
  }
  std::memcpy(copy, entry.data.data(), headerSize);
  // The handle field (Windows 3.x: the fourth word; NT: the fourth long) names the new metafile.
  const auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
  // Three words come first in the 3.x header, so the handle sits at byte 6 and only its low 16
  // bits fit; three longs put it at byte 12 for NT. The header arrays in `state` keep the file's
  // own value.
  if (windowsNt) {
    std::memcpy(copy + 12, &value, 4);
  } else {
    const std::uint16_t low = static_cast<std::uint16_t>(value);
    std::memcpy(copy + 6, &low, 2);
  }
  platform::GlobalUnlock(header);
  state.hPictureHeader = header;
  return 1;
}

}  // namespace

int LoadClipboardFile(std::string_view path, MetafileState& state) {
  std::string file;
  if (!platform::ReadWholeFile(path, file) || file.size() < 4) return 0;
  const std::uint16_t identifier = Word(file, 0);
  const bool windowsNt = identifier == kWindowsNtFile || identifier == kWindowsNtFile2;
  if (identifier != kWindows3File && !windowsNt) return 0;
  const std::size_t entrySize = windowsNt ? kWindowsNtEntry : kWindows3Entry;
  const std::size_t count = Word(file, 2);
  std::optional<Entry> picture;
  std::optional<StoredBitmap> bitmap;
  for (std::size_t i = 0; i < count && !picture; ++i) {
    // The third Windows 3.x entry starts at 4 + 2 * 89 = 182. A count larger than the table ends
    // the walk at the first entry that does not fit, keeping what was found.
    const std::size_t at = 4 + i * entrySize;
    if (at + entrySize > file.size()) break;
    Entry entry;
    entry.format = windowsNt ? Long(file, at) : Word(file, at);
    const std::size_t field = windowsNt ? at + 4 : at + 2;
    const std::uint64_t length = Long(file, field), offset = Long(file, field + 4);
    // Must come before substr, which throws for a start past the end; an offset equal to the file
    // size gives empty data.
    if (offset > file.size()) continue;
    entry.offset = offset;
    entry.data = std::string_view(file).substr(offset, std::min<std::uint64_t>(length, file.size() - offset));
    if (windowsNt) {
      if (entry.format == kEnhanced) picture = entry;
      continue;
    }
    // The first text or DIB entry ends the whole call, so a bitmap met earlier is dropped.
    switch (entry.format) {
      case kText: return SaveText(entry.data, state);
      case kBitmap:
        bitmap = ReadBitmap(entry.data);
        if (!bitmap) {
          ShowViewerError(kNoMemoryText);
          return 0;
        }
        break;
      case kMetafilePicture: picture = entry; break;
      case kDib: return SaveDib(entry.data);
      case kPalette: TakePalette(entry.data); break;
      default: break;
    }
  }
  // A bitmap wins over a metafile picture that ended the walk.
  if (bitmap) {
    // Made once the walk is over, so that a palette after the bitmap colours it too.
    ViewerSettingsBlock& block = *SettingsBlock();
    if (block.WorkDib != nullptr) FreeDib(block.WorkDib);
    block.WorkDib = PictureOfBitmap(*bitmap);
    if (block.WorkDib == nullptr) ShowViewerError(kNoMemoryText);
    return 0;
  }
  // Cleared first, so that the result 1 with nothing found is not mistaken for a loaded metafile.
  state.loaded = 0;
  if (picture) return LoadPicture(*picture, windowsNt, state);
  return 1;
}

}  // namespace lanvik32
