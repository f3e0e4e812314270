/*
 * Runs the mail reader over one fuzz input saved as a file. One reader counts the parts, lists
 * them into at most 64 slots and extracts up to four.
 */
#include <vector>

#include "fuzz_scratch.h"
#include "harrowg9/archivers/mail/cmme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const std::string archive = fuzz::WriteArchive("input.mme", data, size);
  CMME reader;
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(std::min(reader.CountParts(archive), 64)));
  const int listed = reader.ListParts(archive, entries);
  const std::string target = fuzz::FreshTarget();
  for (int position = 0; position < listed && position < 4; ++position) {
    std::string written;
    reader.ExtractPart(archive, position, target, written);
  }
  return 0;
}
