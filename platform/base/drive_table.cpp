/*
 * Maps drive letters and share roots to POSIX folders through a tab-separated text file in the
 * machine's state folder, with one parsed copy cached per process. Readers take the cache's mutex,
 * bring removable media up to date from the kernel's mount table, and parse the file again when it
 * has changed. Changes run through ModifyLocked, which takes the file lock, reads the table
 * afresh, applies the edit and replaces the file whole. The order is mutex first, then file lock,
 * and the functions ending in "Locked" expect the mutex to be held. Drive C is made in code and is
 * not stored.
 */
#include "platform/base/drive_table.h"

#include "platform/base/atomic_file.h"
#include "platform/base/file_change_watch.h"
#include "platform/base/last_error.h"
#include "platform/base/mounted_media.h"
#include "platform/base/state_root.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTableName = "drives";

// Writers hold the table's lock for a read and an atomic write; one who waits longer than this
// for it says so, and one who waits longer than kTableLockWait gives the change up.
constexpr auto kTableLockPatience = std::chrono::seconds(1);
constexpr auto kTableLockWait = std::chrono::seconds(10);

// These words are what the file stores. After a rename, ParseEntry would meet the old word as an
// unknown type and drop the lines that carry it.
const struct {
  UINT type;
  const char* name;
} kTypeNames[] = {{DRIVE_REMOVABLE, "removable"}, {DRIVE_FIXED, "fixed"}, {DRIVE_REMOTE, "remote"},
                  {DRIVE_CDROM, "cdrom"},         {DRIVE_RAMDISK, "ramdisk"}};

const char* TypeName(UINT type) {
  for (const auto& known : kTypeNames)
    if (known.type == type) return known.name;
  return "unknown";
}

UINT TypeFromName(std::string_view name) {
  for (const auto& known : kTypeNames)
    if (name == known.name) return known.type;
  return DRIVE_UNKNOWN;
}

