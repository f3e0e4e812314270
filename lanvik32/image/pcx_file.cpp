// PCX files: run-length or plain lines of one, three or four planes, read into a picture;
// pictures written as version 5 run-length files.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/stored_file_writer.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_progress.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/device_context.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kRleCompressedText = 16;
constexpr platform::UINT kUncompressedText = 39;
constexpr platform::UINT kNoMemoryText = 483;
constexpr platform::UINT kReadErrorText = 484;
constexpr platform::UINT kInvalidFormatText = 516;
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteBytes = 768;
// A two-byte run gives 63 bytes, each of up to eight pixels.
constexpr std::uint64_t kMostPixelsPerByte = 63 * 8 / 2 + 1;

// Red, green, blue, the same order as the header's map, so FillColorTable can read either through
// one helper.
constexpr BYTE kDefaultPalette[16][3] = {
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0},   {128, 128, 128}, {192, 192, 192}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// Raw header values, with nothing checked. `map` points into the bytes that were parsed, so those
// must live as long as the header is used.
struct PcxHeader {
  BYTE version = 0;
  BYTE encoding = 0;
  unsigned bitsPerPlane = 0;
  unsigned planes = 0;
  unsigned depth = 0;
  long width = 0;
  long height = 0;
  unsigned bytesPerLine = 0;
  const BYTE* map = nullptr;  // 16 entries
};

// Needs 128 readable bytes at `p`. Sizes can come out zero or negative and the depth can be odd,
// so DecodePcx tests them before it uses them.
PcxHeader ParseHeader(const BYTE* p) {
  PcxHeader h;
  h.version = p[1];
  h.encoding = p[2];
  h.bitsPerPlane = p[3];
  h.planes = p[65];
  h.depth = h.bitsPerPlane * h.planes;
  // Corners are signed 16-bit and inclusive: 0 to 319 gives a width of 320. The subtraction is
  // done in long, so extreme corners cannot overflow.
  const auto signedWord = [p](int offset) { return static_cast<long>(static_cast<std::int16_t>(LoadWord(p + offset))); };
  h.width = signedWord(8) - signedWord(4) + 1;
  h.height = signedWord(10) - signedWord(6) + 1;
  h.bytesPerLine = LoadWord(p + 66);
  h.map = p + 16;
  return h;
}

// Depths from 24 up share one answer, which also keeps the shift below the width of the integer.
std::uint32_t ColorsOfDepth(unsigned depth) { return depth >= 24 ? 16777216 : 1u << depth; }

platform::UINT CompressionText(const PcxHeader& h) { return h.encoding == 1 ? kRleCompressedText : kUncompressedText; }

enum class PlaneLayout { kPacked, kPackedTriples, kThreePlanes, kFourBitPlanes, kUnknown };

// A depth that DecodePcx accepts can still be unknown here: two planes of 4 bits make a depth of 8
// but match no case.
PlaneLayout LayoutOf(const PcxHeader& h) {
  if (h.planes == 1) return h.bitsPerPlane == 24 ? PlaneLayout::kPackedTriples : PlaneLayout::kPacked;
  if (h.planes == 3 && h.bitsPerPlane == 8) return PlaneLayout::kThreePlanes;
  if (h.planes == 4 && h.bitsPerPlane == 1) return PlaneLayout::kFourBitPlanes;
  return PlaneLayout::kUnknown;
}

