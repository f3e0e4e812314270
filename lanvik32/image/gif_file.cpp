// GIF files: the first image of a file as a picture, the header readers, and the writer.
#include "lanvik32/image/gif_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/stored_file_writer.h"
#include "lanvik32/image/gif_lzw.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_progress.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kCompressedText = 73;
constexpr platform::UINT kNoMemoryText = 483;
// A LOGPALETTE of 256 entries and a spare entry.
constexpr std::size_t kLogPaletteBytes = 1032;

// A picture of ten rows arrives as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

struct GifHead {
  BYTE screen[7] = {};
  GifColorTable global;
};

// Only the three letters are compared, so the version digits do not matter. On success the cursor
// stands at the first block after the global table, and head.global.bits is 0 when there is none.
bool ReadHead(ByteCursor& file, GifHead& head) {
  BYTE signature[6];
  if (!file.Read(signature, sizeof signature) || std::memcmp(signature, "GIF", 3) != 0) return false;
  return file.Read(head.screen, sizeof head.screen) && ReadGifColorTable(file, head.screen[4], head.global);
}

// The image descriptor after the blocks before it; graphic control extensions are noted when
// `control` is given, else skipped like the others, and with `strict` any other byte ends the
// walk. False on a short read.
bool FindImage(ByteCursor& file, BYTE* descriptor, BYTE* control, bool strict) {
  for (;;) {
    const int introducer = file.Byte();
    if (introducer < 0) return false;
    if (introducer == 0x2C) return file.Read(descriptor, 9);
    if (strict && introducer != 0x21) return false;
    const std::size_t start = file.Position() - 1;
    const int label = file.Byte();
    const int size = file.Byte();
    if (label < 0 || size < 0) return false;
    if (control != nullptr && introducer == 0x21 && label == 0xF9 && size == 4) {
      // Back to the introducer, so that the eight bytes have fixed places: flags at 3, transparent
      // index at 6. A later control extension overwrites an earlier one.
      file.Seek(start);
      if (!file.Read(control, 8)) return false;
      continue;
    }
    // The size byte just read is the first sub-block's length, so the skip has to start on it
    // again.
    file.Seek(start + 2);
    if (!SkipGifDataBlocks(file)) return false;
  }
}

