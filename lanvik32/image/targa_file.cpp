/*
 * Reads Targa files into packed DIBs, reports their header data and writes DIBs as uncompressed
 * Targa files. Reading goes through one cursor in file order: header, identification field, colour
 * map, then rows, so each step must consume exactly its own bytes. PlanPicture settles the depth
 * and pixel size that the later steps rely on, and PixelSource hides whether the pixels are
 * run-length packed. Files with 15, 16, 24 or 32 bits per pixel become 24-bit pictures; smaller
 * depths keep theirs.
 */
#include <array>
#include <cstring>
#include <string>

#include "common/stored_file_writer.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/dib_colors.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_progress.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kRleCompressedText = 16;
constexpr platform::UINT kUncompressedText = 39;
constexpr platform::UINT kNoMemoryText = 483;
constexpr platform::UINT kReadErrorText = 484;
constexpr std::size_t kHeaderBytes = 18;
// A run packet of two bytes gives 128 pixels.
constexpr std::uint64_t kMostPixelsPerByte = 64;

struct TargaHeader {
  BYTE idLength = 0;
  BYTE mapType = 0;
  BYTE imageType = 0;
  std::uint16_t mapFirst = 0;
  std::uint16_t mapLength = 0;
  BYTE mapEntryBits = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  BYTE pixelDepth = 0;
  BYTE descriptor = 0;
};

// Needs all 18 header bytes at `p`. Bytes 8 to 11, the image origin, are not taken.
TargaHeader ParseHeader(const BYTE* p) {
  TargaHeader h;
  h.idLength = p[0];
  h.mapType = p[1];
  h.imageType = p[2];
  h.mapFirst = LoadWord(p + 3);
  h.mapLength = LoadWord(p + 5);
  h.mapEntryBits = p[7];
  h.width = LoadWord(p + 12);
  h.height = LoadWord(p + 14);
  h.pixelDepth = p[16];
  h.descriptor = p[17];
  return h;
}

const std::array<BYTE, 32>& FiveBitTable() {
  static const std::array<BYTE, 32> table = [] {
    std::array<BYTE, 32> t{};
    // Stretches 0..31 over 0..255, so full intensity stays full: 1 gives 8, 16 gives 131 and 31
    // gives 255.
    for (unsigned i = 0; i < t.size(); ++i) t[i] = static_cast<BYTE>(i * 255 / 31);
    return t;
  }();
  return table;
}

// A 16-bit pixel (blue in the low five bits) as blue, green, red.
void ExpandFiveBits(std::uint16_t pixel, BYTE* out) {
  const auto& table = FiveBitTable();
  // Bit 15 is ignored. The pixel 0x7C00, for instance, gives blue 0, green 0 and red 255.
  out[0] = table[pixel & 31];
  out[1] = table[pixel >> 5 & 31];
  out[2] = table[pixel >> 10 & 31];
}

// Pixels in file order, raw or through run packets whose state carries from row to row.
class PixelSource {
 public:
  PixelSource(ByteCursor& file, unsigned bytesPerPixel, bool runLength)
      : file_(file), bytes_(bytesPerPixel), runLength_(runLength) {}

  // The next pixel's bytes; false once the file has ended (the pixel is then zero).
  bool Next(BYTE* pixel) {
    if (runLength_) {
      // Inside a run the file is not read; the pixel kept in last_ is given again.
      if (repeats_ > 0) {
        --repeats_;
        std::memcpy(pixel, last_, bytes_);
        return true;
      }
      if (raw_ == 0) {
        const int packet = file_.Byte();
        if (packet < 0) return Short(pixel);
        // A packet's low seven bits hold its count less one. 0x83 sets three repeats and falls
        // through to read the pixel itself, four in all; 0x03 announces four raw pixels.
        if (packet & 0x80) repeats_ = packet & 0x7F;
        else raw_ = (packet & 0x7F) + 1;
      }
      // Counts the raw pixel about to be read. After a run packet raw_ is 0 and stays so.
      if (raw_ > 0) --raw_;
    }
    // Read into last_ first, because the repeats that may follow copy it from there.
    if (!file_.Read(last_, bytes_)) return Short(pixel);
    std::memcpy(pixel, last_, bytes_);
    return true;
  }
  bool Ended() const { return ended_; }

