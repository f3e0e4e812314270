/*
 * Runs the LHA reader over one fuzz input: count, list, then extract up to four entries into an
 * emptied folder.
 */
#include <vector>

#include "fuzz_scratch.h"
#include "harrowg9/archivers/lha/clha.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  // A program name, so that the search behind a stub runs too.
  const std::string archive = fuzz::WriteArchive("input.exe", data, size);
  CLHA reader;
  // Counts above 64 are cut to 64, which bounds the listing work for each input.
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(std::min(reader.CountEntries(archive), 64)));
  const int listed = reader.ListEntries(archive, entries);
  const std::string target = fuzz::FreshTarget();
  for (int position = 0; position < listed && position < 4; ++position) {
    std::string written;
    reader.ExtractEntry(archive, "", position, true, target, written);
  }
  return 0;
}