// Besides the picture, this leaves the transparency in the settings block, where WriteGifFile
// reads it. The caller owns the returned handle; failure gives null.
HGLOBAL DecodeGif(platform::HWND window, const char* path) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block != nullptr) {
    block->TransparentEnabled = 0;
    block->WriteInterlaced = 0;
  }
  std::string bytes;
  if (path == nullptr || !ReadInputFile(path, bytes)) return nullptr;
  ByteCursor file(bytes);
  GifHead head;
  if (!ReadHead(file, head)) return nullptr;
  BYTE descriptor[9];
  // Zeroed so that a file without a control extension reads as not transparent.
  BYTE control[8] = {};
  if (!FindImage(file, descriptor, control, false)) return nullptr;
  const bool transparent = (control[3] & 1) != 0;
  if (block != nullptr) block->TransparentEnabled = transparent ? 1 : 0;
  const int width = LoadWord(descriptor + 4);
  const int height = LoadWord(descriptor + 6);
  GifColorTable local;
  if (!ReadGifColorTable(file, descriptor[8], local)) return nullptr;
  const GifColorTable& table = local.bits != 0 ? local : head.global;
  const int minCodeSize = file.Byte();
  if (minCodeSize < 2 || minCodeSize > 9) return nullptr;
  const int tableBits = table.bits != 0 ? table.bits : 8;
  NoteDecodedImage(width, height, 1u << tableBits, 1, kCompressedText, static_cast<std::uint16_t>(tableBits));
  // A table of 3 bits is noted above as 8 colours, but the picture gets depth 4 and 16 colours.
  const int depth = GifDibDepth(table.bits);
  // The descriptor can claim 65535 by 65535 pixels, so the size is held against the limits and the
  // file's length before memory is asked for.
  if (!PicturePixelsAllowed(width, height) ||
      !PictureSizeAllowed(width, height, depth, bytes.size(), kGifMostPixelsPerByte))
    return nullptr;
  OwnedDib dib(NewDib(width, height, static_cast<WORD>(depth), 1u << depth));
  if (!dib) {
    ShowViewerError(kNoMemoryText);
    return nullptr;
  }
  // Without a palette block decoding still goes on; the picture then keeps the colours NewDib gave
  // it.
  if (LOGPALETTE* palette = AllocLogPalette()) {
    const int entries = 1 << tableBits;
    for (int i = 0; i < entries; ++i) {
      // Without any table the picture shows its indices as greys.
      const BYTE* rgb = table.rgb.data() + i * 3;
      palette->palPalEntry[i] = table.bits != 0 ? PALETTEENTRY{rgb[0], rgb[1], rgb[2], 0}
                                                : PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
      if (transparent && block != nullptr && i == control[6])
        block->TransparentColor = platform::RGB(palette->palPalEntry[i].peRed, palette->palPalEntry[i].peGreen,
                                                palette->palPalEntry[i].peBlue);
    }
    CopyLogPaletteToDib(dib.get(), palette);
    FreeLockedPointer(palette);
  }
  if (window != 0) StartPreviewProgress(window, height);
  LockedDib picture(dib.get());
  // The image's left and top are not used, because the picture has the size of the image, not of
  // the logical screen.
  GifPixelWriter writer(picture, 0, 0, width, height, (descriptor[8] & 0x40) != 0);
  writer.OnRow(window);
  GifLzwDecoder decoder;
  // An end code before the last row still counts as success; rows not reached keep what NewDib put
  // there.
  if (!decoder.Decode(file, minCodeSize, writer)) return nullptr;
  return dib.release();
}

void AppendColor(std::string& out, const RGBQUAD& entry) {
  out += static_cast<char>(entry.rgbRed);
  out += static_cast<char>(entry.rgbGreen);
  out += static_cast<char>(entry.rgbBlue);
}

}  // namespace

// No table is a success too and leaves bits as it was. A packed byte of 0xF2 gives bits 3 and 3 <<
// 3 = 24 bytes, and the largest table, bits 8, fills the 768 bytes exactly.
bool ReadGifColorTable(ByteCursor& file, BYTE packed, GifColorTable& table) {
  if ((packed & 0x80) == 0) return true;
  table.bits = (packed & 7) + 1;
  return file.Read(table.rgb.data(), 3u << table.bits);
}

bool GifRowOrder::Advance() {
  if (!interlaced_) return ++row_ < height_;
  row_ += kPassStep[pass_];
  // A loop, because a low picture has passes without rows: with height 1 the starts 4, 2 and 1 all
  // lie outside. After false it must not be called again, as pass_ is then past the tables.
  while (row_ >= height_) {
    if (++pass_ == 4) return false;
    row_ = kPassStart[pass_];
  }
  return true;
}

GifPixelWriter::GifPixelWriter(LockedDib& picture, int left, int top, int width, int height, bool interlaced)
    : picture_(picture), left_(left), top_(top), width_(width), rows_(height, interlaced),
      line_(static_cast<std::size_t>(std::max(width, 1))) {}

