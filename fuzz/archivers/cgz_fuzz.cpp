/*
 * Runs the gzip reader over one fuzz input, listing and extracting with separate readers, so
 * neither relies on the other's state.
 */
#include "fuzz_scratch.h"
#include "harrowg9/archivers/gzip/cgz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const std::string archive = fuzz::WriteArchive("input.gz", data, size);
  ArchiveEntry entry;
  CGZ().ListEntry(archive, entry);
  std::string name, written;
  CGZ().ExtractEntry(archive, name, fuzz::FreshTarget(), written);
  return 0;
}
