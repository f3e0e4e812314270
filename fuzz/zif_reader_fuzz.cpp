// Feeds arbitrary bytes to the catalog readers as a ".zif" file. The corpus (fuzz/corpus/
// zif_reader_fuzz) holds a packed and an unpacked version 3 catalog and a version 2 one of two
// entries each, written byte by byte after records/zif_layout.h (the packed block by zipfile).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/path_map.h"

namespace {

const std::string& CatalogPath() {
  static const std::string path = [] {
    const char* root = std::getenv("HARROWGLEAM_ROOT");
    return platform::ToWindowsPath(std::string(root != nullptr ? root : "/tmp") + "/fuzz-" +
                                   std::to_string(::getpid()) + ".zif");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = CatalogPath();
  std::ofstream(platform::ToPosixPath(path), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  if (ArchiveListing* listing = harrowg9::LoadZifListing(path, false, true)) DeleteArchiveListing(listing);
  auto* unpacked = new ArchiveListing;
  harrowg9::ReadZif(path, *unpacked, false, true, true);
  DeleteArchiveListing(unpacked);
  auto* entries = new ArchiveListing;
  harrowg9::ReadZifEntries(path, *entries);
  DeleteArchiveListing(entries);
  harrowg9::ZifStoredBlock block;
  harrowg9::ZifRunCounters counters;
  harrowg9::ReadZifHeader(path, harrowg9::ZifBlock::kTextD, &block, &counters);
  harrowg9::ReadZifAttachedText(path);
  return 0;
}
