#pragma once
// The per-user record of cleared archive bits, for files whose file system keeps no extended
// attributes (FAT media, some network mounts). Kept under UserDataDir() as an append-only list,
// shared by the user's processes, compacted when it holds mostly outdated lines.
#include "platform/base/win_types.h"

#include <ctime>
#include <string>

namespace platform {

// What a file looked like when its archive bit was cleared.
struct ArchiveRecord {
  timespec change{};
  ULONGLONG size = 0;
};

// Records are keyed by the file's canonical POSIX path.
bool HasArchiveRecords();
bool LookUpArchiveRecord(const std::string& canonicalPath, ArchiveRecord& record);
bool StoreArchiveRecord(const std::string& canonicalPath, const ArchiveRecord& record);
bool ForgetArchiveRecord(const std::string& canonicalPath);

}  // namespace platform
