/*
 * Decodes and encodes PNG data through libpng, working from and into strings in memory. The public
 * functions create libpng's structs, hand them in a small state struct to a helper that holds the
 * setjmp, and destroy them whichever way the helper ended. A libpng error jumps back to that
 * setjmp, so to the caller it looks like any other early return. Reading into a DIB also records
 * transparency and interlacing in the settings block, and writing takes both from the same fields.
 * Reading into blue, green, red and alpha bytes leaves the block alone.
 */
#include "lanvik32/image/png_file.h"

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "common/stored_file_writer.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/decoded_image_info.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_progress.h"

namespace lanvik32 {

namespace {

// RGB() leaves the top byte zero, so no colour made with it can equal this value.
constexpr COLORREF kNoColor = 0xFFFFFFFF;
constexpr unsigned kCompressedText = 73;

// A read position in bytes the caller owns, which must outlive the decoding. `at` never passes
// bytes.size(), so the subtraction in ReadFromMemory cannot wrap.
struct MemoryInput {
  std::string_view bytes;
  std::size_t at = 0;
};

// libpng's read callback has no result to return, so short input is reported through png_error.
// That call jumps to the decoder's setjmp and does not come back, and the copy below is not
// reached.
void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > input->bytes.size() - input->at) png_error(png, "read past the end of the file");
  std::memcpy(data, input->bytes.data() + input->at, length);
  input->at += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The output is a string, so there is nothing to flush. With a null callback libpng would use its
// own flush, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

COLORREF ColorOf(const png_color_16& color) {
  return RGB(static_cast<BYTE>(color.red), static_cast<BYTE>(color.green), static_cast<BYTE>(color.blue));
}

// One read: what the error jump must find again lives here.
struct PngDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  HGLOBAL dib = nullptr;
  BYTE* data = nullptr;  // the picture, locked while it is filled
  // Kept in the struct, not in Decode, because an error jump would skip the destructor of a local
  // vector.
  std::vector<png_byte> alpha;  // the palette's alpha table
  // Set after png_read_end, so a file that breaks off halfway counts as failed even when rows were
  // already filled.
  bool done = false;
};

