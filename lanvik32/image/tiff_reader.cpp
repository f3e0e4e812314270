// TIFToDIB: libtiff decodes, from the file's bytes in memory.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <tiffio.h>

#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/tiff_file.h"

namespace lanvik32 {

namespace {

// The handle given to libtiff's callbacks. It borrows the bytes, which must outlive the open TIFF,
// and `at` may point past their end.
struct MemoryFile {
  const std::string* bytes;
  toff_t at = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  // Past the end nothing is left and the count is 0; near the end the read is cut short and
  // libtiff sees fewer bytes than it asked for.
  const toff_t left = file->bytes->size() > file->at ? file->bytes->size() - file->at : 0;
  const toff_t count = std::min<toff_t>(left, static_cast<toff_t>(size));
  std::memcpy(buffer, file->bytes->data() + file->at, count);
  file->at += count;
  return static_cast<tmsize_t>(count);
}
// The file is opened for reading only, so a write is answered as an error.
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return -1; }
// Positions are not checked here; ReadMemory copes with one beyond the end. A negative step
// arrives as a huge unsigned offset and wraps to the right place when added.
toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (whence == SEEK_CUR) offset += file->at;
  else if (whence == SEEK_END) offset += file->bytes->size();
  file->at = offset;
  return offset;
}
int CloseNothing(thandle_t) { return 0; }
toff_t SizeOfMemory(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes->size(); }
// The bytes are in memory already: libtiff reads them in place (its unmapped tile path refuses
// tiles that reach past the picture).
int MapMemory(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<char*>(file->bytes->data());
  *size = file->bytes->size();
  return 1;
}
void UnmapNothing(thandle_t, void*, toff_t) {}

// Closes the TIFF on every way out of TIFToDIB. It is declared there after the bytes and the
// MemoryFile, so it is destroyed before them, while the callbacks can still use both.
struct TiffCloser {
  TIFF* tiff;
  ~TiffCloser() {
    if (tiff != nullptr) TIFFClose(tiff);
  }
};

// A grey ramp of 2^bits entries, white first when `whiteIsZero`.
void FillGreyTable(RGBQUAD* table, unsigned bits, bool whiteIsZero) {
  // One bit gives the levels 0 and 255, eight bits give 0 to 255 in steps of one. `bits` must be
  // at least 1, or the division below would be by zero.
  const unsigned entries = 1u << bits;
  for (unsigned i = 0; i < entries; ++i) {
    const auto level = static_cast<BYTE>(i * 255 / (entries - 1));
    const BYTE shown = whiteIsZero ? static_cast<BYTE>(255 - level) : level;
    table[i] = RGBQUAD{shown, shown, shown, 0};
  }
}

// DIB pixels are stored blue, green, red, hence the order.
void PutRgba(BYTE* row, std::uint32_t x, std::uint32_t pixel) {
  row[x * 3] = static_cast<BYTE>(TIFFGetB(pixel));
  row[x * 3 + 1] = static_cast<BYTE>(TIFFGetG(pixel));
  row[x * 3 + 2] = static_cast<BYTE>(TIFFGetR(pixel));
}

// Alpha is dropped and the colour shown as stored, as in every other format. libtiff multiplies
// unassociated alpha into the colour (showing it on black), so such samples are named
// associated, which it takes as they are.
void KeepStoredColours(TIFF* tiff) {
  std::uint16_t count = 0;
  std::uint16_t* kinds = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || kinds[0] != EXTRASAMPLE_UNASSALPHA)
    return;
  // `kinds` points into libtiff's own storage, which the set call replaces, so the list is copied
  // before it is changed and handed back.
  std::vector<std::uint16_t> associated(kinds, kinds + count);
  associated[0] = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, count, associated.data());
}

bool FillFromRgbaImage(TIFF* tiff, LockedDib& picture, std::uint32_t width, std::uint32_t height) {
  // Has to come before the read below, which decides by this tag how to treat alpha.
  KeepStoredColours(tiff);
  // Widened before multiplying, as 65536 * 65536 would be 0 in 32 bits.
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  // Top-left orientation makes raster row y the picture's row y. The last argument, 0, lets
  // libtiff go on after a decoding error, so a damaged file can still show what was readable.
  if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) return false;
  for (std::uint32_t y = 0; y < height; ++y) {
    BYTE* row = picture.PictureRow(static_cast<LONG>(y));
    for (std::uint32_t x = 0; x < width; ++x) PutRgba(row, x, raster[static_cast<std::size_t>(y) * width + x]);
  }
  return true;
}

