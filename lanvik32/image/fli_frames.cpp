// FLI/FLC animations: a frame rebuilt by applying every frame's chunks from the first on to one
// 8-bit picture.
#include <algorithm>
#include <cstring>
#include <string>

#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kRleCompressedText = 16;
constexpr platform::UINT kNoMemoryText = 483;
constexpr platform::UINT kOpenErrorText = 485;
constexpr std::size_t kFileHeaderBytes = 128;
constexpr std::size_t kFrameHeaderBytes = 16;
constexpr std::size_t kChunkHeaderBytes = 6;
constexpr std::uint16_t kFliMagic = 0xAF11, kFlcMagic = 0xAF12;
constexpr std::uint16_t kFrameMagic = 0xF1FA, kPrefixMagic = 0xF100;
// BLACK fills a frame from six bytes, so a small file may still name a screen-sized picture; a
// larger one must come with a file that could plausibly code it.
constexpr std::uint64_t kAlwaysAllowedPixels = 1 << 20;
constexpr std::uint64_t kMostPixelsPerByte = 4096;

enum ChunkType : std::uint16_t {
  kColor256 = 4,
  kDeltaFlc = 7,
  kColor64 = 11,
  kDeltaFli = 12,
  kBlack = 13,
  kByteRun = 15,
  kFliCopy = 16,
};

struct FliHeader {
  std::uint16_t frames = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

bool ParseHeader(const BYTE* p, FliHeader& h) {
  const std::uint16_t magic = LoadWord(p + 4);
  if (magic != kFliMagic && magic != kFlcMagic) return false;
  h.frames = LoadWord(p + 6);
  h.width = LoadWord(p + 8);
  h.height = LoadWord(p + 10);
  return true;
}

// Writes into a locked 8-bit picture by row from the top; nothing outside it is touched.
class FrameCanvas {
 public:
  explicit FrameCanvas(LockedDib& picture)
      : picture_(picture), width_(picture.Layout().width), height_(picture.Layout().height) {}
  long Width() const { return width_; }
  long Height() const { return height_; }
  void Set(long x, long y, BYTE value) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) picture_.PictureRow(y)[x] = value;
  }
  RGBQUAD* Colors() { return picture_.Colors(); }
  void Clear() { std::memset(picture_.Bits(), 0, picture_.Layout().imageBytes); }

 private:
  LockedDib& picture_;
  long width_;
  long height_;
};

void ApplyColors(ByteCursor& data, FrameCanvas& canvas, int scale) {
  std::uint16_t packets = 0;
  if (!data.Word(packets)) return;
  unsigned index = 0;
  for (unsigned p = 0; p < packets; ++p) {
    const int skip = data.Byte();
    const int count = data.Byte();
    if (skip < 0 || count < 0) return;
    index += static_cast<unsigned>(skip);
    const unsigned entries = count == 0 ? 256 : static_cast<unsigned>(count);
    for (unsigned i = 0; i < entries; ++i, ++index) {
      BYTE rgb[3];
      if (!data.Read(rgb, sizeof rgb)) return;
      if (index < 256)
        canvas.Colors()[index] = RGBQUAD{static_cast<BYTE>(rgb[2] * scale), static_cast<BYTE>(rgb[1] * scale),
                                         static_cast<BYTE>(rgb[0] * scale), 0};
    }
  }
}

// `count` bytes of the data into row y from column x on; false at the end of the data.
bool CopyBytes(ByteCursor& data, FrameCanvas& canvas, long& x, long y, int count) {
  for (int i = 0; i < count; ++i, ++x) {
    const int value = data.Byte();
    if (value < 0) return false;
    canvas.Set(x, y, static_cast<BYTE>(value));
  }
  return true;
}

// The next byte of the data `count` times into row y from column x on.
bool RepeatByte(ByteCursor& data, FrameCanvas& canvas, long& x, long y, int count) {
  const int value = data.Byte();
  if (value < 0) return false;
  for (int i = 0; i < count; ++i, ++x) canvas.Set(x, y, static_cast<BYTE>(value));
  return true;
}

void ApplyByteRun(ByteCursor& data, FrameCanvas& canvas) {
  for (long y = 0; y < canvas.Height(); ++y) {
    if (data.Byte() < 0) return;  // the old packet count
    for (long x = 0; x < canvas.Width();) {
      const int raw = data.Byte();
      if (raw < 0) return;
      const int count = static_cast<signed char>(raw);
      if (!(count < 0 ? CopyBytes(data, canvas, x, y, -count) : RepeatByte(data, canvas, x, y, count))) return;
    }
  }
}

