/*
 * Keeps archive records in an append-only text log per user, mirrored in memory by one store
 * object for the process. Look-ups first read the lines added to the log since the last read, then
 * answer from the map. Changes do the same under a file lock, then append a line, or rewrite the
 * log once it is mostly outdated lines. A mutex orders the threads of this process, the file lock
 * the writers of different processes.
 */
#include "platform/base/file_archive_store.h"

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A line is the record, a blank and the path; "- <path>" forgets the path.
// Later lines win. The path is last, with '\' and line feeds escaped.
constexpr const char* kStoreName = "/archive-bits";
constexpr const char* kLockName = "/archive-bits.lock";
constexpr std::size_t kCompactAbove = 4096;

// A raw line feed would end the record early. Doubling the backslash keeps a path that really
// contains a backslash followed by 'n' from being read back as a line feed.
std::string Escape(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Undoes Escape in one pass from the left, so a doubled backslash is consumed as a pair before the
// character after it is looked at. A lone backslash at the end is kept.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FormatLine(const std::string& path, const ArchiveRecord* record) {
  if (!record) return "- " + Escape(path) + "\n";
  return FormatArchiveRecord(*record) + " " + Escape(path) + "\n";
}

// The store as read so far, advanced by reading what other processes appended since.
class ArchiveStore {
 public:
  bool HasRecords() {
    std::lock_guard guard(mutex_);
    CatchUp();
    return !records_.empty();
  }

  bool LookUp(const std::string& path, ArchiveRecord& record) {
    std::lock_guard guard(mutex_);
    CatchUp();
    const auto found = records_.find(path);
    if (found == records_.end()) return false;
    record = found->second;
    return true;
  }