// Any layout through libtiff's RGBA reader, as a 24-bit picture.
HGLOBAL ReadAsRgba(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
  HGLOBAL dib = NewDib(static_cast<LONG>(width), static_cast<LONG>(height), 24, 0);
  bool filled = false;
  {
    // The inner block ends the lock before the picture is freed or returned.
    LockedDib picture(dib);
    filled = picture && FillFromRgbaImage(tiff, picture, width, height);
  }
  if (!filled) {
    FreeDib(dib);
    return nullptr;
  }
  return dib;
}

// libtiff's RGBA reader takes CMYK inks at 8 bits a sample only; 16-bit inks (ImageMagick writes
// them for 16-bit sources) are turned into colour here the same way: each channel is what its ink
// and the black leave of white.
HGLOBAL ReadCmyk16(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint16_t samples) {
  const tmsize_t rowSize = TIFFScanlineSize(tiff);
  // The loop below indexes width * samples 16-bit inks, so a row must hold that many: 100 pixels
  // of 4 inks need 800 bytes.
  if (rowSize < static_cast<tmsize_t>(std::size_t{width} * samples * 2)) return nullptr;
  // Rounded up, so that a row of an odd number of bytes still fits.
  std::vector<std::uint16_t> inks((static_cast<std::size_t>(rowSize) + 1) / 2);
  HGLOBAL dib = NewDib(static_cast<LONG>(width), static_cast<LONG>(height), 24, 0);
  bool filled = false;
  {
    LockedDib picture(dib);
    filled = static_cast<bool>(picture);
    for (std::uint32_t y = 0; filled && y < height; ++y) {
      // Rows are read strictly from top to bottom, as compressed strips cannot be entered at just
      // any row. A failed row ends both loops.
      filled = TIFFReadScanline(tiff, inks.data(), y, 0) >= 0;
      BYTE* row = picture.PictureRow(static_cast<LONG>(y));
      for (std::uint32_t x = 0; filled && x < width; ++x) {
        // Stepping by `samples` skips further channels after the four inks.
        const std::uint16_t* ink = &inks[static_cast<std::size_t>(x) * samples];
        // The share of white that black leaves, with the step from 16 to 8 bits folded in, as
        // 65535 / 257 = 255. With no colour ink and a black of 13107 (a fifth), a channel becomes
        // 52428 / 257 = 204.
        const double white = (65535.0 - ink[3]) / 65535.0 / 257.0;
        for (int channel = 0; channel < 3; ++channel)
          row[x * 3 + 2 - channel] = static_cast<BYTE>((65535.0 - ink[channel]) * white + 0.5);
      }
    }
  }
  if (!filled) {
    FreeDib(dib);
    return nullptr;
  }
  return dib;
}

// Copies the strips of a bilevel, indexed or RGB picture into its rows, with its colour table.
bool FillFromStrips(TIFF* tiff, LockedDib& picture, std::size_t rowBytes, std::uint32_t rowsPerStrip,
                    std::uint16_t photometric) {
  const DibLayout& layout = picture.Layout();
  const bool rgb = layout.bitCount == 24;
  const DWORD entries = layout.colors;
  RGBQUAD* table = picture.Colors();
  if (photometric == PHOTOMETRIC_PALETTE) {
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    // Decided once for the whole map: entries are either scaled down from 16 bits, 65535 to 255,
    // or taken as 8-bit values as they stand.
    const bool wide = TiffColormapBits(entries, red, green, blue) == 16;
    auto eight = [wide](std::uint16_t v) { return static_cast<BYTE>(wide ? v * 255u / 65535u : v & 0xFF); };
    for (DWORD i = 0; i < entries; ++i) table[i] = RGBQUAD{eight(blue[i]), eight(green[i]), eight(red[i]), 0};
  } else if (!rgb) {
    FillGreyTable(table, layout.bitCount, photometric == PHOTOMETRIC_MINISWHITE);
  }

  std::vector<BYTE> strip(static_cast<std::size_t>(TIFFStripSize(tiff)));
  const auto height = static_cast<std::uint32_t>(layout.height);
  std::uint32_t y = 0;
  for (tstrip_t s = 0; y < height; ++s) {
    // The last strip may be shorter: 100 rows in strips of 32 come as 32, 32, 32 and 4. A huge
    // rows-per-strip value simply means one strip for the picture.
    const std::uint32_t rows = std::min(rowsPerStrip, height - y);
    // Keeps the row copies below inside the buffer when the strip size and the row size of the
    // file disagree.
    if (rows * rowBytes > strip.size()) return false;
    // Bytes that a strip fails to deliver are then zero and not left over from the strip before.
    std::fill(strip.begin(), strip.end(), 0);
    if (TIFFReadEncodedStrip(tiff, s, strip.data(), static_cast<tmsize_t>(rows * rowBytes)) < 0) return false;
    for (std::uint32_t r = 0; r < rows; ++r, ++y) {
      BYTE* row = picture.PictureRow(static_cast<LONG>(y));
      const BYTE* source = &strip[r * rowBytes];
      if (!rgb) {
        // Bilevel and 8-bit rows have the same layout in both formats; only the padding at the end
        // of a DIB row is left alone.
        std::memcpy(row, source, rowBytes);
        continue;
      }
      // TIFF stores red first and a DIB blue first, so the outer two bytes change places.
      for (LONG x = 0; x < layout.width; ++x) {
        row[x * 3] = source[x * 3 + 2];
        row[x * 3 + 1] = source[x * 3 + 1];
        row[x * 3 + 2] = source[x * 3];
      }
    }
  }
  return true;
}

}  // namespace