// One collected line into a picture row; bytes past the row are dropped.
void ConvertLine(const PcxHeader& h, PlaneLayout layout, const BYTE* line, BYTE* row, std::size_t stride) {
  const std::size_t perPlane = h.bytesPerLine;
  switch (layout) {
    case PlaneLayout::kPacked:
      // The file's line and the picture's row are padded differently. At 8 bits and 5 pixels a
      // line may have 6 bytes and the row 8; six are copied and the rest stay zero from NewDib.
      std::memcpy(row, line, std::min(perPlane, stride));
      break;
    case PlaneLayout::kPackedTriples:
      for (std::size_t i = 0; i + 2 < perPlane && i + 2 < stride; i += 3) {
        row[i] = line[i + 2];
        row[i + 1] = line[i + 1];
        row[i + 2] = line[i];
      }
      break;
    case PlaneLayout::kThreePlanes: {
      // The line holds all its red bytes, then all green, then all blue, each `perPlane` long.
      // Limiting the count by the width as well keeps writes inside the row when the file pads its
      // planes.
      const std::size_t pixels = std::min<std::size_t>(perPlane, static_cast<std::size_t>(h.width));
      for (std::size_t x = 0; x < pixels; ++x) {
        row[x * 3] = line[2 * perPlane + x];
        row[x * 3 + 1] = line[perPlane + x];
        row[x * 3 + 2] = line[x];
      }
      break;
    }
    // Each byte position covers eight pixels, which become four output bytes of two pixels, the
    // left one in the high half. Plane 0 supplies the lowest index bit: if the top bits of planes
    // 0 to 3 are 1, 0, 1, 0, the first pixel is index 5.
    case PlaneLayout::kFourBitPlanes:
      for (std::size_t k = 0; k < perPlane; ++k)
        for (int half = 0; half < 4; ++half) {
          // Padding in the file can reach beyond the picture's row, and the first byte past it
          // ends the line.
          const std::size_t out = k * 4 + half;
          if (out >= stride) return;
          BYTE packed = 0;
          for (int pixel = 0; pixel < 2; ++pixel) {
            const int bit = 7 - (half * 2 + pixel);
            BYTE value = 0;
            for (int plane = 0; plane < 4; ++plane)
              value |= static_cast<BYTE>((line[plane * perPlane + k] >> bit & 1) << plane);
            packed = static_cast<BYTE>(packed << 4 | value);
          }
          row[out] = packed;
        }
      break;
    case PlaneLayout::kUnknown: break;
  }
}

// Lines from the data after the header, into picture rows from the top; false when the file
// ends before the last one. A run never writes past the line buffer: what is left of it goes on
// in the next line.
bool DecodeLines(ByteCursor& file, const PcxHeader& h, PlaneLayout layout, LockedDib& picture,
                 platform::HWND window) {
  // One buffer takes a line of every plane, because ConvertLine needs them side by side. DecodePcx
  // has already refused a zero bytesPerLine, so the buffer is never empty.
  std::vector<BYTE> line(std::size_t{h.planes} * h.bytesPerLine);
  const std::size_t stride = picture.Layout().rowBytes;
  unsigned runLeft = 0;
  BYTE runValue = 0;
  for (long y = 0; y < h.height; ++y) {
    std::size_t filled = 0;
    while (filled < line.size()) {
      if (runLeft > 0) {
        // Only what still fits in this line is used; the remainder stays in `runLeft` for the next
        // pass.
        const std::size_t count = std::min<std::size_t>(runLeft, line.size() - filled);
        std::memset(line.data() + filled, runValue, count);
        filled += count;
        runLeft -= static_cast<unsigned>(count);
        continue;
      }
      const int byte = file.Byte();
      // The line being collected is dropped, so its row and the ones below stay zero-filled.
      if (byte < 0) return false;
      // In plain files bytes from 0xC0 up are ordinary pixel data, so the encoding has to be
      // tested as well.
      if (h.encoding == 1 && byte >= 0xC0) {
        const int value = file.Byte();
        if (value < 0) return false;
        // The low six bits are the count: 0xC5 0x20 means five bytes of 0x20. A count of zero uses
        // up its value byte and stores nothing.
        runLeft = byte & 0x3F;
        runValue = static_cast<BYTE>(value);
      } else {
        line[filled++] = static_cast<BYTE>(byte);
      }
    }
    ConvertLine(h, layout, line.data(), picture.PictureRow(y), stride);
    if (window != 0) StepPreviewProgress(window);
  }
  return true;
}

// The caller's table must have two entries for each power of the depth, 2, 16 or 256, as DecodePcx
// allocates it. At 24 bits nothing is written.
void FillColorTable(const std::string& bytes, const PcxHeader& h, RGBQUAD* table) {
  const auto set = [table](unsigned i, const BYTE* rgb) { table[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0}; };
  switch (h.depth) {
    case 1:
      // One-bit pictures are black and white whatever the header's map says.
      table[0] = RGBQUAD{0, 0, 0, 0};
      table[1] = RGBQUAD{255, 255, 255, 0};
      break;
    case 4:
      // Version 3 files get the fixed colours above, others the 16 entries of the header.
      for (unsigned i = 0; i < 16; ++i) set(i, h.version == 3 ? kDefaultPalette[i] : h.map + i * 3);
      break;
    case 8:
      // The 256 colours are the last 768 bytes of the file, wherever the pixel data stopped. A
      // file under 896 bytes cannot hold them beside the header, and its table stays black.
      if (bytes.size() >= kHeaderBytes + kPaletteBytes) {
        const auto* palette = reinterpret_cast<const BYTE*>(bytes.data()) + bytes.size() - kPaletteBytes;
        for (unsigned i = 0; i < 256; ++i) set(i, palette + i * 3);
      }
      break;
    default: break;
  }
}

