/*
 * Upper-cases a file's name, refuses it if the exclusion list matches, then takes the code of the
 * first table pattern that fits, and reads the file's first bytes only when the table gave 0. The
 * code travels through CurrentTypeCode in the shared settings block, while the return values only
 * say whether the file was accepted or recognised. Exclusions and table patterns go through the
 * same matcher, which compares case exactly, so both sides must be upper case before they reach
 * it.
 */
#include "common/preview_classifier.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/preview_host.h"
#include "platform/base/files.h"

namespace {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The first table pattern that matches the name gives its type code; 0 when none does.
platform::WORD TableTypeCode(std::string_view upperName) {
  const platform::HGLOBAL table = PreviewHost().fileTypes;
  if (table == nullptr) return 0;
  const std::size_t size = platform::GlobalSize(table);
  const auto* bytes = static_cast<const unsigned char*>(platform::GlobalLock(table));
  if (bytes == nullptr) return 0;
  platform::WORD code = 0;
  if (size >= 2) {
    // The count is stored low byte first: bytes 2 and 1 mean 2 + 256 = 258 records.
    const std::size_t count = bytes[0] | (bytes[1] << 8);
    // The block's size bounds the loop as well as the count: a 600-byte block has room for two
    // whole records (2 + 2 x 262 = 526), so a third, ending at 788, is not read whatever the count
    // says.
    for (std::size_t i = 0; i < count && 2 + (i + 1) * sizeof(PreviewPattern) <= size; ++i) {
      PreviewPattern record;
      std::memcpy(&record, bytes + 2 + i * sizeof(PreviewPattern), sizeof record);
      const std::string_view pattern(record.pattern, strnlen(record.pattern, sizeof record.pattern));
      if (MatchPreviewPattern(pattern, upperName)) {
        code = record.typeCode;
        break;
      }
    }
  }
  platform::GlobalUnlock(table);
  return code;
}

}  // namespace

bool MatchPreviewPattern(std::string_view pattern, std::string_view name) {
  std::size_t attempt = 0;  // where in the name the pattern last started
  std::size_t p = 0;
  std::size_t q = 0;
  while (true) {
    if (p == pattern.size()) return q == name.size();
    const char c = pattern[p];
    if (c == '?') {
      ++p;
      if (q < name.size()) ++q;
    } else if (c == '*') {
      if (p + 1 == pattern.size() || q == name.size()) return false;
      // This only finds the character after the "*"; the next pass compares it again and steps
      // over it. With "*.TXT" on "A.TXT", q jumps to 1 and the rest is compared from the dot.
      const std::size_t found = name.find(pattern[p + 1], q);
      if (found == std::string_view::npos) return false;
      ++p;
      q = found;
    } else if (q < name.size() && c == name[q]) {
      ++p;
      ++q;
    } else {
      if (q >= name.size()) return false;
      // On a mismatch the whole pattern starts again one character further into the name: ".TXT"
      // fails at the "A" of "A.TXT" and fits from position 1. As attempt grows each time, the
      // restarts end at the name's length.
      p = 0;
      q = ++attempt;
    }
  }
}

bool MatchesPreviewExclusion(std::string_view upperName) {
  const std::string& list = PreviewHost().exclusions;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string pattern = UpperCase(std::string_view(list).substr(start, end - start));
    start = end + 1;
    // Empty entries and the two catch-all patterns are passed over, so they exclude nothing.
    if (pattern.empty() || pattern == "*.*" || pattern == "*") continue;
    if (MatchPreviewPattern(pattern, upperName)) return true;
  }
  return false;
}

int DetectDocumentKind(std::string_view path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  unsigned char head[110] = {};
  platform::DWORD read = 0;
  const platform::BOOL done = platform::ReadFile(file, head, sizeof head, &read);
  platform::CloseHandle(file);
  if (!done || read < 2) return 0;
  platform::WORD code = 0;
  if (head[0] == 0x31 && head[1] == 0xBE) {
    // A Write document keeps a nonzero word at offset 96; a Word document of that age does not.
    const bool isWrite = read >= 98 && (head[96] | head[97]) != 0;
    code = isWrite ? kPreviewTypeWriteDocument : kPreviewTypeWordDocument;
  } else if ((head[0] == 0x9B && head[1] == 0xA5) || (head[0] == 0xDB && head[1] == 0xA5) ||
             (head[0] == 0xD0 && head[1] == 0xCF)) {
    code = kPreviewTypeWordDocument;
  } else if (read >= 11 && std::memcmp(head, "\xFFWPC", 4) == 0 && head[10] < 3) {
    code = kPreviewTypeWordPerfectDocument;
  } else if (read >= 5 && std::memcmp(head, "[ver]", 5) == 0) {
    code = kPreviewTypeTextDocument;
  }
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (code == 0 || settings == nullptr) return 0;
  settings->CurrentTypeCode = code;
  return 1;
}

int ClassifyPreviewFile(std::string_view path) {
  if (IsFileEmpty(path)) return 0;
  PreviewHostState& host = PreviewHost();
  if (host.settings == nullptr) return 0;
  // Cleared before the exclusion test, so a name refused there does not keep the previous file's
  // code. An empty file is refused earlier and leaves the code alone.
  host.settings->CurrentTypeCode = 0;
  const std::string upperName = UpperCase(FindFileNamePart(path));
  if (host.exclusionsOn && MatchesPreviewExclusion(upperName)) return 0;
  host.settings->CurrentTypeCode = TableTypeCode(upperName);
  // The result is ignored on purpose of the contract: a file of unknown kind is still accepted,
  // with code 0.
  if (host.settings->CurrentTypeCode == 0) DetectDocumentKind(path);
  return 1;
}

// A true answer also leaves the file's type code in the shared settings.
bool IsExistingViewableFile(std::string_view path) {
  return GetPathKind(path) == PATH_FILE && ClassifyPreviewFile(path) == 1;
}
