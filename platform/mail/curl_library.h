#pragma once
// libcurl for this folder, loaded when a message is first sent: most runs send none, and curl
// brings some thirty libraries (TLS, Kerberos, LDAP, SSH) that every start would map and relocate.
#include <curl/curl.h>

#include "platform/process/library_function.h"

namespace platform::mail {

inline const SystemLibrary kCurlLibrary{"libcurl.so.4"};

// True once libcurl is loaded and started (once per process); false when it cannot be loaded.
bool StartCurlLibrary();

}  // namespace platform::mail

// The functions this folder calls, each under its own name in namespace platform, where the calls
// find it before the library's declaration.
namespace platform {

#define HG_CURL_LIBRARY_FUNCTION(name) HG_LIBRARY_FUNCTION(mail::kCurlLibrary, name)
HG_CURL_LIBRARY_FUNCTION(curl_easy_cleanup)
HG_CURL_LIBRARY_FUNCTION(curl_easy_init)
HG_CURL_LIBRARY_FUNCTION(curl_easy_perform)
HG_CURL_LIBRARY_FUNCTION(curl_easy_setopt)
HG_CURL_LIBRARY_FUNCTION(curl_easy_strerror)
HG_CURL_LIBRARY_FUNCTION(curl_global_init)
HG_CURL_LIBRARY_FUNCTION(curl_mime_addpart)
HG_CURL_LIBRARY_FUNCTION(curl_mime_data)
HG_CURL_LIBRARY_FUNCTION(curl_mime_encoder)
HG_CURL_LIBRARY_FUNCTION(curl_mime_filedata)
HG_CURL_LIBRARY_FUNCTION(curl_mime_filename)
HG_CURL_LIBRARY_FUNCTION(curl_mime_free)
HG_CURL_LIBRARY_FUNCTION(curl_mime_headers)
HG_CURL_LIBRARY_FUNCTION(curl_mime_init)
HG_CURL_LIBRARY_FUNCTION(curl_mime_type)
HG_CURL_LIBRARY_FUNCTION(curl_slist_append)
HG_CURL_LIBRARY_FUNCTION(curl_slist_free_all)
#undef HG_CURL_LIBRARY_FUNCTION

}  // namespace platform