HGLOBAL DecodePcx(platform::HWND window, const char* path) {
  std::string bytes;
  if (path == nullptr || !ReadInputFile(path, bytes) || bytes.size() < kHeaderBytes) return nullptr;
  const PcxHeader h = ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()));
  // Unsupported depths end quietly, while a supported depth with an unknown plane arrangement
  // shows a message.
  if (h.depth != 1 && h.depth != 4 && h.depth != 8 && h.depth != 24) return nullptr;
  const PlaneLayout layout = LayoutOf(h);
  if (layout == PlaneLayout::kUnknown) {
    ShowViewerError(kInvalidFormatText);
    return nullptr;
  }
  // The signs are tested first because the size checks take unsigned values, where a negative
  // width would look huge.
  if (h.width <= 0 || h.height <= 0 || h.bytesPerLine == 0 ||
      !PicturePixelsAllowed(static_cast<std::uint64_t>(h.width), static_cast<std::uint64_t>(h.height)) ||
      !PictureSizeAllowed(static_cast<std::uint64_t>(h.width), static_cast<std::uint64_t>(h.height), h.depth,
                          bytes.size(), kMostPixelsPerByte))
    return nullptr;
  // The owner frees the block on early exits; `release` at the end hands it to the caller.
  OwnedDib dib(NewDib(h.width, h.height, static_cast<WORD>(h.depth), h.depth <= 8 ? 1u << h.depth : 0));
  if (!dib) {
    ShowViewerError(kNoMemoryText);
    return nullptr;
  }
  // The image information is recorded before the lines are read, so it is there for a file that is
  // cut short too.
  NoteDecodedImage(static_cast<std::uint32_t>(h.width), static_cast<std::uint32_t>(h.height), ColorsOfDepth(h.depth),
                   static_cast<std::uint16_t>(h.planes), CompressionText(h), static_cast<std::uint16_t>(h.depth));
  if (window != 0) StartPreviewProgress(window, static_cast<int>(h.height));
  // Declared after `dib`, so the lock is dropped before the owner is destroyed.
  LockedDib picture(dib.get());
  ByteCursor file(bytes);
  file.Seek(kHeaderBytes);
  // A file cut short shows the rows it holds, as a cut Targa file does, and says so.
  if (!DecodeLines(file, h, layout, picture, window)) ShowViewerError(kReadErrorText);
  FillColorTable(bytes, h, picture.Colors());
  return dib.release();
}

// Equal bytes in runs of at most 63; a single byte below 0xC0 stands for itself.
void EncodeRun(std::string& out, const BYTE* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count;) {
    std::size_t run = 1;
    while (run < 63 && i + run < count && bytes[i + run] == bytes[i]) ++run;
    if (run == 1 && bytes[i] < 0xC0) {
      out += static_cast<char>(bytes[i]);
    } else {
      // A single byte from 0xC0 up needs a count as well, or a reader would take it for one: 0xC5
      // becomes 0xC1 0xC5. A stretch of 130 equal bytes is written with the counts 0xFF, 0xFF and
      // 0xC4.
      out += static_cast<char>(0xC0 | run);
      out += static_cast<char>(bytes[i]);
    }
    i += run;
  }
}

// Gives zeros when there is no screen context, and the header then carries a screen size of 0 by
// 0.
std::pair<int, int> ScreenSize() {
  const platform::HDC screen = platform::GetDC(0);
  if (screen == 0) return {0, 0};
  const std::pair<int, int> size{platform::GetDeviceCaps(screen, platform::HORZRES),
                                 platform::GetDeviceCaps(screen, platform::VERTRES)};
  platform::ReleaseDC(0, screen);
  return size;
}

}  // namespace

extern "C" HGLOBAL PCXToDIB(platform::HWND window, const char* path) { return DecodePcx(window, path); }

