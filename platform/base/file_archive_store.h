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
  timespec write{};
  timespec changeBound{};  // the latest change time that still counts as unchanged
  ULONGLONG size = 0;
  ULONGLONG inode = 0;
};

// The record as text, the same in the extended attribute and in the store:
// "<mtime s> <mtime ns> <ctime bound s> <ctime bound ns> <size> <inode>".
std::string FormatArchiveRecord(const ArchiveRecord& record);
// `consumed` (optional) receives the count of characters read, trailing blanks included.
bool ParseArchiveRecord(const char* text, ArchiveRecord& record, int* consumed = nullptr);

// Records are keyed by the file's canonical POSIX path.
bool HasArchiveRecords();
bool LookUpArchiveRecord(const std::string& canonicalPath, ArchiveRecord& record);
bool StoreArchiveRecord(const std::string& canonicalPath, const ArchiveRecord& record);
bool ForgetArchiveRecord(const std::string& canonicalPath);

}  // namespace platform
