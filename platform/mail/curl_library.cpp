#include "platform/mail/curl_library.h"

#include "platform/process/module_loader.h"

namespace platform::mail {

namespace {

HMODULE CurlLibrary() {
  static const HMODULE library = LoadSystemLibrary(kCurlLibraryName);
  return library;
}

}  // namespace

void* CurlLibraryEntry(const char* name) { return GetProcAddress(CurlLibrary(), name); }

bool StartCurlLibrary() {
  static const bool started = CurlLibrary() != nullptr && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return started;
}

}  // namespace platform::mail