// A delta packet's column skip (added to `x`) and signed count; false at the end of the data.
bool ReadPacketHead(ByteCursor& data, long& x, int& count) {
  const int skip = data.Byte();
  const int raw = data.Byte();
  if (skip < 0 || raw < 0) return false;
  x += skip;
  count = static_cast<signed char>(raw);
  return true;
}

void ApplyDeltaFli(ByteCursor& data, FrameCanvas& canvas) {
  std::uint16_t first = 0, lines = 0;
  if (!data.Word(first) || !data.Word(lines)) return;
  for (long y = first; y < static_cast<long>(first) + lines; ++y) {
    const int packets = data.Byte();
    if (packets < 0) return;
    long x = 0;
    for (int p = 0; p < packets; ++p) {
      int size = 0;
      if (!ReadPacketHead(data, x, size)) return;
      if (!(size > 0 ? CopyBytes(data, canvas, x, y, size) : RepeatByte(data, canvas, x, y, -size))) return;
    }
  }
}

void ApplyDeltaFlc(ByteCursor& data, FrameCanvas& canvas) {
  std::uint16_t lines = 0;
  if (!data.Word(lines)) return;
  long y = 0;
  for (unsigned line = 0; line < lines; ++line, ++y) {
    std::uint16_t word = 0;
    int lastPixel = -1;
    for (;;) {
      if (!data.Word(word)) return;
      if ((word & 0xC000) == 0xC000) {
        // Each skip word moves the line by its own count.
        y -= static_cast<std::int16_t>(word);
      } else if ((word & 0xC000) == 0x8000) {
        lastPixel = word & 0xFF;
      } else if ((word & 0xC000) == 0) {
        break;
      }
    }
    long x = 0;
    for (unsigned p = 0; p < word; ++p) {
      int count = 0;
      if (!ReadPacketHead(data, x, count)) return;
      if (count > 0) {
        for (int i = 0; i < count; ++i, x += 2) {
          BYTE pair[2];
          if (!data.Read(pair, sizeof pair)) return;
          canvas.Set(x, y, pair[0]);
          canvas.Set(x + 1, y, pair[1]);
        }
      } else {
        BYTE pair[2];
        if (!data.Read(pair, sizeof pair)) return;
        const int repeats = count == 0 ? 256 : -count;
        for (int i = 0; i < repeats; ++i, x += 2) {
          canvas.Set(x, y, pair[0]);
          canvas.Set(x + 1, y, pair[1]);
        }
      }
    }
    if (lastPixel >= 0) canvas.Set(canvas.Width() - 1, y, static_cast<BYTE>(lastPixel));
  }
}

void ApplyCopy(ByteCursor& data, FrameCanvas& canvas) {
  for (long y = 0; y < canvas.Height(); ++y)
    for (long x = 0; x < canvas.Width(); ++x) {
      const int value = data.Byte();
      if (value < 0) return;
      canvas.Set(x, y, static_cast<BYTE>(value));
    }
}

// Walks the chunks of a frame's body; `colorsOnly` applies colour chunks alone and tells whether
// there was one.
bool ApplyChunks(std::string_view body, unsigned chunkCount, FrameCanvas& canvas, bool colorsOnly) {
  ByteCursor chunks(body);
  bool sawColors = false;
  for (unsigned c = 0; c < chunkCount; ++c) {
    const std::size_t start = chunks.Position();
    std::uint32_t size = 0;
    std::uint16_t type = 0;
    if (!chunks.Dword(size) || !chunks.Word(type) || size < kChunkHeaderBytes) break;
    // A chunk is read no further than its own size and its frame.
    const std::size_t length = std::min<std::size_t>(size - kChunkHeaderBytes, chunks.Left());
    ByteCursor data(body.substr(chunks.Position(), length));
    const bool colors = type == kColor256 || type == kColor64;
    sawColors = sawColors || colors;
    if (colors) ApplyColors(data, canvas, type == kColor64 ? 4 : 1);
    if (!colorsOnly) {
      switch (type) {
        case kByteRun: ApplyByteRun(data, canvas); break;
        case kDeltaFli: ApplyDeltaFli(data, canvas); break;
        case kDeltaFlc: ApplyDeltaFlc(data, canvas); break;
        case kBlack: canvas.Clear(); break;
        case kFliCopy: ApplyCopy(data, canvas); break;
        default: break;
      }
    }
    if (colorsOnly && colors) return true;
    if (!chunks.Seek(start + size)) break;
  }
  return sawColors;
}

struct FrameHeader {
  std::uint32_t size = 0;
  std::uint16_t magic = 0;
  std::uint16_t chunks = 0;
};