int TiffColormapBits(std::size_t count, const std::uint16_t* red, const std::uint16_t* green,
                     const std::uint16_t* blue) {
  for (std::size_t i = 0; i < count; ++i)
    if (red[i] >= 256 || green[i] >= 256 || blue[i] >= 256) return 16;
  return 8;
}

// Loads the whole file, then picks one of three ways: ReadCmyk16 for 16-bit inks in strips,
// FillFromStrips for layouts that map straight onto a DIB, and ReadAsRgba for the rest. The caller
// owns the returned picture.
HGLOBAL TIFToDIB(platform::HWND, std::string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return nullptr;
  MemoryFile memory{&bytes};
  TiffCloser file{TIFFClientOpen("picture", "r", &memory, ReadMemory, WriteNothing, SeekMemory, CloseNothing,
                                 SizeOfMemory, MapMemory, UnmapNothing)};
  TIFF* tiff = file.tiff;
  if (tiff == nullptr) return nullptr;
  std::uint32_t width = 0, height = 0, rowsPerStrip = 0;
  std::uint16_t bitsPerSample = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
  // The size is checked before a picture or raster is allocated, since both grow with the numbers
  // the file claims.
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
      width == 0 || height == 0 || !PicturePixelsAllowed(width, height))
    return nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  // This tag is fetched without a default, so a file that lacks it keeps the 0 set above, which is
  // white-is-zero.
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);

  const bool stripped = !TIFFIsTiled(tiff) && planar == PLANARCONFIG_CONTIG && rowsPerStrip > 0;
  // Up to the palette value and without RGB leaves white-is-zero, black-is-zero and palette.
  const bool bilevel = bitsPerSample == 1 && samples == 1 && photometric <= PHOTOMETRIC_PALETTE &&
                       photometric != PHOTOMETRIC_RGB;
  const bool indexed = bitsPerSample == 8 && samples == 1 && photometric <= PHOTOMETRIC_PALETTE &&
                       photometric != PHOTOMETRIC_RGB;
  const bool rgb = bitsPerSample == 8 && samples == 3 && photometric == PHOTOMETRIC_RGB;
  std::uint16_t inkSet = INKSET_CMYK;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
  // Asked before the general fallback, which would otherwise take these files, as they are neither
  // bilevel, indexed nor rgb.
  if (stripped && bitsPerSample == 16 && samples >= 4 && photometric == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK)
    return ReadCmyk16(tiff, width, height, samples);
  if (!stripped || !(bilevel || indexed || rgb)) return ReadAsRgba(tiff, width, height);

  const tmsize_t rowSize = TIFFScanlineSize(tiff);
  // Only 1, 8 or 24 can come out here, with 2, 256 or no colour table entries.
  const WORD depth = static_cast<WORD>(samples * bitsPerSample);
  HGLOBAL dib = NewDib(static_cast<LONG>(width), static_cast<LONG>(height), depth, depth <= 8 ? 1u << depth : 0);
  bool filled = false;
  {
    LockedDib picture(dib);
    // FillFromStrips copies rowSize bytes into each picture row, so a TIFF row must not be longer
    // than a DIB row: 10 RGB pixels take 30 bytes, and the DIB row, padded to a multiple of four,
    // has 32.
    filled = picture && rowSize > 0 && static_cast<std::size_t>(rowSize) <= picture.Layout().rowBytes &&
             FillFromStrips(tiff, picture, static_cast<std::size_t>(rowSize), rowsPerStrip, photometric);
  }
  // A picture that was filled only in part is thrown away, so here a bad strip gives null and not
  // half an image.
  if (!filled) {
    FreeDib(dib);
    return nullptr;
  }
  return dib;
}

}  // namespace lanvik32