// Values may hold any byte; only the field and line separators (and '%') are escaped.
std::string Escape(std::string_view value) {
  // '%' is escaped along with the separators so that Unescape can reverse the result without
  // doubt: a tab becomes "%09", and "50%" becomes "50%25".
  std::string out;
  for (const char c : value) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char code[4];
      // Three characters and the NUL fill `code` exactly. The cast keeps a negative char from
      // being widened to more than two hex digits.
      std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A '%' without two hex digits after it stands for itself, so a hand-written "50%" reads as
    // "50%". "%09" passes with i = 0, since 0 + 2 < 3.
    if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
        HexDigit(value[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

// A letter of 0 stays 0, which DeclareVirtualDrive relies on as the sign that the caller chose
// none. The cast is needed because toupper is undefined for negative values.
char UpperLetter(char letter) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "\\server\share" with either separator and trailing separators; empty when not a share root.
std::string NormalizedShareRoot(std::string_view unc) {
  std::string text(unc);
  std::replace(text.begin(), text.end(), '/', '\\');
  while (text.size() > 2 && text.back() == '\\') text.pop_back();
  // Five characters are the shortest share root, as in "\\a\b".
  if (!text.starts_with("\\\\") || text.size() < 5) return {};
  const std::size_t separator = text.find('\\', 2);
  if (separator == std::string::npos || separator == 2 || separator + 1 >= text.size()) return {};
  // A third component means a path inside a share, not its root: "//srv/pub/" gives "\\srv\pub",
  // but "\\srv\pub\x" gives an empty string.
  if (text.find('\\', separator + 1) != std::string::npos) return {};
  return text;
}

// Writes one table line in the form ParseEntry reads. AssignMediaLetters also compares entries by
// this text, so a new DriveEntry field must be written here and read there, or a change to it is
// neither noticed nor stored.
std::string FormatEntry(const DriveEntry& entry) {
  std::ostringstream line;
  if (entry.letter)
    line << entry.letter << ':';
  else
    line << Escape(entry.share);
  line << "\ttype=" << TypeName(entry.type) << "\troot=" << Escape(entry.root);
  if (entry.letter && !entry.share.empty()) line << "\tshare=" << Escape(entry.share);
  if (!entry.label.empty()) line << "\tlabel=" << Escape(entry.label);
  char serial[12];
  std::snprintf(serial, sizeof serial, "%08X", static_cast<unsigned>(entry.serial));
  line << "\tserial=" << serial << "\tbus=" << entry.bus;
  // The test is for a value being set, not for its size: a drive declared with 0 bytes free keeps
  // "free=0", while an unset value leaves the field out.
  if (entry.freeBytes) line << "\tfree=" << *entry.freeBytes;
  if (entry.isVirtual) line << "\tvirtual=1";
  if (!entry.present) line << "\tabsent=1";
  if (!entry.mediumKey.empty()) line << "\tmedium=" << Escape(entry.mediumKey);
  if (entry.ejectRequests) line << "\tejects=" << entry.ejectRequests;
  if (entry.loadRequests) line << "\tloads=" << entry.loadRequests;
  return line.str();
}

// A line that cannot be read is left out; the rest of the table stays usable.
std::optional<DriveEntry> ParseEntry(std::string_view line) {
  std::vector<std::string_view> fields;
  // The loop runs once even for an empty line, so `fields` has at least one element and fields[0]
  // below is valid.
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t tab = std::min(line.find('\t', start), line.size());
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  DriveEntry entry;
  const std::string_view name = fields[0];
  if (name.size() == 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    entry.letter = UpperLetter(name[0]);
  } else {
    entry.share = NormalizedShareRoot(Unescape(name));
    if (entry.share.empty()) return std::nullopt;
  }
  try {
    for (std::size_t i = 1; i < fields.size(); ++i) {
      const std::size_t equals = fields[i].find('=');
      // Fields without '=' and unknown keys are passed over without losing the line. They are gone
      // after the next store, because FormatEntry writes just what DriveEntry holds.
      if (equals == std::string_view::npos) continue;
      const std::string_view key = fields[i].substr(0, equals);
      // Unescaping comes after the split at tabs, so a tab inside a value cannot break the line
      // into extra fields.
      const std::string value = Unescape(fields[i].substr(equals + 1));
      if (key == "type") entry.type = TypeFromName(value);
      else if (key == "root") entry.root = value;
      else if (key == "share") entry.share = NormalizedShareRoot(value);
      else if (key == "label") entry.label = value;
      else if (key == "serial") entry.serial = static_cast<DWORD>(std::stoul(value, nullptr, 16));
      else if (key == "bus") entry.bus = static_cast<DWORD>(std::stoul(value));
      else if (key == "free") entry.freeBytes = std::stoull(value);
      else if (key == "virtual") entry.isVirtual = value == "1";
      else if (key == "absent") entry.present = value != "1";
      else if (key == "medium") entry.mediumKey = value;
      else if (key == "ejects") entry.ejectRequests = static_cast<unsigned>(std::stoul(value));
      else if (key == "loads") entry.loadRequests = static_cast<unsigned>(std::stoul(value));
    }
  } catch (const std::exception&) {
    // std::stoul and std::stoull throw on text that is no number and on overflow: "bus=x" costs
    // the whole line, not just the field.
    return std::nullopt;
  }
  if (entry.type == DRIVE_UNKNOWN) return std::nullopt;
  return entry;
}

// Made in code so that C exists even when the table is missing, empty or unreadable. ParseTable
// puts it first.
DriveEntry SystemDrive() {
  DriveEntry c;
  c.letter = 'C';
  c.root = "/";
  c.type = DRIVE_FIXED;
  return c;
}

std::vector<DriveEntry> ParseTable(const std::string& text) {
  std::vector<DriveEntry> entries{SystemDrive()};
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::optional<DriveEntry> entry = ParseEntry(line);
    // A stored line for C is ignored, so the file cannot point the system drive elsewhere.
    if (!entry || entry->letter == 'C') continue;
    // The first line for a letter or share wins. A share without a letter is compared with other
    // letterless shares regardless of case, so "\\SRV\Pub" after "\\srv\pub" is dropped.
    const bool duplicate = std::any_of(entries.begin(), entries.end(), [&](const DriveEntry& known) {
      return entry->letter ? known.letter == entry->letter
                           : !known.letter && Lower(known.share) == Lower(entry->share);
    });
    if (!duplicate) entries.push_back(std::move(*entry));
  }
  return entries;
}

// The file is rebuilt from the entries alone: comments and lines that ParseTable skipped do not
// survive a store.
std::string FormatTable(const std::vector<DriveEntry>& entries) {
  std::string text = "# Drive table: a letter or \\\\server\\share, then key=value fields, tab-separated\n";
  for (const DriveEntry& entry : entries)
    if (entry.letter != 'C') text += FormatEntry(entry) + "\n";
  return text;
}

std::string TablePath() { return MachineStateDir() + "/" + kTableName; }

// The caller holds the table's lock; temporaries of writers that died are cleared first.
bool WriteAtomically(const std::string& path, const std::string& text) {
  AtomicFile::Options options;
  options.temporaryPrefix = kTableName + std::string(".tmp");
  // Others may read the table but not write it, unlike the lock file, which is closed to them
  // altogether.
  options.newFileMode = 0644;
  AtomicFile file(path, options);
  file.RemoveStaleTemporaries();
  return file.Open() && file.Write(text) && file.Commit();
}

// Serializes changes of the table between threads and processes of one state root. The lock
// file is its writer's alone (0600, in the machine's folder, which only the machine's owner
// writes): a lock anyone may open, anyone may hold, and every writer would wait for them. An
// older lock that others could open is replaced. A wait for a holder is bounded and said on
// stderr; a change not locked in time is not stored.
class TableLock {
 public:
  // Each turn opens the file, checks its owner and mode, tries the lock without blocking and rests
  // 20 ms if it is taken. A blocking flock could not give up after kTableLockWait.
  TableLock() {
    EnsureFolder(MachineStateDir());
    const std::string path = TablePath() + ".lock";
    const auto start = std::chrono::steady_clock::now();
    bool said = false;
    for (;;) {
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited >= kTableLockWait) {
        std::fprintf(stderr, "The drive table's lock %s was not free in time; the change is not stored\n", path.c_str());
        error_ = ERROR_TIMEOUT;
        return;
      }
      if (!said && waited >= kTableLockPatience) {
        std::fprintf(stderr, "Waiting for the drive table's lock %s, which another process holds\n", path.c_str());
        said = true;
      }
      // O_NOFOLLOW makes a symbolic link at this name fail the open instead of having its target
      // locked. O_CLOEXEC matters because a flock lasts while any copy of the descriptor is open:
      // a program started meanwhile would otherwise go on holding the lock.
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        error_ = ErrorFromErrno(errno);
        return;
      }
      struct stat held {};
      // The mask 077 covers the group's and others' bits: mode 0600 passes, while 0644 leaves 044
      // and the file is removed and made anew.
      if (::fstat(fd, &held) != 0 || held.st_uid != ::geteuid() || (held.st_mode & 077) != 0) {
        ::close(fd);
        if (::unlink(path.c_str()) != 0) {
          error_ = ERROR_ACCESS_DENIED;
          return;
        }
        // There is no rest on this way round; the time check at the top of the loop still bounds
        // it.
        continue;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // A lock taken on a file replaced meanwhile protects nothing: the one there now counts.
        struct stat current {};
        if (::stat(path.c_str(), &current) == 0 && current.st_dev == held.st_dev && current.st_ino == held.st_ino) {
          fd_ = fd;
          return;
        }
      } else if (errno != EWOULDBLOCK && errno != EINTR) {
        // errno is read before the close, which may overwrite it.
        error_ = ErrorFromErrno(errno);
        ::close(fd);
        return;
      } else {
        ::poll(nullptr, 0, 20);
      }
      ::close(fd);
    }
  }
  // Closing the descriptor releases the lock. The file itself stays, so waiting writers and later
  // ones go on meeting at the same inode.
  ~TableLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Tells why the lock was not taken; it has a meaning when Held() is false.
  DWORD Error() const { return error_; }

 private:
  int fd_ = -1;
  DWORD error_ = ERROR_SUCCESS;
};