// Reads the 128-byte head alone and decodes no pixels. Answers 1 for success, the reverse of
// WritePcxFile.
extern "C" int ReadPcxInfo(platform::FileHandle file, ViewerImageInfo* info) {
  BYTE raw[kHeaderBytes];
  if (info == nullptr || !ReadOpenFileHead(file, raw, sizeof raw)) return 0;
  const PcxHeader h = ParseHeader(raw);
  info->ImageWidth = static_cast<std::uint32_t>(h.width);
  info->ImageHeight = static_cast<std::uint32_t>(h.height);
  // Depth 8 reports 256 and depth 24 reports 16777216; from 32 bits up the count is 0.
  info->ImageColorCount = h.depth >= 32 ? 0 : ColorsOfDepth(h.depth);
  info->ImagePlanes = static_cast<std::uint16_t>(h.planes);
  SetCompressionText(*info, CompressionText(h));
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->ImageCompression = 0;
    block->ImageBitDepth = static_cast<std::uint16_t>(h.depth);
  }
  return 1;
}

// Answers 0 when the file was written and 1 for every failure.
extern "C" int WritePcxFile(HGLOBAL dib, const char* path) {
  if (path == nullptr) return 1;
  LockedDib picture(dib);
  if (!picture || !picture.HasRows()) return 1;
  const DibLayout& layout = picture.Layout();
  const unsigned bits = layout.bitCount;
  // 16- and 32-bit pictures are refused, so a caller has to convert them first.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 1;
  const unsigned planes = bits == 24 ? 3 : 1;
  const unsigned bitsPerPlane = bits / planes;
  const auto width = static_cast<std::size_t>(layout.width);
  // Lines are rounded up to an even number of bytes: 5 pixels at 8 bits give (40 + 15) / 16 * 2 =
  // 6.
  const std::size_t bytesPerLine = (bitsPerPlane * width + 15) / 16 * 2;
  std::string out(kHeaderBytes, '\0');
  auto* header = reinterpret_cast<BYTE*>(out.data());
  header[0] = 0x0A;
  header[1] = 5;
  header[2] = 1;
  header[3] = static_cast<BYTE>(bitsPerPlane);
  const auto store = [header](int offset, unsigned value) {
    header[offset] = static_cast<BYTE>(value);
    header[offset + 1] = static_cast<BYTE>(value >> 8);
  };
  // The first corner stays 0, 0 and the last is inclusive, so 320 pixels are stored as 319, which
  // ParseHeader turns back into 320.
  store(8, static_cast<unsigned>(layout.width - 1));
  store(10, static_cast<unsigned>(layout.height - 1));
  const auto [screenWidth, screenHeight] = ScreenSize();
  store(12, static_cast<unsigned>(screenWidth));
  store(14, static_cast<unsigned>(screenHeight));
  // At most 16 entries fill bytes 16 to 63. Colours the picture lacks stay black.
  if (bits <= 4)
    for (DWORD i = 0; i < (1u << bits) && i < layout.colors; ++i) {
      header[16 + i * 3] = picture.Colors()[i].rgbRed;
      header[17 + i * 3] = picture.Colors()[i].rgbGreen;
      header[18 + i * 3] = picture.Colors()[i].rgbBlue;
    }
  header[65] = static_cast<BYTE>(planes);
  store(66, static_cast<unsigned>(bytesPerLine));
  std::vector<BYTE> plane(bytesPerLine);
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* row = picture.PictureRow(y);
    if (planes == 1) {
      // A stored row is padded to 4 bytes, so it is never shorter than the even-padded line.
      // Encoding each line by itself keeps runs from crossing into the next.
      EncodeRun(out, row, bytesPerLine);
      continue;
    }
    // Red, green and blue planes; an odd width ends each with a zero byte.
    for (int channel = 2; channel >= 0; --channel) {
      // Rows store blue, green, red, so channel 2 is red and comes first.
      for (std::size_t x = 0; x < width; ++x) plane[x] = row[x * 3 + channel];
      EncodeRun(out, plane.data(), width);
      // Zero is below 0xC0 and stands for itself, so the plane decodes to exactly `bytesPerLine`
      // bytes.
      if (width % 2 != 0) out += '\0';
    }
  }
  // The marker byte ends the pixel data at each depth, but colours follow it at 8 bits alone.
  out += '\x0C';
  if (bits == 8)
    for (DWORD i = 0; i < 256; ++i) {
      // All 256 entries are written, missing ones as black, because a reader finds the table by
      // counting 768 bytes back from the end. Nothing may be appended after it.
      const RGBQUAD entry = i < layout.colors ? picture.Colors()[i] : RGBQUAD{};
      out += static_cast<char>(entry.rgbRed);
      out += static_cast<char>(entry.rgbGreen);
      out += static_cast<char>(entry.rgbBlue);
    }
  return WriteStoredFile(path, out) ? 0 : 1;
}

}  // namespace lanvik32
