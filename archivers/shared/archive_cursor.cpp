/*
 * Remembers for the whole process where walks through archives stopped, in one mutex-guarded list
 * with the newest record in front. Both keeping functions go through Keep, which stamps the record
 * with the file's current identity; finding and taking stat the file again and compare, so a
 * rewritten file yields nothing. A cursor is copied out and stays for later calls, while a walk
 * state is moved out and its record removed.
 */
#include "archivers/shared/archive_cursor.h"

#include <sys/stat.h>

#include <deque>
#include <mutex>

#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kRemembered = 8;

// Size and modification time tell a file rewritten in place, device and inode one replaced under
// the same path.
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
  std::unique_ptr<ArchiveWalkState> state;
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

std::deque<KeptCursor>& Cursors() {
  static std::deque<KeptCursor> cursors;
  return cursors;
}

// Keeps at most one record per format and path: the older one goes out before the new one goes in
// front. When the file cannot be examined, nothing is stored and an older record stays.
void Keep(std::string_view format, const std::string& archivePath, ArchiveCursor cursor,
          std::unique_ptr<ArchiveWalkState> state) {
  const std::string posixPath = platform::ToPosixPath(archivePath);
  const std::optional<FileIdentity> identity = Identify(posixPath);
  if (!identity) return;
  // What goes out is let go after the lock: a walk's state may close files.
  std::deque<KeptCursor> gone;
  // Declared after `gone` and so destroyed before it: the mutex is already free when the discarded
  // states run their destructors.
  const std::lock_guard lock(CursorsMutex());
  std::deque<KeptCursor>& cursors = Cursors();
  for (auto kept = cursors.begin(); kept != cursors.end();) {
    if (kept->format == format && kept->posixPath == posixPath) {
      gone.push_back(std::move(*kept));
      kept = cursors.erase(kept);
    } else {
      ++kept;
    }
  }
  cursors.push_front(KeptCursor{std::string(format), posixPath, *identity, cursor, std::move(state)});
  // Finding a cursor does not move its record, so a ninth record pushes out the one that was kept
  // longest ago.
  if (cursors.size() > kRemembered) {
    gone.push_back(std::move(cursors.back()));
    cursors.pop_back();
  }
}

}  // namespace

std::optional<ArchiveCursor> FindArchiveCursor(std::string_view format, const std::string& archivePath) {
  const std::string posixPath = platform::ToPosixPath(archivePath);
  const std::optional<FileIdentity> identity = Identify(posixPath);
  if (!identity) return std::nullopt;
  const std::lock_guard lock(CursorsMutex());
  for (const KeptCursor& kept : Cursors())
    if (kept.format == format && kept.posixPath == posixPath && kept.identity == *identity) return kept.cursor;
  return std::nullopt;
}

void KeepArchiveCursor(std::string_view format, const std::string& archivePath, const ArchiveCursor& cursor) {
  Keep(format, archivePath, cursor, nullptr);
}

std::unique_ptr<ArchiveWalkState> TakeArchiveWalkState(std::string_view format, const std::string& archivePath) {
  const std::string posixPath = platform::ToPosixPath(archivePath);
  const std::optional<FileIdentity> identity = Identify(posixPath);
  std::unique_ptr<ArchiveWalkState> state;
  bool unchanged = false;
  {
    const std::lock_guard lock(CursorsMutex());
    std::deque<KeptCursor>& cursors = Cursors();
    for (auto kept = cursors.begin(); kept != cursors.end(); ++kept) {
      if (kept->format != format || kept->posixPath != posixPath) continue;
      unchanged = identity && kept->identity == *identity;
      state = std::move(kept->state);
      // The whole record goes, so a plain cursor kept under the same format and path, whose state
      // is null, is dropped as well.
      cursors.erase(kept);
      break;
    }
  }
  // The state of a changed file is of no use any more: it goes here, after the lock.
  if (!unchanged) state.reset();
  return state;
}

void KeepArchiveWalkState(std::string_view format, const std::string& archivePath,
                          std::unique_ptr<ArchiveWalkState> state) {
  Keep(format, archivePath, ArchiveCursor{}, std::move(state));
}

// With a cursor at member 2, asking for 5 returns 3, while asking for 2 or less returns 0 and
// leaves the stream alone. A record made for a walk state has position -1 and offset 0, so it
// leads to the start as well.
int ResumeArchiveWalk(std::string_view format, const std::string& archivePath, std::istream& in, int position) {
  const std::optional<ArchiveCursor> cursor = FindArchiveCursor(format, archivePath);
  if (!cursor || cursor->position >= position) return 0;
  in.seekg(static_cast<std::streamoff>(cursor->nextOffset));
  return cursor->position + 1;
}

}  // namespace harrowg9
