/*
 * Loads and starts libcurl once, keeping success or failure for later calls.
 */
#include "platform/mail/curl_library.h"

namespace platform::mail {

bool StartCurlLibrary() {
  static const bool started = kCurlLibrary.Loaded() && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return started;
}

}  // namespace platform::mail
