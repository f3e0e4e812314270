/*
 * Runs the BinHex reader over one fuzz input and extracts only when listing reports exactly one
 * entry.
 */
#include "fuzz_scratch.h"
#include "harrowg9/archivers/binhex/chqx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const std::string archive = fuzz::WriteArchive("input.hqx", data, size);
  ArchiveEntry entry;
  CHQX reader;
  if (reader.ListEntry(archive, entry) == 1) {
    std::string written;
    reader.ExtractEntry(archive, fuzz::FreshTarget(), written);
  }
  return 0;
}
