/*
 * Remembers where walks through recently read archives stopped, so that a later one can start
 * there instead of at the first member. KeepArchiveCursor stores a cursor and ResumeArchiveWalk
 * uses it through FindArchiveCursor, provided the file has not changed since. The list is shared
 * by the whole process under one mutex.
 */
#include "harrowg9/archivers/shared/archive_cursor.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

// Beyond this the entry stored longest ago is dropped; finding a cursor does not renew it.
constexpr std::size_t kRemembered = 8;

// A difference in any field makes a kept cursor unusable, as its offset may no longer fit the
// file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct KeptCursor {
  std::string format;
  std::string posixPath;
  FileIdentity identity;
  ArchiveCursor cursor;
};

std::optional<FileIdentity> Identify(const std::string& posixPath) {
  struct stat status{};
  if (posixPath.empty() || ::stat(posixPath.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::mutex& CursorsMutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers must hold CursorsMutex for as long as they use the reference.
std::deque<KeptCursor>& Cursors() {
  static std::deque<KeptCursor> cursors;
  return cursors;
}

}  // namespace

std::optional<ArchiveCursor> FindArchiveCursor(std::string_view format, const std::string& archivePath) {
  const std::string posixPath = platform::ToPosixPath(archivePath);
  // Asked before locking, so a slow file system does not hold up other threads.
  const std::optional<FileIdentity> identity = Identify(posixPath);
  if (!identity) return std::nullopt;
  const std::lock_guard lock(CursorsMutex());
  for (const KeptCursor& kept : Cursors())
    if (kept.format == format && kept.posixPath == posixPath && kept.identity == *identity) return kept.cursor;
  return std::nullopt;
}

void KeepArchiveCursor(std::string_view format, const std::string& archivePath, const ArchiveCursor& cursor) {
  const std::string posixPath = platform::ToPosixPath(archivePath);
  const std::optional<FileIdentity> identity = Identify(posixPath);
  if (!identity) return;
  const std::lock_guard lock(CursorsMutex());
  std::deque<KeptCursor>& cursors = Cursors();
  // Drops the older cursor whatever its identity, leaving one for each format and path.
  std::erase_if(cursors, [&](const KeptCursor& kept) { return kept.format == format && kept.posixPath == posixPath; });
  cursors.push_front(KeptCursor{std::string(format), posixPath, *identity, cursor});
  if (cursors.size() > kRemembered) cursors.pop_back();
}

// Returns the position of the member the stream now stands at. With a cursor at 4, asking for 7
// seeks and returns 5; asking for 4 returns 0 and leaves the stream alone, since that member is
// already behind the cursor.
int ResumeArchiveWalk(std::string_view format, const std::string& archivePath, std::istream& in, int position) {
  const std::optional<ArchiveCursor> cursor = FindArchiveCursor(format, archivePath);
  if (!cursor || cursor->position >= position) return 0;
  in.seekg(static_cast<std::streamoff>(cursor->nextOffset));
  return cursor->position + 1;
}

}  // namespace harrowg9
