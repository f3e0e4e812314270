#include "fuzz_scratch.h"
#include "harrowg9/archivers/cab/cab_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  // The input is read both as a cabinet and as a Windows-compressed file.
  const std::string archive = fuzz::WriteArchive("input.cab", data, size);
  ArchiveListing listing;
  const std::unique_ptr<ListingBlock> block = ListCabEntries(archive, listing);
  const std::string target = fuzz::FreshTarget();
  std::string written;
  for (int position = 0; block && position < listing.entryCount && position < 4; ++position)
    ExtractCabEntry(archive, target, position, true, 0, "", {}, 0, false, written);
  ExpandLzFile(archive, target, written);
  return 0;
}
