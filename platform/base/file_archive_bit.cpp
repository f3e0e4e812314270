#include "platform/base/file_archive_bit.h"

#include "platform/base/file_archive_store.h"
#include "platform/base/last_error.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/xattr.h>

namespace platform {

namespace {

std::atomic<bool> g_forceStore{false};

// Writing the attribute moves the file's change time itself, so the record cannot hold the
// change time it leaves. It holds a bound a little after the write instead; a content change
// shows in the write time and size, and the change time beyond the bound catches a write time
// set back afterwards.
constexpr long kChangeMarginNanoseconds = 50'000'000;
constexpr int kAttributeAttempts = 4;

bool NotAfter(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Matches(const ArchiveRecord& record, const FileStatus& status) {
  return record.size == status.size && record.inode == status.inode && Same(record.write, status.write) &&
         NotAfter(status.change, record.changeBound);
}

ArchiveRecord RecordOf(const FileStatus& status, const timespec& changeBound) {
  ArchiveRecord record;
  record.write = status.write;
  record.changeBound = changeBound;
  record.size = status.size;
  record.inode = status.inode;
  return record;
}

timespec SoonAfterNow(const timespec& notBefore) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  now.tv_nsec += kChangeMarginNanoseconds;
  if (now.tv_nsec >= 1'000'000'000) {
    now.tv_nsec -= 1'000'000'000;
    ++now.tv_sec;
  }
  return NotAfter(now, notBefore) ? notBefore : now;
}

bool ReadAttributeRecord(const std::string& posixPath, ArchiveRecord& record) {
  char text[160];
  const ssize_t length = getxattr(posixPath.c_str(), kArchiveAttributeName, text, sizeof text - 1);
  if (length <= 0) return false;
  text[length] = '\0';
  return ParseArchiveRecord(text, record);
}

bool ClearInAttribute(const std::string& posixPath) {
  for (int attempt = 0; attempt < kAttributeAttempts; ++attempt) {
    FileStatus before;
    FileStatus after;
    if (!QueryFileStatus(posixPath, before)) return false;
    const ArchiveRecord record = RecordOf(before, SoonAfterNow(before.change));
    const std::string text = FormatArchiveRecord(record);
    if (setxattr(posixPath.c_str(), kArchiveAttributeName, text.data(), text.size(), 0) != 0) return false;
    if (QueryFileStatus(posixPath, after) && Matches(record, after)) return true;
  }
  removexattr(posixPath.c_str(), kArchiveAttributeName);
  return false;
}

std::string CanonicalPath(const std::string& posixPath) {
  char resolved[PATH_MAX];
  if (!realpath(posixPath.c_str(), resolved)) return posixPath;
  return resolved;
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
  // The store leaves the file untouched: its change time now is the bound.
  return StoreArchiveRecord(CanonicalPath(posixPath), RecordOf(status, status.change));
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