void GifPixelWriter::StoreRow(LockedDib& picture, int y) const {
  const DibLayout& layout = picture.Layout();
  BYTE* row = picture.PictureRow(y);
  // The visible columns of the line: with left -3, width 10 and a picture 5 wide, first is 3 and
  // last is 8, so columns 3 to 7 land at 0 to 4.
  const int first = std::max(0, -left_);
  const int last = std::min(width_, layout.width - left_);
  if (layout.bitCount == 8 && transparent_ < 0) {
    if (first < last) std::memcpy(row + left_ + first, line_.data() + first, static_cast<std::size_t>(last - first));
    return;
  }
  for (int x = first; x < last; ++x) {
    const BYTE index = line_[static_cast<std::size_t>(x)];
    // The default of -1 matches no byte, so without KeepTransparent each index is written.
    if (index == transparent_) continue;
    const int at = left_ + x;
    switch (layout.bitCount) {
      case 8: row[at] = index; break;
      case 4: {
        BYTE& byte = row[at >> 1];
        // The even pixel is the high half: pixel 5 goes to the low half of byte 2, and its
        // neighbour's half is kept.
        byte = (at & 1) ? static_cast<BYTE>((byte & 0xF0) | (index & 0x0F)) : static_cast<BYTE>((byte & 0x0F) | index << 4);
        break;
      }
      default: {
        // The leftmost pixel is the top bit: pixel 10 is bit 0x20 of byte 1.
        const BYTE bit = static_cast<BYTE>(0x80 >> (at & 7));
        row[at >> 3] = (index & 1) ? static_cast<BYTE>(row[at >> 3] | bit) : static_cast<BYTE>(row[at >> 3] & ~bit);
      }
    }
  }
}

// Rows outside the picture are not stored but still advance the order and the progress, so the
// stream stays in step with the frame.
bool GifPixelWriter::EndRow() {
  column_ = 0;
  const int y = top_ + rows_.Row();
  if (y >= 0 && y < picture_.Layout().height) {
    StoreRow(picture_, y);
    if (second_ != nullptr) StoreRow(*second_, y);
  }
  if (progressWindow_ != 0) StepPreviewProgress(progressWindow_);
  return !rows_.Advance();
}

extern "C" HGLOBAL GIFToDIB(platform::HWND window, const char* path) { return DecodeGif(window, path); }

// Looks only at the block right after the global table. An application extension with an 11-byte
// name there is enough; the name is not compared, and frames are not counted.
extern "C" int IsAniGIF(const char* path) {
  std::string bytes;
  if (path == nullptr || !ReadInputFile(path, bytes)) return 0;
  ByteCursor file(bytes);
  GifHead head;
  if (!ReadHead(file, head)) return 0;
  BYTE block[3];
  return file.Read(block, sizeof block) && block[0] == 0x21 && block[1] == 0xFF && block[2] == 11 ? 1 : 0;
}

extern "C" int ReadGifInfo(platform::FileHandle file, ViewerImageInfo* info) {
  std::string bytes;
  if (info == nullptr || !ReadOpenFile(file, bytes)) return 0;
  ByteCursor cursor(bytes);
  GifHead head;
  BYTE descriptor[9];
  GifColorTable local;
  if (!ReadHead(cursor, head) || !FindImage(cursor, descriptor, nullptr, true)) return 0;
  // Only the table's size is needed, so it comes from the packed byte and the entries stay unread.
  if (descriptor[8] & 0x80) local.bits = (descriptor[8] & 7) + 1;
  const int bits = local.bits != 0 ? local.bits : head.global.bits != 0 ? head.global.bits : 8;
  info->ImageWidth = LoadWord(descriptor + 4);
  info->ImageHeight = LoadWord(descriptor + 6);
  info->ImageColorCount = 1u << bits;
  info->ImagePlanes = 1;
  SetCompressionText(*info, kCompressedText);
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->ImageCompression = 0;
    block->ImageBitDepth = static_cast<std::uint16_t>(bits);
  }
  return 1;
}

