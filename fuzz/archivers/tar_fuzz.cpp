/*
 * Passes each fuzz input to FuzzFormat as a tar archive.
 */
#include "format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return harrowg9::fuzz::FuzzFormat(harrowg9::kArchiveTypeTar, "input.tar", data, size);
}
