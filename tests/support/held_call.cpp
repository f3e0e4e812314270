// Loaded into a program under test (LD_PRELOAD): holds one of its opens, or a rename, at a known
// point, so that a test changes the file system (or kills the program) exactly there instead of
// hoping to hit a moment by timing.
//
//   HG_HOLD_NAME   the last component of the path opened ("docs" holds ".../docs" and ".../docs/")
//   HG_HOLD_KIND   list: opendir, or an open with O_DIRECTORY and without O_PATH (a folder listed);
//                  path: an open with O_PATH (a folder kept to open files from);
//                  read: any other open (a file read); any: every open of the name;
//                  rename: a rename(3) whose new name it is (a file put in place)
//   HG_HOLD_COUNT  which of those opens is held: 1 (the first) unless given
//   HG_HOLD_DIR    when the open comes, the shim makes HG_HOLD_DIR/held and waits until
//                  HG_HOLD_DIR/release exists; then the open is made as asked. Every open that
//                  succeeds is written to HG_HOLD_DIR/opens as the path of what was opened (its
//                  folder resolved), so that a test sees where the program went
//
// Other opens, and every open once the held one was let go, pass straight through.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace {

enum class Kind { kList, kPath, kRead, kAny, kRename };

struct Hold {
  std::string name;
  Kind kind = Kind::kRead;
  int count = 1;
  std::string folder;
  bool active = false;
};

const Hold& Wanted() {
  static const Hold hold = [] {
    Hold wanted;
    const char* name = std::getenv("HG_HOLD_NAME");
    const char* folder = std::getenv("HG_HOLD_DIR");
    if (name == nullptr || folder == nullptr) return wanted;
    wanted.name = name;
    wanted.folder = folder;
    const std::string_view kind = std::getenv("HG_HOLD_KIND") != nullptr ? std::getenv("HG_HOLD_KIND") : "read";
    wanted.kind = kind == "list"     ? Kind::kList
                  : kind == "path"   ? Kind::kPath
                  : kind == "any"    ? Kind::kAny
                  : kind == "rename" ? Kind::kRename
                                     : Kind::kRead;
    if (const char* count = std::getenv("HG_HOLD_COUNT")) wanted.count = std::atoi(count);
    wanted.active = !wanted.name.empty() && wanted.count > 0;
    return wanted;
  }();
  return hold;
}

std::atomic<int> g_seen{0};

template <typename Function>
Function Next(const char* symbol) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// The shim's own files, opened past the shim.
int OpenOwn(const std::string& path, int flags) {
  static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  return real(AT_FDCWD, path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
}

std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Kind KindOf(int flags) {
  if (flags & O_PATH) return Kind::kPath;
  return (flags & O_DIRECTORY) ? Kind::kList : Kind::kRead;
}

void Touch(const std::string& path) {
  const int fd = OpenOwn(path, 0);
  if (fd >= 0) close(fd);
}

// `folder` and `path` as the open was given them.
void LogOpened(int folder, const char* path) {
  const Hold& hold = Wanted();
  if (!hold.active || path == nullptr) return;
  std::string where;
  char resolved[PATH_MAX];
  std::string_view given(path);
  while (given.size() > 1 && given.back() == '/') given.remove_suffix(1);
  const std::size_t slash = given.rfind('/');
  if (slash == std::string_view::npos && folder != AT_FDCWD) {
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = readlink(link.c_str(), resolved, sizeof resolved - 1);
    if (length > 0) where.assign(resolved, static_cast<std::size_t>(length));
  } else if (slash != std::string_view::npos) {
    const std::string parent(given.substr(0, slash == 0 ? 1 : slash));
    if (realpath(parent.c_str(), resolved) != nullptr) where = resolved;
  }
  const std::string line = where + "/" + std::string(LastComponent(given)) + "\n";
  const int fd = OpenOwn(hold.folder + "/opens", O_APPEND);
  if (fd < 0) return;
  if (write(fd, line.data(), line.size()) < 0) {
    // Nothing to tell: the test finds the line missing.
  }
  close(fd);
}

// Holds the calling thread when this open is the one asked for.
void MaybeHold(const char* path, Kind kind) {
  const Hold& hold = Wanted();
  if (!hold.active || path == nullptr || LastComponent(path) != hold.name) return;
  if (kind != hold.kind && (hold.kind != Kind::kAny || kind == Kind::kRename)) return;
  if (g_seen.fetch_add(1) + 1 != hold.count) return;
  Touch(hold.folder + "/held");
  const std::string release = hold.folder + "/release";
  const timespec pause{0, 10 * 1000 * 1000};
  while (access(release.c_str(), F_OK) != 0) nanosleep(&pause, nullptr);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// Every open comes here, as openat(2) (open(2) is openat from the current folder).
int HeldOpenAt(int folder, const char* path, int flags, mode_t mode) {
  static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  MaybeHold(path, KindOf(flags));
  const int fd = real(folder, path, flags, mode);
  if (fd >= 0) LogOpened(folder, path);
  return fd;
}

}  // namespace

extern "C" {

DIR* opendir(const char* path) {
  static const auto real = Next<DIR* (*)(const char*)>("opendir");
  MaybeHold(path, Kind::kList);
  return real(path);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return HeldOpenAt(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return HeldOpenAt(folder, path, flags, mode);
}

int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  MaybeHold(to, Kind::kRename);
  return real(from, to);
}

// The same calls under their large-file names.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

}  // extern "C"