  // A null record forgets the path. The result tells whether the change reached the disk.
  bool Change(const std::string& path, const ArchiveRecord* record) {
    std::lock_guard guard(mutex_);
    const std::string folder = UserDataDir();
    if (!EnsureFolder(folder, 0700)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
    // The lock sits on a file of its own because compaction replaces the store file, and a lock
    // held on the replaced file would no longer keep out writers that open the new one.
    const int lock = open((folder + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    flock(lock, LOCK_EX);
    // Reading under the lock brings in lines other processes added; compaction writes only what
    // the map holds and would otherwise drop them.
    CatchUp();
    bool done;
    // Both limits must be passed: 5000 lines with 2000 live records are compacted, but with 3000
    // they are not, since 5000 is not above 6000.
    if (lines_ > kCompactAbove && lines_ > 2 * records_.size()) {
      if (record) records_[path] = *record;
      else records_.erase(path);
      done = Compact();
    } else {
      done = Append(FormatLine(path, record));
      // Append leaves the map alone; the new line enters it by being read back like any other.
      CatchUp();
    }
    flock(lock, LOCK_UN);
    close(lock);
    return done;
  }

 private:
  static std::string StorePath() { return UserDataDir() + kStoreName; }

  // Reads lines appended since the last read; starts over when the store was replaced.
  void CatchUp() {
    const std::string path = StorePath();
    struct stat info{};
    // One look serves both questions: whether the store changed and what it is now.
    const bool present = stat(path.c_str(), &info) == 0;
    // A different path, a missing file, another inode or a size below the read position means the
    // position no longer fits, so the map is rebuilt from the start.
    if (path != path_ || !present || info.st_ino != inode_ || static_cast<std::size_t>(info.st_size) < offset_) {
      records_.clear();
      lines_ = 0;
      offset_ = 0;
      path_ = path;
      inode_ = 0;
      if (!present) return;
      inode_ = info.st_ino;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return;
    std::fseek(file, static_cast<long>(offset_), SEEK_SET);
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      // Only a finished line moves the position: at 100, a line of 40 characters plus its line
      // feed gives 141. A tail without a line feed is left to be read again next time.
      offset_ += line.size() + 1;
      ++lines_;
      Apply(line);
      line.clear();
    }
    std::fclose(file);
  }

  void Apply(const std::string& line) {
    if (line.starts_with("- ")) {
      records_.erase(Unescape(std::string_view(line).substr(2)));
      return;
    }
    ArchiveRecord record;
    int consumed = 0;
    // A line that does not parse is skipped, though it still counts towards compaction.
    if (!ParseArchiveRecord(line.c_str(), record, &consumed) || consumed == 0) return;
    records_[Unescape(std::string_view(line).substr(consumed))] = record;
  }

  bool Append(const std::string& text) {
    const int fd = open(StorePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!written) SetLastErrorFromErrno(errno);
    close(fd);
    return written;
  }

  // Rewrites the live records under a temporary name and puts it in place. The caller holds the
  // store's lock, so one name serves every writer.
  bool Compact() {
    AtomicFile::Options options;
    // Skipping the leading slash gives "archive-bits.new".
    options.temporaryPrefix = std::string(kStoreName + 1) + ".new";
    options.fixedTemporaryName = true;
    options.newFileMode = 0600;
    AtomicFile file(StorePath(), options);
    bool written = file.Open();
    for (auto it = records_.begin(); written && it != records_.end(); ++it)
      written = file.Write(FormatLine(it->first, &it->second));
    written = written && file.Commit();
    // Forgetting the path makes the next CatchUp start over, as inode and position describe the
    // replaced file. After a failure this also discards the change already made in the map but not
    // stored.
    path_.clear();
    if (!written) return false;
    CatchUp();
    return true;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, ArchiveRecord> records_;
  std::string path_;
  ino_t inode_ = 0;
  std::size_t offset_ = 0;
  std::size_t lines_ = 0;
};

ArchiveStore& Store() {
  static ArchiveStore store;
  return store;
}

}  // namespace

// Six numbers of at most 20 characters and five blanks need 125, so the buffer holds any record.
std::string FormatArchiveRecord(const ArchiveRecord& record) {
  char text[160];
  std::snprintf(text, sizeof text, "%lld %ld %lld %ld %llu %llu", static_cast<long long>(record.write.tv_sec),
                record.write.tv_nsec, static_cast<long long>(record.changeBound.tv_sec),
                record.changeBound.tv_nsec, static_cast<unsigned long long>(record.size),
                static_cast<unsigned long long>(record.inode));
  return text;
}

bool ParseArchiveRecord(const char* text, ArchiveRecord& record, int* consumed) {
  long long writeSeconds = 0, boundSeconds = 0;
  long writeNanoseconds = 0, boundNanoseconds = 0;
  unsigned long long size = 0, inode = 0;
  int used = 0;
  // %n is not counted in the result, so six means every number was read. The blank before it skips
  // the separator, leaving the count at the first character of the path. On failure the caller's
  // record stays untouched.
  if (std::sscanf(text, "%lld %ld %lld %ld %llu %llu %n", &writeSeconds, &writeNanoseconds, &boundSeconds,
                  &boundNanoseconds, &size, &inode, &used) < 6)
    return false;
  record.write = timespec{static_cast<time_t>(writeSeconds), writeNanoseconds};
  record.changeBound = timespec{static_cast<time_t>(boundSeconds), boundNanoseconds};
  record.size = size;
  record.inode = inode;
  if (consumed) *consumed = used;
  return true;
}

bool HasArchiveRecords() { return Store().HasRecords(); }

bool LookUpArchiveRecord(const std::string& canonicalPath, ArchiveRecord& record) {
  return Store().LookUp(canonicalPath, record);
}

bool StoreArchiveRecord(const std::string& canonicalPath, const ArchiveRecord& record) {
  return Store().Change(canonicalPath, &record);
}

bool ForgetArchiveRecord(const std::string& canonicalPath) {
  return Store().Change(canonicalPath, nullptr);
}

}  // namespace platform
