// Preloaded (LD_PRELOAD) into a program under test: the rename that would put a file in place at
// the path HG_HOLD_AT_RENAME is held for good before it is done, once the file HG_HELD_MARK has
// been made, so that a test can kill the program at that very point.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
  const char* held = std::getenv("HG_HOLD_AT_RENAME");
  const char* mark = std::getenv("HG_HELD_MARK");
  if (held != nullptr && mark != nullptr && to != nullptr && std::strcmp(held, to) == 0) {
    const int file = open(mark, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (file >= 0) close(file);
    for (;;) pause();
  }
  using Rename = int (*)(const char*, const char*);
  static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return next(from, to);
}
