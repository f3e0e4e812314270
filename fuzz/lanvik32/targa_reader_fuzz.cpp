// Feeds arbitrary bytes to the Targa reader and its header reader as a file.
// The corpus seeds are small files of pamtotga (colour-mapped, grey and true colour, plain and
// run-length) and ImageMagick (32 bits, top-left origin).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "fuzz/lanvik32/picture_readers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".tga");
  if (!input) return 0;
  input.ReadInfo(ReadTargaInfo);
  UseWholePicture(GetTGA(0, input.Path()));
  return 0;
}