 private:
  bool Short(BYTE* pixel) {
    ended_ = true;
    // The counters are cleared so that a broken packet does not go on. ended_ is not reset, so one
    // short read marks the whole picture.
    repeats_ = raw_ = 0;
    std::memset(pixel, 0, bytes_);
    return false;
  }

  ByteCursor& file_;
  unsigned bytes_;
  bool runLength_;
  unsigned raw_ = 0;
  unsigned repeats_ = 0;
  // Room for the largest pixel PlanPicture admits, 32 bits.
  BYTE last_[4] = {};
  bool ended_ = false;
};

struct TargaPlan {
  TargaHeader header;
  bool runLength = false;
  int kind = 0;          // image type without the run-length flag
  unsigned depth = 0;    // of the picture
  // The unit PixelSource delivers. At 1 and 4 bits it is one byte holding several packed pixels.
  unsigned bytesPerPixel = 0;
};

// The header's choices, or false for a file this reader refuses.
bool PlanPicture(const TargaHeader& h, TargaPlan& plan) {
  plan.header = h;
  unsigned pixelDepth = h.pixelDepth == 15 ? 16 : h.pixelDepth;
  if (pixelDepth != 1 && pixelDepth != 4 && pixelDepth != 8 && pixelDepth != 16 && pixelDepth != 24 && pixelDepth != 32)
    return false;
  plan.depth = pixelDepth <= 8 ? pixelDepth : 24;
  plan.bytesPerPixel = pixelDepth < 8 ? 1 : pixelDepth / 8;
  // Refuses unknown map types and descriptors with either of the top two bits set.
  if (h.mapType >= 2 || h.descriptor >= 64) return false;
  plan.runLength = h.imageType >= 9;
  // Type 10, for example, is run-length packed and has kind 2. Type 8 is not counted as packed,
  // stays 8 and is refused below.
  plan.kind = plan.runLength ? h.imageType - 8 : h.imageType;
  switch (plan.kind) {
    case 1: return plan.bytesPerPixel == 1 && h.mapType == 1;
    case 2: return plan.bytesPerPixel >= 2;
    case 3: return plan.bytesPerPixel == 1;
    default: return false;
  }
}

// The colour map into the picture's table (pictures below 24 bits) or skipped. False for a map
// this reader refuses.
bool ReadColorMap(ByteCursor& file, const TargaPlan& plan, RGBQUAD* table, unsigned tableEntries,
                  unsigned& mapLength) {
  const TargaHeader& h = plan.header;
  mapLength = 0;
  if (h.mapType == 0) return true;
  if (h.mapLength == 0 || h.mapLength > 256 || h.mapFirst != 0) return false;
  const unsigned entryBytes = h.mapEntryBits == 24 ? 3 : (h.mapEntryBits == 16 || h.mapEntryBits == 15) ? 2 : 0;
  if (entryBytes == 0) return false;
  mapLength = h.mapLength;
  for (unsigned i = 0; i < h.mapLength; ++i) {
    BYTE entry[3] = {};
    if (!file.Read(entry, entryBytes)) return false;
    // Entries without a place in the table are still read, so that the cursor ends up at the
    // pixels. For a 24-bit picture that goes for the whole map.
    if (i >= tableEntries) continue;
    BYTE bgr[3] = {entry[0], entry[1], entry[2]};
    if (entryBytes == 2) ExpandFiveBits(LoadWord(entry), bgr);
    table[i] = RGBQUAD{bgr[0], bgr[1], bgr[2], 0};
  }
  return true;
}

// True when every index of a colour-mapped picture names an entry of the map.
bool IndicesInsideMap(LockedDib& picture, unsigned mapLength) {
  const DibLayout& layout = picture.Layout();
  // A map this long covers every index the depth can express, such as 16 entries at 4 bits, so the
  // pixels need no scan.
  if (mapLength >= (1u << layout.bitCount)) return true;
  for (LONG y = 0; y < layout.height; ++y)
    for (LONG x = 0; x < layout.width; ++x)
      if (ReadRawPixel(picture.StoredRow(y), x, layout.bitCount) >= mapLength) return false;
  return true;
}