// The table as last read, kept while the file stays the same; and a watch on the mount table.
struct TableCache {
  // Guards all the members below. A change keeps it during the wait for the file lock too, so
  // other threads' lookups may stand still for up to kTableLockWait.
  std::mutex mutex;
  std::string path;
  // Setting this to false makes the next LoadIfChangedLocked parse the file whatever its stat
  // says.
  bool loaded = false;
  struct stat seen {};
  // Spares the stat of the table on every path conversion while nobody changes it. Ending a
  // process that holds a kernel watch waits several milliseconds for the kernel to retire it, more
  // than thousands of stat calls take: a process looks by stat alone until it has looked often.
  FileChangeWatch watch;
  unsigned looksWithoutWatch = 0;
  std::vector<DriveEntry> entries;
  // Stays open for the life of the process: the kernel reports mount changes against what this
  // descriptor has seen.
  int mountWatch = -1;
  bool mediaScanned = false;
};

TableCache& Cache() {
  static TableCache cache;
  return cache;
}

// A table replaced by a new file shows in the inode; one edited in place shows in its size or its
// modification time, compared to the nanosecond.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void LoadIfChangedLocked(TableCache& cache) {
  const std::string path = TablePath();
  // The watch needs the folder; writers create it anyway.
  if (cache.path != path) EnsureFolder(MachineStateDir());
  constexpr unsigned kLooksBeforeWatching = 1000;
  bool mayHaveChanged = true;
  if (cache.looksWithoutWatch < kLooksBeforeWatching) {
    ++cache.looksWithoutWatch;
  } else {
    mayHaveChanged = cache.watch.MayHaveChanged(path);
  }
  if (cache.loaded && cache.path == path && !mayHaveChanged) return;
  struct stat now {};
  // The stat comes before the read. If the table is replaced in between, `seen` holds the older
  // file's data, and the next stat differs and leads to another read.
  const bool exists = ::stat(path.c_str(), &now) == 0;
  if (cache.loaded && cache.path == path && SameFile(now, cache.seen)) return;
  std::string text;
  if (exists) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  // A missing table is recorded as zeros, so the file differs from what was seen once it appears,
  // and is loaded.
  if (!exists) now = {};
  cache.entries = ParseTable(text);
  cache.path = path;
  cache.seen = now;
  cache.loaded = true;
}