// Frames from the first on; `visit` gets each frame and its body (cut to the file) and says
// whether to go on. The walk ends at a frame header it cannot read or does not know.
template <typename Visit>
void WalkFrames(const std::string& bytes, unsigned limit, Visit visit) {
  ByteCursor file(bytes);
  file.Seek(kFileHeaderBytes);
  for (unsigned n = 0; n < limit; ++n) {
    const std::size_t start = file.Position();
    FrameHeader frame;
    if (!file.Dword(frame.size) || !file.Word(frame.magic) || !file.Word(frame.chunks) || !file.Skip(8)) return;
    if ((frame.magic != kFrameMagic && frame.magic != kPrefixMagic) || frame.size < kFrameHeaderBytes) return;
    const std::size_t bodyLength = std::min<std::size_t>(frame.size - kFrameHeaderBytes, file.Left());
    if (!visit(frame, std::string_view(bytes).substr(file.Position(), bodyLength))) return;
    if (!file.Seek(start + frame.size)) file.Seek(bytes.size());
  }
}

// The block's display palette made afresh from the picture and realised on the screen.
void ShowPaletteOf(LockedDib& picture) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  const platform::HPALETTE palette = CreateDIBPalette(picture.Data(), nullptr, 0, 256, 0);
  if (palette == 0) return;
  if (block->DisplayPalette != 0) platform::DeleteObject(block->DisplayPalette);
  block->DisplayPalette = palette;
  if (const platform::HDC screen = platform::GetDC(0)) {
    const platform::HPALETTE old = platform::SelectPalette(screen, palette, 0);
    platform::RealizePalette(screen);
    platform::SelectPalette(screen, old, 0);
    platform::ReleaseDC(0, screen);
  }
}

HGLOBAL BuildFrame(const std::string& bytes, const FliHeader& h, unsigned wanted) {
  OwnedDib dib(NewDib(h.width, h.height, 8, 256));
  if (!dib) {
    ShowViewerError(kNoMemoryText);
    return nullptr;
  }
  LockedDib picture(dib.get());
  FrameCanvas canvas(picture);
  WalkFrames(bytes, h.frames, [&](const FrameHeader& frame, std::string_view body) {
    return frame.magic != kFrameMagic || !ApplyChunks(body, frame.chunks, canvas, true);
  });
  ShowPaletteOf(picture);
  unsigned counted = 0;
  WalkFrames(bytes, UINT32_MAX, [&](const FrameHeader& frame, std::string_view body) {
    if (frame.magic == kFrameMagic) ApplyChunks(body, frame.chunks, canvas, false);
    return ++counted < wanted;
  });
  if (counted < wanted) return nullptr;
  return dib.release();
}

}  // namespace

extern "C" int FliFrameToDib(const char* path, int frame) {
  std::string bytes;
  if (path == nullptr || !ReadInputFile(path, bytes)) {
    ShowViewerError(kOpenErrorText);
    return 0;
  }
  FliHeader h;
  if (bytes.size() < kFileHeaderBytes || !ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), h)) return 0;
  const std::uint64_t pixels = std::uint64_t{h.width} * h.height;
  if (pixels == 0 || !PicturePixelsAllowed(h.width, h.height) ||
      pixels > std::max<std::uint64_t>(kAlwaysAllowedPixels, bytes.size() * kMostPixelsPerByte))
    return 0;
  ViewerSettingsBlock* block = SettingsBlock();
  if (block != nullptr) {
    block->SourceWidth = h.width;
    block->SourceHeight = h.height;
  }
  const HGLOBAL dib = BuildFrame(bytes, h, frame <= 0 ? 1 : static_cast<unsigned>(frame));
  if (dib == nullptr) return 0;
  if (block == nullptr) {
    FreeDib(dib);
    return 0;
  }
  FreeDib(block->WorkDib);
  block->WorkDib = dib;
  return 1;
}

extern "C" int ReadFliInfo(platform::FileHandle file, ViewerImageInfo* info) {
  BYTE raw[kFileHeaderBytes];
  FliHeader h;
  if (info == nullptr || !ReadOpenFileHead(file, raw, sizeof raw) || !ParseHeader(raw, h)) return 0;
  info->ImageWidth = h.width;
  info->ImageHeight = h.height;
  info->ImagePlanes = 1;
  info->ImageColorCount = h.frames;
  SetCompressionText(*info, kRleCompressedText);
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->SourceWidth = h.width;
    block->SourceHeight = h.height;
  }
  return 1;
}

}  // namespace lanvik32
