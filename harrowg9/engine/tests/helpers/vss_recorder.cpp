// An open-file copy library that copies nothing: it writes the lists it is given, byte for byte
// as far as their layout reaches, to the files named by HG_VSS_RECORD (".volumes", ".items",
// ".args") and answers 1.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void Save(const std::string& path, const char* bytes, std::size_t size) {
  std::ofstream(path, std::ios::binary).write(bytes, static_cast<std::streamsize>(size));
}

// Past the closing quote of the text that opens at `at`.
const char* SkipQuoted(const char* at) { return std::strchr(at + 1, '"') + 1; }

}  // namespace

extern "C" __attribute__((visibility("default"))) int VSSCopy(const char* volumeList, const char* itemList,
                                                              int logFlag, const char* logPath) {
  const char* record = std::getenv("HG_VSS_RECORD");
  if (record == nullptr) return 0;
  std::size_t groups = 0;
  const char* volumesEnd = volumeList;
  for (; *volumesEnd != '\0'; volumesEnd += std::strlen(volumesEnd) + 1) ++groups;
  const char* items = itemList;
  for (std::size_t group = 0; group < groups; ++group) {
    std::uint32_t count = 0;
    std::memcpy(&count, items, sizeof count);
    items += sizeof count;
    // An item is two quoted texts; the second opens on the closing quote's neighbour.
    for (std::uint32_t i = 0; i < count; ++i) items = SkipQuoted(SkipQuoted(items));
  }
  const std::string base(record);
  Save(base + ".volumes", volumeList, static_cast<std::size_t>(volumesEnd - volumeList) + 1);
  Save(base + ".items", itemList, static_cast<std::size_t>(items - itemList));
  const std::string args = std::to_string(logFlag) + "\n" + logPath + "\n";
  Save(base + ".args", args.data(), args.size());
  return 1;
}
