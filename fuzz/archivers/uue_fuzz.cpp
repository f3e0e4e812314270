/*
 * Runs the uuencode functions over one fuzz input. They share no reader object, so each call gets
 * the archive path again; at most 64 entries are listed and four extracted.
 */
#include <vector>

#include "fuzz_scratch.h"
#include "harrowg9/archivers/mail/uue_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const std::string archive = fuzz::WriteArchive("input.uue", data, size);
  const int count = CountUueEntries(archive);
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(std::min(count, 64)));
  const int listed = ListUueEntries(archive, entries);
  const std::string target = fuzz::FreshTarget();
  for (int position = 0; position < listed && position < 4; ++position) {
    std::string written;
    ExtractUueEntry(archive, target, position, written);
  }
  return 0;
}