void Decode(PngDecode& decode, MemoryInput& input, platform::HWND window, ViewerSettingsBlock& block) {
  png_structp png = decode.png;
  png_infop info = decode.info;
  // An error in a libpng call below arrives here a second time with a non-zero value. Whatever
  // `decode` holds by then is cleaned up by ReadPNG.
  if (setjmp(png_jmpbuf(png)) != 0) return;
  png_set_read_fn(png, &input, ReadFromMemory);
  png_read_info(png, info);
  // Depth and colour type are taken before the transformations and describe the file. The values
  // asked for after png_read_update_info describe the rows as they will be delivered.
  const int bitDepth = png_get_bit_depth(png, info);
  const int colorType = png_get_color_type(png, info);
  // A DIB here has 1, 4, 8 or 24 bits, so 2-bit samples are spread to one per byte. Their values
  // stay 0 to 3 and index a table of four entries.
  if (bitDepth == 2) png_set_packing(png);
  if (bitDepth == 16) png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);

  // The background colour is noted first. A tRNS colour key below replaces it, while in a palette
  // picture it is given to the fully transparent entries.
  png_color_16p background = nullptr;
  if (png_get_bKGD(png, info, &background) && background != nullptr) block.TransparentColor = ColorOf(*background);
  int passes = 1;
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    block.WriteInterlaced = 1;
    // Seven for Adam7. Having asked for this, the code must read every row once in each pass.
    passes = png_set_interlace_handling(png);
  }

  // Taken before the update: stripping alpha drops the palette's alpha table.
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_color_16p transparent = nullptr;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, &transparent)) {
    block.TransparentEnabled = 1;
    if (alpha != nullptr && alphaCount > 0) decode.alpha.assign(alpha, alpha + alphaCount);
    if (colorType != PNG_COLOR_TYPE_PALETTE && transparent != nullptr) {
      png_color_16 color = *transparent;
      // A grey picture's key is a single grey sample, while ColorOf reads red, green and blue.
      if ((colorType & PNG_COLOR_MASK_COLOR) == 0) color.red = color.green = color.blue = color.gray;
      block.TransparentColor = ColorOf(color);
    }
  }

  png_read_update_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int channels = png_get_channels(png, info);
  // Depth after the transformations: 16-bit RGBA, for example, has become 8 bits times 3 channels,
  // so 24.
  unsigned depth = static_cast<unsigned>(png_get_bit_depth(png, info) * channels);
  if (depth > 24) depth = 24;
  png_colorp palette = nullptr;
  int paletteSize = 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png, info, &palette, &paletteSize);
  const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
  const int greyLevels = grey ? 1 << (bitDepth == 16 ? 8 : bitDepth) : 0;
  const int tableSize = palette != nullptr ? paletteSize : greyLevels;
  if ((depth != 1 && depth != 4 && depth != 8 && depth != 24) || tableSize > 256 || !PicturePixelsAllowed(width, height))
    return;
  decode.dib = NewDib(static_cast<LONG>(width), static_cast<LONG>(height), static_cast<WORD>(depth),
                      static_cast<DWORD>(tableSize));
  if (decode.dib == nullptr) return;
  decode.data = static_cast<BYTE*>(platform::GlobalLock(decode.dib));
  const std::size_t rowBytes = DibRowBytes(width, depth);
  // libpng writes this many bytes for a row, so a longer row than the DIB's would run over its
  // neighbour or past the end.
  if (png_get_rowbytes(png, info) > rowBytes) return;

  auto* table = reinterpret_cast<RGBQUAD*>(decode.data + sizeof(BITMAPINFOHEADER));
  BYTE* bits = decode.data + sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(tableSize) * sizeof(RGBQUAD);
  // Without a background colour, the first palette entry with alpha 0 supplies the transparent
  // colour. Later entries with alpha 0 are shown in that same colour, so one colour key covers
  // them all: if entries 3 and 7 are transparent, entry 7 takes the colour of entry 3. Partly
  // transparent entries keep their own colour.
  bool searching = block.TransparentColor == kNoColor;
  for (int i = 0; i < paletteSize && palette != nullptr; ++i) {
    COLORREF shown = RGB(palette[i].red, palette[i].green, palette[i].blue);
    if (static_cast<std::size_t>(i) < decode.alpha.size() && decode.alpha[i] == 0) {
      if (searching) {
        block.TransparentColor = shown;
        searching = false;
      } else if (block.TransparentColor != kNoColor) {
        shown = block.TransparentColor;
      }
    }
    table[i] = RGBQUAD{GetBValue(shown), GetGValue(shown), GetRValue(shown), 0};
  }
  // The file's grey levels, spread evenly over 0..255.
  for (int i = 0; i < greyLevels && palette == nullptr; ++i) {
    // Two levels give 0 and 255, four give 0, 85, 170 and 255. A grey picture has at least two
    // levels, so the divisor is not zero.
    const BYTE level = static_cast<BYTE>(i * 255 / (greyLevels - 1));
    table[i] = RGBQUAD{level, level, level, 0};
  }

  NoteDecodedImage(width, height, depth, kCompressedText);
  // The step count matches the loops below, which step once per row in each pass.
  if (window != 0) StartPreviewProgress(window, static_cast<int>(height) * passes);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      // The file's first row goes to the end of the pixel data, as the DIB is stored bottom row
      // first. Each pass must get the same row memory again, because libpng adds that pass's
      // pixels to those already there.
      png_read_row(png, bits + (height - 1 - y) * rowBytes, nullptr);
      if (window != 0) StepPreviewProgress(window);
    }
  png_read_end(png, nullptr);
  decode.done = true;
}

}  // namespace

// The three block fields are reset before the file is opened, so values from an earlier picture do
// not linger when the reading fails.
HGLOBAL ReadPNG(platform::HWND window, std::string_view path) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return nullptr;
  block->TransparentEnabled = 0;
  block->WriteInterlaced = 0;
  block->TransparentColor = kNoColor;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return nullptr;
  MemoryInput input{bytes};
  PngDecode decode;
  decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (decode.png == nullptr) return nullptr;
  decode.info = png_create_info_struct(decode.png);
  if (decode.info != nullptr) Decode(decode, input, window, *block);
  png_destroy_read_struct(&decode.png, &decode.info, nullptr);
  // `data` is set once the DIB has been locked, so it tells whether there is a lock to undo, also
  // after an error jump.
  if (decode.data != nullptr) platform::GlobalUnlock(decode.dib);
  if (!decode.done) {
    FreeDib(decode.dib);
    return nullptr;
  }
  return decode.dib;
}

namespace {

// One read into blue, green, red, alpha rows: what the error jump must find again lives here.
struct PngBgraDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Pointers into the pixel buffer, held here so that an error jump cannot skip the vector's
  // destructor.
  std::vector<png_bytep> rows;
  bool done = false;
};

// After a failure `pixels` may already hold the size or partly filled rows, so it counts only when
// `done` is set.
void DecodeBgra(PngBgraDecode& decode, MemoryInput& input, std::uint32_t largest, PngPixels& pixels) {
  png_structp png = decode.png;
  png_infop info = decode.info;
  if (setjmp(png_jmpbuf(png)) != 0) return;
  png_set_read_fn(png, &input, ReadFromMemory);
  png_read_info(png, info);
  pixels.width = png_get_image_width(png, info);
  pixels.height = png_get_image_height(png, info);
  if (pixels.width > largest || pixels.height > largest) return;
  // Every layout becomes 8-bit blue, green, red and alpha (opaque where the file has none).
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds the opaque byte just where the rows have no alpha by now; a tRNS chunk has already been
  // turned into alpha by png_set_expand.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // The pass count is not needed, since png_read_image goes through the passes itself.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below are spaced four bytes per pixel without padding, so any other row
  // length is refused.
  if (png_get_rowbytes(png, info) != std::size_t{pixels.width} * 4) return;
  pixels.bgra.assign(std::size_t{pixels.width} * pixels.height * 4, 0);
  for (std::uint32_t y = 0; y < pixels.height; ++y) decode.rows.push_back(&pixels.bgra[std::size_t{y} * pixels.width * 4]);
  png_read_image(png, decode.rows.data());
  png_read_end(png, nullptr);
  decode.done = true;
}

}  // namespace

