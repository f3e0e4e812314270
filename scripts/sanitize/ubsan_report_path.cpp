// Linked into every program of an AddressSanitizer build (scripts/sanitize.sh). gcc loads UBSan's
// runtime beside ASan's, each with its own report file; UBSan sets its path from log_path through
// a function that both export, and ASan's, loaded first, takes the call, so UBSan's reports went
// to standard error, which the end-to-end scripts keep to themselves. Here UBSan's own function
// gets the path.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

__attribute__((constructor)) void SendUbsanReportsToLogPath() {
  const char* options = std::getenv("UBSAN_OPTIONS");
  const char* found = options != nullptr ? std::strstr(options, "log_path=") : nullptr;
  if (found == nullptr) return;
  found += std::strlen("log_path=");
  const std::string path(found, std::strcspn(found, ": ,"));
  void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (ubsan == nullptr) return;
  using SetReportPath = void (*)(const char*);
  if (auto* set = reinterpret_cast<SetReportPath>(dlsym(ubsan, "__sanitizer_set_report_path"))) set(path.c_str());
  dlclose(ubsan);
}

}  // namespace
