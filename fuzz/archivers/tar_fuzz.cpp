#include <vector>

#include "fuzz_scratch.h"
#include "harrowg9/archivers/tar/tar_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const std::string archive = fuzz::WriteArchive("input.tar", data, size);
  const int count = CountTarEntries(archive);
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(std::min(count, 64)));
  const int listed = ListTarEntries(archive, entries);
  const std::string target = fuzz::FreshTarget();
  for (int position = 0; position < listed && position < 4; ++position) {
    std::string name, written;
    ExtractTarEntry(archive, name, position, true, target, written);
  }
  return 0;
}
