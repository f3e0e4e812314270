// Lists an archive through the table of foreign formats and extracts every member in order into
// a target folder, as a restore of the whole archive does. Exit status 1 when a member fails.
#include <cstdio>
#include <string>
#include <vector>

#include "archivers/foreign_reader.h"

int main(int argc, char** argv) {
  using namespace harrowg9;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE TARGET\n", argv[0]);
    return 2;
  }
  const std::string archive = argv[1], target = argv[2];
  const ForeignFormat* format = ProbeForeignFormat(archive);
  if (format == nullptr) return 2;
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(format->count(archive)));
  ArchiveListing listing;
  entries.resize(static_cast<std::size_t>(format->list(archive, entries, listing)));
  int failed = 0;
  for (int position = 0; position < static_cast<int>(entries.size()); ++position) {
    std::string written;
    if (!format->extract(ForeignMember{archive, target, position, entries, true}, written)) ++failed;
  }
  std::printf("%zu members, %d failed\n", entries.size(), failed);
  return failed == 0 ? 0 : 1;
}