// Whether the file's rows were all there.
bool ReadRows(ByteCursor& file, const TargaPlan& plan, LockedDib& picture, platform::HWND window) {
  const TargaHeader& h = plan.header;
  const bool topFirst = (h.descriptor & 0x20) != 0;
  const std::size_t packedBytes = (std::size_t{h.width} * plan.depth + 7) / 8;
  PixelSource source(file, plan.bytesPerPixel, plan.runLength);
  for (unsigned fileRow = 0; fileRow < h.height; ++fileRow) {
    if (window != 0) StepPreviewProgress(window);
    // In a bottom-first file of 100 rows, file row 0 is picture row 99.
    BYTE* row = picture.PictureRow(topFirst ? static_cast<LONG>(fileRow) : static_cast<LONG>(h.height - 1 - fileRow));
    BYTE pixel[4];
    if (plan.depth < 8) {
      for (std::size_t i = 0; i < packedBytes; ++i) {
        // The result is not tested: after the end of the file Next gives zeros, so the rest of the
        // picture is filled and Ended() reports the loss afterwards.
        source.Next(pixel);
        row[i] = pixel[0];
      }
      continue;
    }
    for (unsigned x = 0; x < h.width; ++x) {
      source.Next(pixel);
      if (plan.depth == 8) {
        row[x] = pixel[0];
      } else if (plan.bytesPerPixel == 2) {
        ExpandFiveBits(LoadWord(pixel), row + x * 3);
      } else {
        // Of a 32-bit pixel the first three bytes are kept and the fourth is dropped.
        std::memcpy(row + x * 3, pixel, 3);
      }
    }
  }
  return !source.Ended();
}

HGLOBAL ReadTarga(platform::HWND window, const char* path) {
  std::string bytes;
  if (path == nullptr || !ReadInputFile(path, bytes)) return nullptr;
  ByteCursor file(bytes);
  BYTE raw[kHeaderBytes];
  if (!file.Read(raw, sizeof raw)) {
    ShowViewerError(kReadErrorText);
    return nullptr;
  }
  TargaPlan plan;
  if (!PlanPicture(ParseHeader(raw), plan)) return nullptr;
  const TargaHeader& h = plan.header;
  // The sizes are checked against the limits and the file's length before memory for the picture
  // is taken.
  if (!PicturePixelsAllowed(h.width, h.height) ||
      !PictureSizeAllowed(h.width, h.height, plan.depth, bytes.size(), kMostPixelsPerByte))
    return nullptr;
  file.Skip(h.idLength);

  // The table is as large as the depth allows, however short the file's map is.
  const unsigned tableEntries = plan.depth <= 8 ? 1u << plan.depth : 0;
  // Owned until release() at the end, so the early returns below free the picture.
  OwnedDib dib(NewDib(h.width, h.height, static_cast<WORD>(plan.depth), tableEntries));
  if (!dib) {
    ShowViewerError(kNoMemoryText);
    return nullptr;
  }
  NoteDecodedImage(h.width, h.height, plan.depth >= 24 ? 16777216 : 1u << plan.depth, 1,
                   plan.runLength ? kRleCompressedText : kUncompressedText, static_cast<std::uint16_t>(plan.depth));
  LockedDib picture(dib.get());
  unsigned mapLength = 0;
  if (!ReadColorMap(file, plan, picture.Colors(), tableEntries, mapLength)) {
    ShowViewerError(kReadErrorText);
    return nullptr;
  }
  if (plan.kind == 3)
    for (unsigned i = 0; i < tableEntries; ++i) {
      // Grey pictures get an even ramp, 0 and 255 at 1 bit and steps of 17 at 4 bits. It is set
      // after the map has been read and so replaces any colours from it.
      const auto grey = static_cast<BYTE>(i * 255 / (tableEntries - 1));
      picture.Colors()[i] = RGBQUAD{grey, grey, grey, 0};
    }
  if (window != 0) StartPreviewProgress(window, h.height);
  // A file that ends early gives the message, but what was read is still returned, with zeros for
  // the rest.
  if (!ReadRows(file, plan, picture, window)) ShowViewerError(kReadErrorText);
  // Refuses a picture with indices past the map. The zeros of a short file pass, since an accepted
  // map has at least one entry.
  if (plan.kind == 1 && !IndicesInsideMap(picture, mapLength)) return nullptr;
  return dib.release();
}

}  // namespace

