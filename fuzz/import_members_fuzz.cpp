// Feeds arbitrary bytes to the checks an import makes of a foreign export before it writes
// anything: the input is split at NULs into member names, which are sorted, and into the job
// file's catalog list and backup list, which are paired and checked. Every name the sorting
// keeps must be a bare file name, and every pair must come from both lists.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "harrowg9/taskimport/import_members.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    parts.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  const harrowg9::ImportMembers members = harrowg9::SortImportMembers(parts);
  for (const std::string* kept : {&members.script, &members.job})
    if (!kept->empty() && !harrowg9::IsBareFileName(*kept)) std::abort();
  for (const auto* list : {&members.catalogs, &members.backups})
    for (const std::string& name : *list)
      if (!harrowg9::IsBareFileName(name)) std::abort();

  const std::string catalogs = parts.size() > 0 ? parts[0] : std::string();
  const std::string backups = parts.size() > 1 ? parts[1] : std::string();
  if (const auto pairs = harrowg9::PairBackupLists(catalogs, backups)) {
    for (const harrowg9::BackupEntry& entry : *pairs) {
      if (entry.catalog.find('|') != std::string::npos || entry.path.find('|') != std::string::npos) std::abort();
      harrowg9::IsAbsoluteWindowsPath(entry.path);
      harrowg9::IsInsideAnyFolder(entry.path, {"C:\\Program", "\\\\server\\share\\Sets\\"});
    }
  }
  return 0;
}
