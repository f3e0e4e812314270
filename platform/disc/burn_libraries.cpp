#include "platform/disc/burn_libraries.h"

#include "platform/process/module_loader.h"

namespace platform::disc_detail {

namespace {

// libisoburn brings libisofs and libburn, whose functions are found through it.
constexpr char kBurnLibraryName[] = "libisoburn.so.1";

HMODULE BurnLibrary() {
  static const HMODULE library = LoadSystemLibrary(kBurnLibraryName);
  return library;
}

}  // namespace

void* BurnLibraryEntry(const char* name) { return GetProcAddress(BurnLibrary(), name); }

bool StartBurnLibraries() {
  static const bool started = [] {
    if (BurnLibrary() == nullptr) return false;
    char message[1024] = {};
    if (!isoburn_initialize(message, 0)) return false;
    // Failures reach callers as result codes; the libraries' own messages would only clutter
    // the output of the programs.
    burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                             const_cast<char*>("disc : "));
    iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                            const_cast<char*>("disc : "));
    // The system's names are UTF-8 on this platform, whatever locale a process runs under.
    iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
    return true;
  }();
  return started;
}

std::mutex& DriveListMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace platform::disc_detail