// Reads the table fresh under the file lock, lets `change` edit it and stores it when changed.
// A table that cannot be stored still serves this process.
bool ModifyLocked(TableCache& cache, const std::function<bool(std::vector<DriveEntry>&)>& change) {
  const TableLock lock;
  // Forces a fresh read under the file lock, so that the edit builds on what other processes have
  // stored and does not undo it.
  cache.loaded = false;
  LoadIfChangedLocked(cache);
  // `change` must return true whenever it altered the entries, because on false they stay in the
  // cache as they are. Callers get false both for a refused edit and for a failed store, and tell
  // the two apart by variables their lambda sets.
  if (!change(cache.entries)) return false;
  // The edit has run even without the lock: RefreshMediaLocked uses its outcome for this process
  // although nothing is stored.
  if (!lock.Held()) SetLastError(lock.Error());
  const bool stored = lock.Held() && WriteAtomically(cache.path, FormatTable(cache.entries));
  struct stat now {};
  // Records the file just written, while the lock still keeps other writers out, so this process
  // does not parse its own change again.
  if (stored && ::stat(cache.path.c_str(), &now) == 0) cache.seen = now;
  // A change that was not stored must not linger in this process's view.
  if (!stored) cache.loaded = false;
  return stored;
}

// The mount table's contents when the mounts changed since the last look (first look included).
std::optional<std::string> MountTableIfChangedLocked(TableCache& cache) {
  if (cache.mountWatch < 0) cache.mountWatch = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (cache.mountWatch < 0) return std::nullopt;
  pollfd watch{cache.mountWatch, POLLPRI, 0};
  // With a timeout of 0 this just asks. For a mountinfo descriptor the kernel raises POLLPRI and
  // POLLERR once the mounts have changed since it was last looked at.
  const bool changed = ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR));
  if (cache.mediaScanned && !changed) return std::nullopt;
  // Reading the file through the watched descriptor re-arms the change notice.
  std::string text;
  char buffer[8192];
  ::lseek(cache.mountWatch, 0, SEEK_SET);
  for (ssize_t got; (got = ::read(cache.mountWatch, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  cache.mediaScanned = true;
  return text;
}

void RefreshMediaLocked(TableCache& cache) {
  // Tests and trial runs see their declared drives only, never the machine's own media.
  if (IsUnderTestRoot()) return;
  const std::optional<std::string> mounts = MountTableIfChangedLocked(cache);
  if (!mounts) return;
  const std::vector<MountedMedium> media = ClassifyMedia(ParseMountInfo(*mounts));
  std::vector<DriveEntry> refreshed;
  const bool stored = ModifyLocked(cache, [&](std::vector<DriveEntry>& entries) {
    const bool changed = AssignMediaLetters(entries, media);
    // Copied here because ModifyLocked marks the cache as not loaded when the store fails, and the
    // next load would lose the new letters.
    refreshed = entries;
    return changed;
  });
  // ModifyLocked also returns false when no medium changed; the copy then equals the cache and
  // putting it back alters nothing. After a failed store it keeps the letters usable in this
  // process until the file changes.
  if (!stored && !refreshed.empty()) {
    cache.entries = std::move(refreshed);
    cache.loaded = true;
  }
}

std::vector<DriveEntry> SnapshotLocked(TableCache& cache) {
  // Media come first, since the refresh may rewrite the table that the next call looks at.
  RefreshMediaLocked(cache);
  LoadIfChangedLocked(cache);
  return cache.entries;
}

// Searches D to Z, 23 letters, and returns 0 when all are taken. A and B are not handed out here,
// though DeclareVirtualDrive accepts them on request.
char FirstFreeLetter(const std::vector<DriveEntry>& entries) {
  for (char letter = 'D'; letter <= 'Z'; ++letter)
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const DriveEntry& entry) { return entry.letter == letter; }))
      return letter;
  return 0;
}

