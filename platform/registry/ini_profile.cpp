#include "platform/registry/ini_profile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/registry/stored_file.h"
#include "platform/registry/file_lock.h"
#include "platform/registry/ini_document.h"
#include "platform/registry/ini_encoding.h"

namespace platform {

using registry_detail::DecodedIni;
using registry_detail::IniDocument;

namespace {

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One pair of matching quotes around a value is not part of it.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

DWORD CopyText(std::string_view text, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

// NUL-terminated items and a final NUL; cut to fit, with two NULs at the end.
DWORD CopyList(const std::vector<std::string>& items, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::size_t pos = 0;
  for (const std::string& item : items) {
    if (pos + item.size() + 2 > size) {
      const std::size_t room = pos < size - 2 ? size - 2 - pos : 0;
      std::memcpy(buffer + pos, item.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + pos, item.data(), item.size());
    pos += item.size();
    buffer[pos++] = '\0';
  }
  buffer[pos] = '\0';
  if (pos == 0) buffer[1] = '\0';
  return static_cast<DWORD>(pos);
}

struct LoadedIni {
  DecodedIni decoded;
  bool exists = false;
};

// Reads the file; a missing one is empty (error tells). False when it exists but cannot be read.
bool LoadIni(const std::string& posixPath, LoadedIni& loaded, DWORD& error) {
  std::string bytes;
  error = registry_detail::ReadWholeFile(posixPath, bytes);
  if (error == ERROR_SUCCESS) {
    loaded.exists = true;
    loaded.decoded = registry_detail::DecodeIni(bytes);
    return true;
  }
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Reads the file for a query; false (default answers, last error set) when it cannot be read.
bool ReadIni(const char* fileName, DecodedIni& decoded) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string path = ToPosixPath(fileName);
  if (path.empty()) return false;
  LoadedIni loaded;
  DWORD error = ERROR_SUCCESS;
  LoadIni(path, loaded, error);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  decoded = std::move(loaded.decoded);
  return true;
}

// Applies edit to the file under its lock and writes it back when it changed.
BOOL EditIni(const char* fileName, const std::function<bool(IniDocument&)>& edit) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = ToPosixPath(fileName);
  if (path.empty()) return FALSE;
  registry_detail::FileLock lock;
  if (const DWORD error = lock.Acquire(path)) {
    SetLastError(error == ERROR_FILE_NOT_FOUND ? DWORD{ERROR_PATH_NOT_FOUND} : error);
    return FALSE;
  }
  registry_detail::RemoveLeftoverTemporary(path);
  LoadedIni loaded;
  DWORD error = ERROR_SUCCESS;
  if (!LoadIni(path, loaded, error)) {
    SetLastError(error);
    return FALSE;
  }
  // A file without its owner's write bit is read-only, as on Windows, even for root; and a
  // file we may not write is not replaced behind its owner's back.
  struct stat info{};
  if (loaded.exists && stat(path.c_str(), &info) == 0 &&
      (!(info.st_mode & S_IWUSR) || access(path.c_str(), W_OK) != 0)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  IniDocument document(loaded.decoded.text);
  if (!edit(document)) return TRUE;
  if (!loaded.decoded.exact) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return FALSE;
  }
  const std::string bytes = registry_detail::EncodeIni(document.Text(), loaded.decoded.encoding);
  if (const DWORD written = registry_detail::ReplaceFileAtomically(path, bytes, 0600)) {
    SetLastError(written);
    return FALSE;
  }
  return TRUE;
}

// A line break in a name or value, '=' in a key or ']' in a section name would write lines that
// read back as something else.
bool WritesOneLine(std::string_view text, std::string_view alsoRefused = {}) {
  return text.find_first_of("\r\n") == std::string_view::npos &&
         text.find_first_of(alsoRefused) == std::string_view::npos;
}

// A line that begins with '[' reads back as a section header, and one that begins with ';' as a
// comment: a key or section line written so would be lost, and would cut its section short.
bool ReadsBackAsEntry(std::string_view text, bool commentAllowed) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return true;
  return text[first] != '[' && (commentAllowed || text[first] != ';');
}

BOOL RefuseInput() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

std::vector<std::string> SplitItems(const char* text) {
  std::vector<std::string> items;
  for (const char* item = text; *item; item += std::strlen(item) + 1) items.emplace_back(item);
  return items;
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName) {
  DecodedIni decoded;
  const bool read = ReadIni(fileName, decoded);
  const IniDocument document(read ? decoded.text : std::string());
  if (!section) return CopyList(document.SectionNames(), buffer, size);
  if (!key) return CopyList(document.KeyNames(section), buffer, size);
  if (const std::optional<std::string> value = document.FindValue(section, key))
    return CopyText(Unquoted(*value), buffer, size);
  return CopyText(TrimTrailingBlanks(defaultValue ? defaultValue : ""), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
  char text[64];
  if (!section || !key ||
      GetPrivateProfileString(section, key, "", text, sizeof text, fileName) == 0)
    return static_cast<UINT>(defaultValue);
  const char* digits = text;
  const bool negative = *digits == '-';
  if (*digits == '-' || *digits == '+') ++digits;
  UINT number = 0;
  for (; *digits >= '0' && *digits <= '9'; ++digits)
    number = number * 10 + static_cast<UINT>(*digits - '0');
  return negative ? 0u - number : number;
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size,
                               const char* fileName) {
  DecodedIni decoded;
  if (!section || !ReadIni(fileName, decoded)) return CopyList({}, buffer, size);
  return CopyList(IniDocument(decoded.text).SectionItems(section), buffer, size);
}

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL GetPrivateProfileSections(const char* fileName, std::vector<ProfileSection>& sections) {
  sections.clear();
  DecodedIni decoded;
  if (!ReadIni(fileName, decoded)) return FALSE;
  sections = IniDocument(decoded.text).Sections();
  return TRUE;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
  if (!section || !WritesOneLine(section, "]") ||
      (key && (!WritesOneLine(key, "=") || !ReadsBackAsEntry(key, false))) ||
      (value && !WritesOneLine(value)))
    return RefuseInput();
  return EditIni(fileName, [&](IniDocument& document) {
    if (!key) return document.DeleteSection(section);
    if (!value) return document.DeleteKey(section, key);
    return document.SetValue(section, key, value);
  });
}

BOOL WritePrivateProfileSection(const char* section, const char* text, const char* fileName) {
  if (!section) return RefuseInput();
  if (!text) {
    if (!WritesOneLine(section, "]")) return RefuseInput();
    return EditIni(fileName, [&](IniDocument& document) { return document.DeleteSection(section); });
  }
  return WritePrivateProfileSections({ProfileSection{section, SplitItems(text)}}, fileName);
}

BOOL WritePrivateProfileSections(const std::vector<ProfileSection>& sections, const char* fileName) {
  for (const ProfileSection& section : sections) {
    if (!WritesOneLine(section.name, "]")) return RefuseInput();
    for (const std::string& item : section.items)
      if (!WritesOneLine(item) || !ReadsBackAsEntry(item, true)) return RefuseInput();
  }
  return EditIni(fileName, [&](IniDocument& document) { return document.ReplaceSections(sections); });
}

}  // namespace platform
