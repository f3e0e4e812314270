// Feeds arbitrary bytes to the BMP reader as a file. A picture it accepts must be whole: its
// rows are turned, flipped, widened and converted, which all read every pixel.
// The corpus seeds are small files of ppmtobmp (-windows and -os2 at 1, 4, 8 and 24 bits) and
// ImageMagick (convert -type Palette -compress RLE BMP3:).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/depth_conversion.h"
#include "lanvik32/lanvik32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    const char* root = std::getenv("HARROWGLEAM_ROOT");
    return std::string(root != nullptr ? root : "/tmp") + "/bmp_reader_fuzz." + std::to_string(getpid()) + ".bmp";
  }();
  static const bool started = LANVIK32Init(nullptr) != nullptr;
  if (!started) return 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const platform::HGLOBAL picture = lanvik32::ReadBmpFile(path);
  if (picture != nullptr) {
    for (const platform::HGLOBAL made :
         {RotateDIB(picture), FlipHDIB(picture), lanvik32::ExpandDibToTrueColor(picture),
          DIBFromDIB(picture, 0, 8, 1, 1, 0), DIBFromDIB(picture, 0, 24, 0, 0, 0)})
      lanvik32::FreeDib(made);
    lanvik32::FreeDib(picture);
  }
  std::remove(path.c_str());
  return 0;
}