std::optional<DriveEntry> EntryForVirtualDrive(const VirtualDrive& drive) {
  std::error_code error;
  if (drive.type == DRIVE_UNKNOWN || drive.type == DRIVE_NO_ROOT_DIR || drive.type > DRIVE_RAMDISK) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // An optical drive may be declared without a disc in it.
  const bool emptyOptical = drive.type == DRIVE_CDROM && drive.folder.empty();
  if (!emptyOptical && !fs::is_directory(drive.folder, error)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  DriveEntry entry;
  // The canonical path has no links or relative parts, so the stored root means the same folder to
  // processes with another current folder.
  if (!emptyOptical) entry.root = fs::canonical(drive.folder, error).string();
  entry.type = drive.type;
  entry.label = drive.label;
  entry.serial = drive.serial;
  entry.freeBytes = drive.freeBytes;
  entry.bus = drive.bus.value_or(drive.type == DRIVE_REMOVABLE ? BusTypeUsb
                                 : drive.type == DRIVE_REMOTE  ? BusTypeUnknown
                                                               : BusTypeAta);
  // Marks the entry as declared: AssignMediaLetters leaves it alone, and RemoveVirtualEntry
  // removes no other kind.
  entry.isVirtual = true;
  return entry;
}

}  // namespace

// Works in two passes so that known media come before new ones. A stick recorded as E that is
// unplugged keeps E without a root; when it returns, its key matches and E gets its root back.
// Only then do the remaining media receive letters. The result tells ModifyLocked whether there is
// anything to store.
bool AssignMediaLetters(std::vector<DriveEntry>& table, const std::vector<MountedMedium>& media) {
  bool changed = false;
  std::vector<bool> placed(media.size(), false);
  for (DriveEntry& entry : table) {
    if (entry.isVirtual || entry.mediumKey.empty()) continue;
    const auto found = std::find_if(media.begin(), media.end(),
                                    [&](const MountedMedium& medium) { return medium.key == entry.mediumKey; });
    DriveEntry updated = entry;
    if (found != media.end()) {
      placed[found - media.begin()] = true;
      updated.root = found->root;
      updated.type = found->type;
      updated.bus = found->bus;
      updated.label = found->label;
      updated.share = found->share;
      updated.present = true;
    } else {
      updated.root.clear();
      updated.present = false;
    }
    // Comparing the stored text means that a mount change which touches no recorded medium does
    // not rewrite the file.
    if (FormatEntry(updated) != FormatEntry(entry)) {
      entry = std::move(updated);
      changed = true;
    }
  }
  for (std::size_t i = 0; i < media.size(); ++i) {
    if (placed[i]) continue;
    char letter = FirstFreeLetter(table);
    if (!letter) {
      // All letters taken: the absent medium recorded first gives its letter up.
      const auto away = std::find_if(table.begin(), table.end(), [](const DriveEntry& entry) {
        return !entry.isVirtual && !entry.present && entry.letter;
      });
      // With no absent medium to displace, the new one goes without a letter.
      if (away == table.end()) continue;
      letter = away->letter;
      // The old record goes with its letter. If G was the first absent entry, the new medium
      // becomes G, and the displaced one is treated as new when it returns.
      table.erase(away);
    }
    DriveEntry entry;
    entry.letter = letter;
    entry.root = media[i].root;
    entry.type = media[i].type;
    entry.bus = media[i].bus;
    entry.label = media[i].label;
    entry.share = media[i].share;
    entry.mediumKey = media[i].key;
    table.push_back(std::move(entry));
    changed = true;
  }
  return changed;
}

