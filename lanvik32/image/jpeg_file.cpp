#include "lanvik32/image/jpeg_file.h"

// libjpeg's header needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "common/stored_file_writer.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/decoded_image_info.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_progress.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

constexpr unsigned kCompressedText = 73;

struct JpegErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// One decode: everything the error exit's jump must find again lives here, outside the frame
// that called setjmp.
struct JpegDecode {
  jpeg_decompress_struct info{};
  JpegErrorManager error{};
  HGLOBAL dib = nullptr;
  BYTE* bits = nullptr;
  std::size_t rowBytes = 0;
  unsigned bitCount = 0;  // of the picture
  bool inks = false;      // CMYK (or YCCK) samples, shown through their RGB
  bool inverted = false;  // the ink values stored inverted, as Adobe writers store them
};

// A warning while decoding means damaged data (a premature end above all): the picture stops
// there, keeping the rows decoded before it, instead of filling on with invented rows.
void StopAtDamage(j_common_ptr info, int level) {
  if (level < 0) JpegErrorExit(info);
}

void AttachErrorExit(JpegErrorManager& error, bool stopAtDamage) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  if (stopAtDamage) error.manager.emit_message = StopAtDamage;
}

// Reads the header and starts decompression; false for a layout the rows cannot hold, and for a
// picture of more pixels than any reader takes (for a picture after the read-error message).
bool StartDecompress(JpegDecode& decode, const std::string& bytes, bool forPicture) {
  jpeg_decompress_struct& info = decode.info;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  decode.inks = info.num_components == 4 && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
  if (info.num_components != 1 && info.num_components != 3 && !decode.inks) return false;
  if (forPicture ? !PicturePixelsAllowed(info.image_width, info.image_height)
                 : std::uint64_t{info.image_width} * info.image_height > kMostPicturePixels)
    return false;
  if (info.jpeg_color_space == JCS_GRAYSCALE) {
    info.out_color_space = JCS_GRAYSCALE;
    info.quantize_colors = TRUE;
    info.desired_number_of_colors = 256;
  } else if (decode.inks) {
    // libjpeg gives the inks (YCCK turned into CMYK); the rows take their RGB.
    info.out_color_space = JCS_CMYK;
    decode.inverted = info.saw_Adobe_marker;
  } else if (info.num_components == 3) {
    // Blue, green, red straight from the decoder: the rows need no reordering.
    info.out_color_space = JCS_EXT_BGR;
  }
  jpeg_start_decompress(&info);
  decode.bitCount = decode.inks ? 24 : info.output_components * 8;
  return info.output_components == 1 || info.output_components == 3 || (decode.inks && info.output_components == 4);
}

// One row of CMYK samples as blue, green, red: each colour is what its ink and the black ink
// leave of white.
void InksToBgr(const JSAMPLE* inks, JDIMENSION width, bool inverted, BYTE* row) {
  for (JDIMENSION x = 0; x < width; ++x, inks += 4, row += 3) {
    // Inverted values are what is left of white already.
    const unsigned black = inverted ? inks[3] : 255u - inks[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned left = inverted ? inks[c] : 255u - inks[c];
      row[2 - c] = static_cast<BYTE>((left * black + 127) / 255);
    }
  }
}

// Decodes into decode.dib; a libjpeg error returns here with the rows read so far kept.
void Decode(JpegDecode& decode, const std::string& bytes, platform::HWND window) {
  jpeg_decompress_struct& info = decode.info;
  if (setjmp(decode.error.jump) != 0) return;
  if (!StartDecompress(decode, bytes, true)) return;
  if (ViewerSettingsBlock* block = SettingsBlock()) block->WriteInterlaced = jpeg_has_multiple_scans(&info) ? 1 : 0;

  const bool quantized = info.quantize_colors && info.colormap != nullptr;
  const HGLOBAL dib = NewDib(static_cast<LONG>(info.output_width), static_cast<LONG>(info.output_height),
                             static_cast<WORD>(decode.bitCount), quantized ? 256 : 0);
  if (dib == nullptr) return;
  decode.dib = dib;
  auto* data = static_cast<BYTE*>(platform::GlobalLock(dib));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data);
  header->biClrUsed = 0;
  auto* table = reinterpret_cast<RGBQUAD*>(data + sizeof(BITMAPINFOHEADER));
  decode.bits = data + sizeof(BITMAPINFOHEADER) + (quantized ? 256 * sizeof(RGBQUAD) : 0);
  decode.rowBytes = DibRowBytes(info.output_width, decode.bitCount);
  NoteDecodedImage(info.output_width, info.output_height, decode.bitCount, kCompressedText);
  if (window != 0) StartPreviewProgress(window, static_cast<int>(info.output_height));

  if (quantized) {
    for (int i = 0; i < info.actual_number_of_colors && i < 256; ++i) {
      const bool grey = info.out_color_components == 1;
      table[i].rgbRed = info.colormap[0][i];
      table[i].rgbGreen = info.colormap[grey ? 0 : 1][i];
      table[i].rgbBlue = info.colormap[grey ? 0 : 2][i];
    }
  }
  ViewerSettingsBlock* block = SettingsBlock();
  // Ink rows pass through a row of libjpeg's own pool (freed with the decompressor).
  JSAMPARRAY inks = decode.inks ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                             info.output_width * 4, 1)
                                : nullptr;
  // Rows are decoded straight into the picture, top row last in memory.
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    if (block != nullptr) block->WorkPosition = y;
    JSAMPROW row = decode.bits + static_cast<std::size_t>(info.output_height - 1 - y) * decode.rowBytes;
    if (inks != nullptr) {
      if (jpeg_read_scanlines(&info, inks, 1) == 1) InksToBgr(inks[0], info.output_width, decode.inverted, row);
    } else {
      jpeg_read_scanlines(&info, &row, 1);
    }
    if (window != 0) StepPreviewProgress(window);
  }
  jpeg_finish_decompress(&info);
}

}  // namespace

