// Lists an archive through the listing dispatch, as a run's catalog lists its archive (entries
// held compactly, not as 2,150-byte stored records), and prints its entry count. Exit status 1
// when no listing was built.
#include <cstdio>
#include <string>

#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/listing/listing_block.h"
#include "platform/base/path_map.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
    return 2;
  }
  ArchiveListing listing;
  const int built = harrowg9::OpenArchiveListing(platform::ToWindowsPath(argv[1]), listing, 0, true, nullptr, 0, false,
                                                 nullptr, false, harrowg9::ListedEntryForm::kCompact);
  std::printf("%d entries\n", listing.entryCount);
  delete listing.entryBlock;
  return built == 1 ? 0 : 1;
}
