// Feeds arbitrary bytes to the ZIP reader as an archive held in memory: the central directory,
// the entry record of every member, and each member's data with and without a code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/archive_entry.h"
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/entry_info.h"
#include "zipengine/member_data.h"
#include "zipengine/member_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zipengine::MemorySource source(std::vector<std::uint8_t>(data, data + size));
  zipengine::CentralDirectory directory;
  if (zipengine::ReadCentralDirectory(source, directory) != 0) return 0;
  const std::string code = "fuzz";
  for (std::size_t i = 0; i < directory.members.size() && i < 64; ++i) {
    const zipengine::ZipMember& member = directory.members[i];
    ArchiveEntry entry;
    zipengine::FillArchiveEntry(member, i, entry);
    std::string relative;
    zipengine::MemberRelativePath(member.Name(), relative);
    std::uint64_t total = 0;
    auto sink = [&](const std::uint8_t*, std::size_t n) -> int {
      total += n;
      return 0;
    };
    zipengine::ReadMemberData(source, member, nullptr, sink);
    zipengine::ReadMemberData(source, member, &code, sink);
  }
  return 0;
}