extern "C" HGLOBAL GetTGA(platform::HWND window, const char* path) { return ReadTarga(window, path); }

// Works from the header alone and does not apply PlanPicture, so it also describes files that
// ReadTarga refuses. A 32-bit file is reported as 24-bit with 16777216 colours.
extern "C" int ReadTargaInfo(platform::FileHandle file, ViewerImageInfo* info) {
  BYTE raw[kHeaderBytes];
  if (info == nullptr || !ReadOpenFileHead(file, raw, sizeof raw)) return 0;
  const TargaHeader h = ParseHeader(raw);
  unsigned depth = h.pixelDepth > 24 ? 24 : h.pixelDepth;
  info->ImageWidth = h.width;
  info->ImageHeight = h.height;
  info->ImageColorCount = depth >= 32 ? 0 : 1u << depth;
  info->ImagePlanes = 1;
  SetCompressionText(*info, h.imageType < 9 ? kUncompressedText : kRleCompressedText);
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->ImageBitDepth = static_cast<std::uint16_t>(depth);
    block->ImageCompression = 0;
  }
  return 1;
}

// Returns 0 when the file was written and 1 for a failure, the reverse of WritePngFile.
extern "C" int WriteTargaFile(const char* path, HGLOBAL dib) {
  if (path == nullptr) return 1;
  LockedDib picture(dib);
  if (!picture || !picture.HasRows()) return 1;
  const DibLayout& layout = picture.Layout();
  const bool mapped = layout.bitCount <= 8;
  // The map is written at full length for the depth, 2, 16 or 256 entries; those the picture lacks
  // become black.
  const unsigned mapLength = mapped ? 1u << layout.bitCount : 0;
  std::string out;
  out += '\0';                                 // identification length
  out += static_cast<char>(mapped ? 1 : 0);    // colour-map type
  out += static_cast<char>(mapped ? 1 : 2);    // image type
  AppendWord(out, 0);
  AppendWord(out, mapLength);
  out += static_cast<char>(mapped ? 24 : 0);
  AppendWord(out, 0);
  AppendWord(out, 0);
  AppendWord(out, static_cast<unsigned>(layout.width));
  AppendWord(out, static_cast<unsigned>(layout.height));
  out += static_cast<char>(mapped ? layout.bitCount : 24);
  // Must agree with the loop below, which writes the rows from picture row 0 on.
  out += static_cast<char>(0x20);  // top row first
  for (unsigned i = 0; i < mapLength; ++i) {
    const RGBQUAD entry = i < layout.colors ? picture.Colors()[i] : RGBQUAD{};
    out += static_cast<char>(entry.rgbBlue);
    out += static_cast<char>(entry.rgbGreen);
    out += static_cast<char>(entry.rgbRed);
  }
  // Rows go out without the DIB's padding, the same packing ReadRows expects: 10 pixels at 4 bits
  // take 5 bytes.
  const std::size_t packedBytes = (static_cast<std::size_t>(layout.width) * layout.bitCount + 7) / 8;
  const DibColorReader reader(picture);
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* row = picture.PictureRow(y);
    if (mapped) {
      out.append(reinterpret_cast<const char*>(row), packedBytes);
      continue;
    }
    for (LONG x = 0; x < layout.width; ++x) {
      // Depths above 8 bits pass through the colour reader, so the output has three bytes per
      // pixel whatever the picture's own layout.
      const Rgb color = reader.At(row, x);
      out += static_cast<char>(color.blue);
      out += static_cast<char>(color.green);
      out += static_cast<char>(color.red);
    }
  }
  return WriteStoredFile(path, out) ? 0 : 1;
}

}  // namespace lanvik32