// The whole file is built in memory and stored in one go at the end, so an unsuitable picture is
// turned down before the path is written to.
extern "C" int WriteGifFile(const char* path, HGLOBAL dib) {
  if (path == nullptr) return 0;
  LockedDib picture(dib);
  if (!picture || !picture.HasRows()) return 0;
  const DibLayout& layout = picture.Layout();
  const int bits = layout.bitCount;
  if (bits != 1 && bits != 4 && bits != 8) return 0;
  const ViewerSettingsBlock* block = SettingsBlock();
  const bool transparent = block != nullptr && block->TransparentEnabled != 0;
  const bool interlaced = block != nullptr && block->WriteInterlaced != 0;
  // The control extension that carries transparency belongs to GIF89a. The choice follows the
  // setting, even if the colour is not found below.
  std::string out(transparent ? "GIF89a" : "GIF87a");
  AppendWord(out, static_cast<unsigned>(layout.width));
  AppendWord(out, static_cast<unsigned>(layout.height));
  // Depth 4 gives 0x80 | 0x30 | 3 = 0xB3: a global table of 2^(3+1) = 16 entries.
  out += static_cast<char>(0x80 | (bits - 1) << 4 | (bits - 1));
  out += '\0';
  out += '\0';
  int transparentIndex = -1;
  // The packed byte promises 2^bits entries, so a shorter picture table is filled up with black.
  for (int i = 0; i < (1 << bits); ++i) {
    const RGBQUAD entry = static_cast<DWORD>(i) < layout.colors ? picture.Colors()[i] : RGBQUAD{};
    AppendColor(out, entry);
    // A colour that occurs twice is marked at its first index only, since the format holds one
    // transparent index.
    if (transparent && transparentIndex < 0 &&
        platform::RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue) == block->TransparentColor)
      transparentIndex = i;
  }
  if (transparentIndex >= 0) {
    // The literal has no zero byte, so all four bytes are appended; the zeros that follow must be
    // added separately.
    out += "\x21\xF9\x04\x01";
    AppendWord(out, 0);
    out += static_cast<char>(transparentIndex);
    out += '\0';
  }
  out += '\x2C';
  AppendWord(out, 0);
  AppendWord(out, 0);
  AppendWord(out, static_cast<unsigned>(layout.width));
  AppendWord(out, static_cast<unsigned>(layout.height));
  out += static_cast<char>(interlaced ? 0x40 : 0);
  // GIF data starts at 2 even for two colours, and the decoder rejects less.
  const int minCodeSize = bits == 1 ? 2 : bits;
  out += static_cast<char>(minCodeSize);
  {
    GifLzwEncoder encoder(minCodeSize, out);
    GifRowOrder rows(layout.height, interlaced);
    do {
      const BYTE* row = picture.PictureRow(rows.Row());
      for (LONG x = 0; x < layout.width; ++x) encoder.Add(static_cast<BYTE>(ReadRawPixel(row, x, bits)));
    } while (rows.Advance());
    // The last codes reach `out` only here, so this must come before the trailer.
    encoder.Finish();
  }
  out += ';';
  return WriteStoredFile(path, out) ? 1 : 0;
}

// The block comes back locked and its handle is not returned; FreeLockedPointer finds the handle
// again from the pointer and must be used to release it.
extern "C" LOGPALETTE* AllocLogPalette() {
  HGLOBAL handle = nullptr;
  BYTE* memory = LockNewBlock(kLogPaletteBytes, handle);
  if (memory == nullptr) {
    ShowViewerError(kNoMemoryText);
    return nullptr;
  }
  return reinterpret_cast<LOGPALETTE*>(memory);
}

extern "C" void FreeLockedPointer(void* pointer) {
  if (pointer == nullptr) return;
  const HGLOBAL handle = platform::GlobalHandle(pointer);
  if (handle == nullptr) return;
  platform::GlobalUnlock(handle);
  platform::GlobalFree(handle);
}

extern "C" void CopyLogPaletteToDib(HGLOBAL dib, const LOGPALETTE* palette) {
  if (palette == nullptr) return;
  LockedDib picture(dib);
  if (!picture) return;
  const DWORD colors = picture.Layout().colors;
  // A palette block holds 256 entries, so more colours would read past it. The palette's own entry
  // count is not consulted.
  if (colors == 0 || colors > 256) return;
  for (DWORD i = 0; i < colors; ++i) {
    RGBQUAD& entry = picture.Colors()[i];
    entry.rgbRed = palette->palPalEntry[i].peRed;
    entry.rgbGreen = palette->palPalEntry[i].peGreen;
    entry.rgbBlue = palette->palPalEntry[i].peBlue;
  }
}

}  // namespace lanvik32
