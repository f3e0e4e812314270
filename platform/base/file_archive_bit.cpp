#include "platform/base/file_archive_bit.h"

#include "platform/base/file_archive_store.h"
#include "platform/base/last_error.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <sys/xattr.h>

namespace platform {

namespace {

std::atomic<bool> g_forceStore{false};

// Writing the attribute moves the change time itself, so the record is rewritten until it
// holds the time its own write left; file systems with very fine clocks may never settle.
constexpr int kAttributeAttempts = 4;

bool Matches(const ArchiveRecord& record, const FileStatus& status) {
  return record.size == status.size && record.change.tv_sec == status.change.tv_sec &&
         record.change.tv_nsec == status.change.tv_nsec;
}

ArchiveRecord RecordOf(const FileStatus& status) {
  ArchiveRecord record;
  record.change = status.change;
  record.size = status.size;
  return record;
}

bool ReadAttributeRecord(const std::string& posixPath, ArchiveRecord& record) {
  char text[96];
  const ssize_t length = getxattr(posixPath.c_str(), kArchiveAttributeName, text, sizeof text - 1);
  if (length <= 0) return false;
  text[length] = '\0';
  long long seconds = 0;
  long nanoseconds = 0;
  unsigned long long size = 0;
  if (std::sscanf(text, "1 %lld %ld %llu", &seconds, &nanoseconds, &size) != 3) return false;
  record.change.tv_sec = static_cast<time_t>(seconds);
  record.change.tv_nsec = nanoseconds;
  record.size = size;
  return true;
}

bool WriteAttributeRecord(const std::string& posixPath, const ArchiveRecord& record) {
  char text[96];
  const int length = std::snprintf(text, sizeof text, "1 %lld %ld %llu",
                                   static_cast<long long>(record.change.tv_sec), record.change.tv_nsec,
                                   static_cast<unsigned long long>(record.size));
  return setxattr(posixPath.c_str(), kArchiveAttributeName, text, static_cast<size_t>(length), 0) == 0;
}

std::string CanonicalPath(const std::string& posixPath) {
  char resolved[PATH_MAX];
  if (!realpath(posixPath.c_str(), resolved)) return posixPath;
  return resolved;
}

bool ClearInAttribute(const std::string& posixPath) {
  for (int attempt = 0; attempt < kAttributeAttempts; ++attempt) {
    FileStatus before;
    FileStatus after;
    if (!QueryFileStatus(posixPath, before)) return false;
    if (!WriteAttributeRecord(posixPath, RecordOf(before))) return false;
    if (QueryFileStatus(posixPath, after) && Matches(RecordOf(before), after)) return true;
  }
  removexattr(posixPath.c_str(), kArchiveAttributeName);
  return false;
}

}  // namespace

void ForceArchiveBitStore(bool force) { g_forceStore = force; }

bool IsArchiveBitSet(const std::string& posixPath, const FileStatus& status) {
  if (status.IsFolder()) return false;
  ArchiveRecord record;
  if (!g_forceStore && ReadAttributeRecord(posixPath, record) && Matches(record, status)) return false;
  // Most files have no record at all: spare them the path resolution.
  if (!HasArchiveRecords()) return true;
  return !(LookUpArchiveRecord(CanonicalPath(posixPath), record) && Matches(record, status));
}

bool ClearArchiveBit(const std::string& posixPath) {
  FileStatus status;
  if (!QueryFileStatus(posixPath, status)) return false;
  if (status.IsFolder()) return true;
  if (!g_forceStore && ClearInAttribute(posixPath)) return true;
  if (!QueryFileStatus(posixPath, status)) return false;
  return StoreArchiveRecord(CanonicalPath(posixPath), RecordOf(status));
}

bool SetArchiveBit(const std::string& posixPath) {
  FileStatus status;
  if (!QueryFileStatus(posixPath, status)) return false;
  if (status.IsFolder()) return true;
  if (removexattr(posixPath.c_str(), kArchiveAttributeName) != 0 && errno != ENODATA &&
      errno != ENOTSUP && errno != EACCES && errno != EPERM && errno != EROFS) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  const std::string canonical = CanonicalPath(posixPath);
  ArchiveRecord record;
  if (LookUpArchiveRecord(canonical, record)) return ForgetArchiveRecord(canonical);
  return true;
}

}  // namespace platform
