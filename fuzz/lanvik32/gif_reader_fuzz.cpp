// Feeds arbitrary bytes to the GIF decoder, its header reader and the animation test as a file;
// a picture it accepts is written again and read back.
// The corpus seeds are small files of pamtogif (2 to 256 colours, interlaced, transparent, without
// clear codes) and ImageMagick (GIF87a).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "fuzz/lanvik32/picture_readers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".gif");
  if (!input) return 0;
  input.ReadInfo(ReadGifInfo);
  IsAniGIF(input.Path());
  const platform::HGLOBAL picture = GIFToDIB(0, input.Path());
  if (picture != nullptr) {
    const std::string written = std::string(input.Path()) + ".out.gif";
    if (WriteGifFile(written.c_str(), picture)) lanvik32::FreeDib(GIFToDIB(0, written.c_str()));
    std::remove(written.c_str());
  }
  UseWholePicture(picture);
  return 0;
}
