#include "platform/disc/burn_libraries.h"

namespace platform::disc_detail {

bool StartBurnLibraries() {
  static const bool started = [] {
    if (!kBurnLibrary.Loaded()) return false;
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
