/*
 * Runs the ARJ reader over one fuzz input saved as an archive file. It counts the entries, lists
 * into at most 64 slots and extracts up to four of them into an emptied folder.
 */
#include <vector>

#include "fuzz_scratch.h"
#include "harrowg9/archivers/arj/carj.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const std::string archive = fuzz::WriteArchive("input.arj", data, size);
  CARJ reader;
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(std::min(reader.CountEntries(archive), 64)));
  platform::FILETIME time{};
  const int listed = reader.ListEntries(archive, entries, time);
  const std::string target = fuzz::FreshTarget();
  for (int position = 0; position < listed && position < 4; ++position) {
    std::string written;
    reader.ExtractEntry(archive, "", position, true, target, written);
  }
  return 0;
}