std::vector<DriveEntry> ReadDriveTable() {
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  return SnapshotLocked(cache);
}

// Spares the copy that ReadDriveTable makes. `read` runs with the cache's mutex held, which is not
// recursive: calling a function here that takes it would deadlock. The reference must not be kept
// after the call.
void ReadDriveTableInPlace(const std::function<void(const std::vector<DriveEntry>&)>& read) {
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  RefreshMediaLocked(cache);
  LoadIfChangedLocked(cache);
  read(cache.entries);
}

// Each call takes its own snapshot. For several lookups that must agree, read the table once and
// use the overloads that take it.
std::optional<DriveEntry> FindDrive(char letter) { return FindDrive(ReadDriveTable(), letter); }

std::optional<DriveEntry> FindShare(std::string_view uncRoot) { return FindShare(ReadDriveTable(), uncRoot); }

std::optional<DriveEntry> FindDrive(const std::vector<DriveEntry>& table, char letter) {
  letter = UpperLetter(letter);
  for (const DriveEntry& entry : table)
    if (entry.letter == letter) return entry;
  return std::nullopt;
}

std::optional<DriveEntry> FindShare(const std::vector<DriveEntry>& table, std::string_view uncRoot) {
  const std::string wanted = Lower(NormalizedShareRoot(uncRoot));
  if (wanted.empty()) return std::nullopt;
  // Entries with a letter count as well, so a share mounted under a drive letter is found by its
  // network name.
  for (const DriveEntry& entry : table)
    if (!entry.share.empty() && Lower(entry.share) == wanted) return entry;
  return std::nullopt;
}

char DeclareVirtualDrive(const VirtualDrive& drive, char letter) {
  letter = UpperLetter(letter);
  if (letter && (letter < 'A' || letter > 'Z' || letter == 'C')) {
    SetLastError(ERROR_INVALID_DRIVE);
    return 0;
  }
  // The declaration is checked before either lock is taken, so a bad one holds nobody up.
  std::optional<DriveEntry> entry = EntryForVirtualDrive(drive);
  if (!entry) return 0;
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  DWORD refusal = ERROR_SUCCESS;
  const bool stored = ModifyLocked(cache, [&](std::vector<DriveEntry>& entries) {
    // The letter is picked from the table just read under the file lock, so two processes storing
    // at once cannot settle on the same one.
    if (!letter) letter = FirstFreeLetter(entries);
    const bool taken = std::any_of(entries.begin(), entries.end(),
                                   [&](const DriveEntry& known) { return known.letter == letter; });
    if (!letter || taken) {
      refusal = ERROR_ALREADY_EXISTS;
      return false;
    }
    entry->letter = letter;
    entries.push_back(*entry);
    return true;
  });
  if (refusal != ERROR_SUCCESS) SetLastError(refusal);
  return stored ? letter : 0;
}