bool ReadPngBgra(std::string_view bytes, std::uint32_t largest, PngPixels& pixels) {
  MemoryInput input{bytes};
  PngBgraDecode decode;
  decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (decode.png == nullptr) return false;
  decode.info = png_create_info_struct(decode.png);
  if (decode.info != nullptr) DecodeBgra(decode, input, largest, pixels);
  png_destroy_read_struct(&decode.png, &decode.info, nullptr);
  return decode.done;
}

namespace {

// The buffers live outside Encode so that an error jump cannot skip their destructors.
struct PngEncode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string output;
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  std::vector<png_byte> row;
};

// The order is libpng's: header, palette and transparency are set before png_write_info, the rows
// follow, and png_write_end comes last.
bool Encode(PngEncode& encode, LockedDib& picture, const ViewerSettingsBlock& block) {
  png_structp png = encode.png;
  png_infop info = encode.info;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const DibLayout& layout = picture.Layout();
  const bool paletted = layout.bitCount <= 8;
  png_set_write_fn(png, &encode.output, WriteToMemory, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
               paletted ? layout.bitCount : 8, paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               block.WriteInterlaced != 0 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (paletted) {
    const RGBQUAD* table = picture.Colors();
    for (DWORD i = 0; i < layout.colors; ++i)
      encode.palette.push_back(png_color{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
    png_set_PLTE(png, info, encode.palette.data(), static_cast<int>(encode.palette.size()));
    if (block.TransparentEnabled != 0) {
      // A palette's tRNS chunk lists alpha from entry 0 on, and entries it leaves out are opaque.
      // A match at entry 5 therefore writes six bytes, five of 255 and a 0. The first matching
      // entry is used; without a match no chunk is written.
      for (std::size_t t = 0; t < encode.palette.size(); ++t) {
        const png_color& c = encode.palette[t];
        if (RGB(c.red, c.green, c.blue) != block.TransparentColor) continue;
        encode.alpha.assign(t + 1, 255);
        encode.alpha[t] = 0;
        png_set_tRNS(png, info, encode.alpha.data(), static_cast<int>(encode.alpha.size()), nullptr);
        break;
      }
    }
  } else if (block.TransparentEnabled != 0) {
    png_color_16 color{};
    color.red = GetRValue(block.TransparentColor);
    color.green = GetGValue(block.TransparentColor);
    color.blue = GetBValue(block.TransparentColor);
    png_set_tRNS(png, info, nullptr, 0, &color);
  }
  png_write_info(png, info);
  const int passes = block.WriteInterlaced != 0 ? png_set_interlace_handling(png) : 1;
  // This swaps the pixel rows alone; the palette and the transparent colour above were given as
  // red, green, blue.
  png_set_bgr(png);
  // The bytes in use, without the DIB's padding: 10 pixels take 2 bytes at 1 bit, 5 at 4 bits and
  // 30 at 24 bits.
  const std::size_t rowBytes = (static_cast<std::size_t>(layout.width) * layout.bitCount + 7) / 8;
  std::vector<png_byte>& row = encode.row;
  row.resize(rowBytes + 10);
  // Whole rows are handed over in every pass, and libpng picks out the pixels that belong to it.
  for (int pass = 0; pass < passes; ++pass)
    for (LONG y = 0; y < layout.height; ++y) {
      std::memcpy(row.data(), picture.PictureRow(y), rowBytes);
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

int WritePngFile(std::string_view path, HGLOBAL dib) {
  ViewerSettingsBlock* block = SettingsBlock();
  LockedDib picture(dib);
  if (block == nullptr || !picture || !picture.HasRows()) return 0;
  const WORD bits = picture.Layout().bitCount;
  // Encode writes depths above 8 as three bytes per pixel, so 16- and 32-bit rows would not fit
  // its layout.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
  PngEncode encode;
  encode.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (encode.png == nullptr) return 0;
  encode.info = png_create_info_struct(encode.png);
  const bool encoded = encode.info != nullptr && Encode(encode, picture, *block);
  png_destroy_write_struct(&encode.png, &encode.info);
  // The target is first touched here, after the whole picture has been encoded in memory.
  return encoded && WriteStoredFile(path, encode.output) ? 1 : 0;
}

}  // namespace lanvik32
