// The Photo CD module: one resolution level of a Photo CD image pack through MagickCore's coder.
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "lanvik32/image/photo_cd_module.h"

namespace {

// An image pack holds Base/16, Base/4 and Base in its first 788,480 bytes; 4Base and 16Base follow
// only in larger files, and 64Base lives in files of its own. The coder spends seconds searching
// for a level that is not there, so such levels are refused before it is asked.
constexpr std::uintmax_t kBasePackBytes = 788480;

bool PackHoldsLevel(const char* path, int level) {
  if (level <= 3) return true;
  if (level == 6) return false;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return !error && size > kBasePackBytes;
}

void StartMagickOnce() {
  static std::once_flag started;
  std::call_once(started, [] { MagickCoreGenesis(nullptr, MagickFalse); });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int LanvikPhotoCdPicture(const char* path, int level,
                                                                         const lanvik32::VideoFrameSink* sink) {
  if (path == nullptr || sink == nullptr || level < 1 || level > 6 || !PackHoldsLevel(path, level)) return 0;
  StartMagickOnce();
  ExceptionInfo* exception = AcquireExceptionInfo();
  ImageInfo* info = AcquireImageInfo();
  // The coder picks the resolution from the scene asked for.
  std::snprintf(info->filename, sizeof info->filename, "PCD:%s", path);
  info->scene = static_cast<size_t>(level);
  info->number_scenes = 1;
  Image* image = ReadImage(info, exception);
  int decoded = 0;
  // The coder gives Photo YCC; rows go out as sRGB.
  if (image != nullptr && exception->severity < ErrorException &&
      TransformImageColorspace(image, sRGBColorspace) == MagickTrue) {
    const int width = static_cast<int>(image->columns);
    const int height = static_cast<int>(image->rows);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    if (width > 0 && height > 0 && sink->begin(sink->context, width, height)) {
      decoded = 1;
      for (int y = 0; y < height && decoded; ++y) {
        decoded = ExportImagePixels(image, 0, y, image->columns, 1, "BGR", CharPixel, row.data(), exception) ==
                  MagickTrue;
        if (decoded) std::memcpy(sink->row(sink->context, y), row.data(), row.size());
      }
    }
  }
  // The coder returns a list that holds the level asked for more than once: all of it is freed.
  if (image != nullptr) DestroyImageList(image);
  DestroyImageInfo(info);
  DestroyExceptionInfo(exception);
  return decoded;
}