BOOL DeclareVirtualShare(std::string_view uncRoot, const VirtualDrive& drive) {
  const std::string share = NormalizedShareRoot(uncRoot);
  if (share.empty()) {
    SetLastError(ERROR_BAD_NETPATH);
    return FALSE;
  }
  VirtualDrive remote = drive;
  // Set before the entry is built, because the type decides the default bus and whether an empty
  // folder is accepted: a share needs an existing folder even if the caller passed DRIVE_CDROM.
  remote.type = DRIVE_REMOTE;
  std::optional<DriveEntry> entry = EntryForVirtualDrive(remote);
  if (!entry) return FALSE;
  entry->share = share;
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  bool taken = false;
  const bool stored = ModifyLocked(cache, [&](std::vector<DriveEntry>& entries) {
    // Lettered entries are compared too, so a share already mounted under a drive letter cannot be
    // declared again.
    taken = std::any_of(entries.begin(), entries.end(),
                        [&](const DriveEntry& known) { return Lower(known.share) == Lower(share); });
    if (!taken) entries.push_back(*entry);
    return !taken;
  });
  if (taken) SetLastError(ERROR_ALREADY_EXISTS);
  return stored ? TRUE : FALSE;
}

namespace {

BOOL RemoveVirtualEntry(const std::function<bool(const DriveEntry&)>& matches, DWORD missing) {
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  bool found = false;
  const bool stored = ModifyLocked(cache, [&](std::vector<DriveEntry>& entries) {
    const auto last = std::remove_if(entries.begin(), entries.end(), [&](const DriveEntry& entry) {
      return entry.isVirtual && matches(entry);
    });
    found = last != entries.end();
    entries.erase(last, entries.end());
    return found;
  });
  // `missing` is reported when nothing matched. When a match was found but not stored, the error
  // left by the failed store stands.
  if (!found) SetLastError(missing);
  return stored ? TRUE : FALSE;
}

}  // namespace

BOOL RemoveVirtualDrive(char letter) {
  letter = UpperLetter(letter);
  return RemoveVirtualEntry([&](const DriveEntry& entry) { return entry.letter == letter; },
                            ERROR_INVALID_DRIVE);
}

BOOL RemoveVirtualShare(std::string_view uncRoot) {
  // A root that cannot be normalized becomes empty text. That matches no entry, as ParseEntry
  // rejects letterless lines without a share, and the call ends with ERROR_BAD_NETPATH.
  const std::string share = Lower(NormalizedShareRoot(uncRoot));
  return RemoveVirtualEntry(
      [&](const DriveEntry& entry) { return !entry.letter && Lower(entry.share) == share; },
      ERROR_BAD_NETPATH);
}

BOOL UpdateDrive(char letter, const std::function<void(DriveEntry&)>& change) {
  letter = UpperLetter(letter);
  // The system drive is not stored in the table; a change to it would be lost.
  if (letter == 'C') {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.mutex);
  // Brings `present` up to date first, so a medium that has been unplugged is refused with
  // ERROR_INVALID_DRIVE.
  RefreshMediaLocked(cache);
  bool found = false;
  const bool stored = ModifyLocked(cache, [&](std::vector<DriveEntry>& entries) {
    for (DriveEntry& entry : entries) {
      if (entry.letter != letter || !entry.present) continue;
      found = true;
      // Runs under the mutex and, when it was obtained, the file lock, so `change` must be quick
      // and must not call back into the table.
      change(entry);
      // Puts the letter back in case `change` altered it, which could leave two entries with one
      // letter.
      entry.letter = letter;
    }
    return found;
  });
  if (!found) SetLastError(ERROR_INVALID_DRIVE);
  return stored ? TRUE : FALSE;
}

}  // namespace platform
