/*
 * Closes and waits on handles of any kind, and turns object names into flat file names. A wait
 * goes straight to the object's own Wait unless the thread has a message queue, in which case
 * WaitServing polls the object between messages. Encoding strips the prefix, escapes the rest and
 * puts scope and kind in front, so equal bare names of different scope or kind stay apart.
 */
#include "platform/kernel/named_objects.h"

#include <cctype>
#include <cstdio>

#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/serving_wait.h"

namespace platform {

namespace {

constexpr std::string_view kGlobalPrefix = "Global\\";
constexpr std::string_view kLocalPrefix = "Local\\";

// A file name holds at most 255 bytes; longer names keep a readable head and a
// hash of the whole.
constexpr std::size_t kMaxEscapedLength = 200;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

std::string_view WithoutPrefix(std::string_view name) {
  if (StartsWithNoCase(name, kGlobalPrefix)) return name.substr(kGlobalPrefix.size());
  if (StartsWithNoCase(name, kLocalPrefix)) return name.substr(kLocalPrefix.size());
  return name;
}

// The escape sign, the dot and the tilde are escaped too, so different texts give different
// results and none can imitate the separators or the hash mark added in EncodeObjectName.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out += code;
    }
  }
  return out;
}

// FNV-1a: stable across builds and processes, unlike std::hash.
std::uint64_t StableHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

DWORD KernelObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The handle is the object's own address, so it must not be used or closed again after this.
  delete handle;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // A thread that has targets or timers must not go deaf while it waits.
  if (message_internal::ExistingCurrentQueue()) return WaitServing(handle, milliseconds);
  return handle->Wait(milliseconds);
}

ObjectScope ScopeOfObjectName(std::string_view name) {
  return StartsWithNoCase(name, kGlobalPrefix) ? ObjectScope::Machine : ObjectScope::Session;
}

// For example, the event "Global\My App" becomes "/", the tag, then ".g.e.My%20App".
std::string EncodeObjectName(std::string_view name, ObjectKind kind) {
  const std::string_view bare = WithoutPrefix(name);
  if (bare.empty()) return {};
  const std::string scope = ScopeOfObjectName(name) == ObjectScope::Machine
                                ? std::string("g")
                                : "u" + std::to_string(geteuid());
  std::string escaped = Escaped(bare);
  // The limit counts escaped bytes: a name of 70 spaces escapes to 210 and is cut to 200, plus "~"
  // and 16 hex digits, 217 in all.
  if (escaped.size() > kMaxEscapedLength) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx",
                  static_cast<unsigned long long>(StableHash(escaped)));
    escaped = escaped.substr(0, kMaxEscapedLength) + hash;
  }
  return "/" + StateRootTag() + "." + scope + "." + static_cast<char>(kind) + "." + escaped;
}

}  // namespace platform
