// Decodes (or writes) one picture file through the viewer library, for the benchmark scripts:
//   hg_image_decode jpeg|png|tiff FILE      decode to a packed DIB
//   hg_image_decode tiffwrite FILE OUT      decode FILE (any TIFF), then write OUT with LZW
// Prints the seconds of the timed step alone.
#include <chrono>
#include <cstdio>
#include <string>

#include "lanvik32/image/jpeg_file.h"
#include "lanvik32/image/png_file.h"
#include "lanvik32/image/tiff_file.h"
#include "lanvik32/lanvik32.h"

int main(int argc, char** argv) {
  if (argc < 3 || LANVIK32Init(nullptr) == nullptr) return 2;
  const std::string mode = argv[1];
  using Clock = std::chrono::steady_clock;
  platform::HGLOBAL picture = nullptr;
  Clock::time_point start = Clock::now();
  if (mode == "jpeg") picture = lanvik32::ReadJPEG1(0, argv[2]);
  else if (mode == "png") picture = lanvik32::ReadPNG(0, argv[2]);
  else if (mode == "tiff") picture = lanvik32::TIFToDIB(0, argv[2]);
  else if (mode == "tiffwrite" && argc > 3) {
    picture = lanvik32::TIFToDIB(0, argv[2]);
    // The writer takes red, green, blue pixels, as its callers hand it.
    platform::HGLOBAL swapped = lanvik32::SwapRedBlueDib(picture);
    LANVIK32Init(nullptr)->TiffCompress = 1;
    start = Clock::now();
    const int written = lanvik32::WriteTiffFile(argv[3], swapped);
    lanvik32::FreeDib(swapped);
    if (written != 1) picture = nullptr;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (picture == nullptr) return 1;
  lanvik32::FreeDib(picture);
  std::printf("%.6f\n", seconds);
  return 0;
}
