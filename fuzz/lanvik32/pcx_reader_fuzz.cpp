// Feeds arbitrary bytes to the PCX reader, its header reader and its recogniser as a file.
// The corpus seeds are small files of ppmtopcx (1 bit, four 1-bit planes, 4 bits packed, 8 bits,
// 24 bits in 3 planes).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "fuzz/lanvik32/picture_readers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".pcx");
  if (!input) return 0;
  input.ReadInfo(ReadPcxInfo);
  input.ReadInfo([](platform::FileHandle file, ViewerImageInfo*) { return IsPcxFile(file); });
  UseWholePicture(PCXToDIB(0, input.Path()));
  return 0;
}