void JpegErrorExit(jpeg_common_struct* info) {
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(error->jump, 1);
}

HGLOBAL ReadJPEG1(platform::HWND window, std::string_view path) {
  if (ViewerSettingsBlock* block = SettingsBlock()) block->WorkPosition = 0;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return nullptr;
  JpegDecode decode;
  decode.info.err = &decode.error.manager;
  AttachErrorExit(decode.error, true);
  jpeg_create_decompress(&decode.info);
  Decode(decode, bytes, window);
  jpeg_destroy_decompress(&decode.info);
  if (decode.dib != nullptr) platform::GlobalUnlock(decode.dib);
  return decode.dib;
}

namespace {

void ReadInfo(JpegDecode& decode, const std::string& bytes, bool& done) {
  if (setjmp(decode.error.jump) != 0) return;
  done = StartDecompress(decode, bytes, false);
}

}  // namespace

int ReadJpegInfo(platform::FileHandle file, ViewerImageInfo* info) {
  std::string bytes;
  if (info == nullptr || !ReadAllOf(file, bytes)) return 0;
  JpegDecode decode;
  decode.info.err = &decode.error.manager;
  AttachErrorExit(decode.error, false);
  jpeg_create_decompress(&decode.info);
  bool done = false;
  ReadInfo(decode, bytes, done);
  if (done) {
    const unsigned bits = decode.info.output_components * 8;
    info->ImageWidth = decode.info.output_width;
    info->ImageHeight = decode.info.output_height;
    info->ImageColorCount = bits >= 24 ? 0x1000000u : 1u << bits;
    if (ViewerSettingsBlock* block = SettingsBlock()) {
      block->ImageBitDepth = static_cast<std::uint16_t>(bits);
      block->ImageCompression = 0;
      CopyCompressionText(block->ImageInfo.ImageCompressionText, kCompressedText);
    }
  }
  jpeg_destroy_decompress(&decode.info);
  return done ? 1 : 0;
}

namespace {

struct JpegEncode {
  jpeg_compress_struct info{};
  JpegErrorManager error{};
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  std::vector<JSAMPLE> row;
};

bool Encode(JpegEncode& encode, LockedDib& picture, const ViewerSettingsBlock& settings) {
  jpeg_compress_struct& info = encode.info;
  if (setjmp(encode.error.jump) != 0) return false;
  const DibLayout& layout = picture.Layout();
  jpeg_mem_dest(&info, &encode.output, &encode.outputSize);
  info.image_width = static_cast<JDIMENSION>(layout.width);
  info.image_height = static_cast<JDIMENSION>(layout.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, static_cast<int>(settings.JpegQuality > 100 ? 100 : settings.JpegQuality), TRUE);
  info.optimize_coding = settings.JpegOptimize != 0 ? TRUE : FALSE;
  if (settings.WriteInterlaced != 0) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE>& row = encode.row;
  row.resize(static_cast<std::size_t>(layout.width) * 3);
  const RGBQUAD* table = picture.Colors();
  for (LONG y = 0; y < layout.height; ++y) {
    const BYTE* pixels = picture.PictureRow(y);
    for (LONG x = 0; x < layout.width; ++x) {
      JSAMPLE* out = &row[static_cast<std::size_t>(x) * 3];
      if (layout.bitCount == 24) {
        out[0] = pixels[x * 3 + 2];
        out[1] = pixels[x * 3 + 1];
        out[2] = pixels[x * 3];
      } else {
        const BYTE index = pixels[x];
        const RGBQUAD color = index < layout.colors ? table[index] : RGBQUAD{};
        out[0] = color.rgbRed;
        out[1] = color.rgbGreen;
        out[2] = color.rgbBlue;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

int WriteJpegFile(std::string_view path, HGLOBAL dib) {
  ViewerSettingsBlock* block = SettingsBlock();
  LockedDib picture(dib);
  if (block == nullptr || !picture || !picture.HasRows() ||
      (picture.Layout().bitCount != 8 && picture.Layout().bitCount != 24))
    return 1;
  block->WorkPosition = 0;
  JpegEncode encode;
  encode.info.err = &encode.error.manager;
  AttachErrorExit(encode.error, false);
  jpeg_create_compress(&encode.info);
  const bool encoded = Encode(encode, picture, *block);
  jpeg_destroy_compress(&encode.info);
  bool written = false;
  if (encoded)
    written = WriteStoredFile(path, std::string_view(reinterpret_cast<const char*>(encode.output), encode.outputSize));
  std::free(encode.output);
  return written ? 0 : 1;
}

}  // namespace lanvik32
