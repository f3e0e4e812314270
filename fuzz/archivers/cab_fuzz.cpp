#include "format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is read both as a cabinet and as a Windows-compressed file.
  harrowg9::fuzz::FuzzFormat(harrowg9::kArchiveTypeCabinet, "input.cab", data, size);
  return harrowg9::fuzz::FuzzFormat(harrowg9::kArchiveTypeWindowsCompressed, "input.ex_", data, size);
}
