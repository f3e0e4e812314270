/*
 * Recognises word-processor files by signature. SniffDocumentType reads the head of the file and
 * passes it to SniffDocumentHead, which needs the path only for compound files, where the
 * extension decides. DetectTextFileType builds on that and accepts a Word file only if
 * ReadWordCompound succeeds as well.
 */
#include "lanvik32/documents/document_types.h"

#include <cstring>
#include <string>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/word_pieces.h"
#include "platform/base/files.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kSniffBytes = 110;

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

// The buffer is cut to the bytes really read, so short files give a short head; a failed read or
// an empty file gives false.
bool ReadHead(const char* path, std::string& head) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  head.assign(kSniffBytes, '\0');
  platform::DWORD read = 0;
  const bool ok = platform::ReadFile(file, head.data(), kSniffBytes, &read) != 0;
  platform::CloseHandle(file);
  head.resize(ok ? read : 0);
  return !head.empty();
}

}  // namespace

bool IsWordMagic(std::string_view head) {
  const std::uint8_t first = ByteAt(head, 0);
  const std::uint8_t second = ByteAt(head, 1);
  return (first == 0x31 && second == 0xBE) || (first == 0x97 && second == 0xA6) ||
         (second == 0xA5 && (first == 0x9B || first == 0xDB || first == 0xDC || first == 0xEC));
}

int SniffDocumentHead(std::string_view head, std::string_view path) {
  if (head.size() < 2) return 0;
  const std::uint8_t first = ByteAt(head, 0);
  if (head.substr(0, 4) == std::string_view("\x01\xFE\x0D\x4C", 4)) return kWorksDocument;
  // Has to precede IsWordMagic, which accepts the same two bytes and would report Write files as
  // Word.
  if (first == 0x31 && ByteAt(head, 1) == 0xBE) return Word16At(head, 96) != 0 ? kWriteDocument : kWordDocument;
  if (head.substr(0, 5) == "[ver]") return kAmiProDocument;
  if (IsWordMagic(head)) return kWordDocument;
  if (first == 0xD0 && ByteAt(head, 1) == 0xCF) {
    // FindExtension points into the temporary string, which lives only to the end of this
    // statement; LowerAscii copies the characters in time.
    const std::string extension = LowerAscii(FindExtension(std::string(path).c_str()));
    if (extension == "wps") return kWorksDocument;
    if (extension == "wpd") return kWordPerfectDocument;
    return kWordDocument;
  }
  if (head.substr(0, 4) == "\xFFWPC" && head.size() > 10 && ByteAt(head, 10) <= 2) return kWordPerfectDocument;
  return 0;
}

}  // namespace lanvik32

// Scans backwards and stops at a separator, so a period in a folder name does not count:
// dir.x/file gives the empty end of the path.
extern "C" const char* FindExtension(const char* path) {
  const char* end = path + std::strlen(path);
  for (const char* at = end; at > path; --at) {
    const char c = at[-1];
    if (c == '\\' || c == '/' || c == ':') break;
    if (c == '.') return at;
  }
  return end;
}

extern "C" int SniffDocumentType(const char* path, int* type) {
  std::string head;
  if (path == nullptr || !lanvik32::ReadHead(path, head)) return 0;
  const int code = lanvik32::SniffDocumentHead(head, path);
  if (code == 0) return 0;
  if (type != nullptr) *type = code;
  return 1;
}

// The type is stored before the compound check, so a Word file that fails it returns 0 with the
// type already set to 302.
extern "C" int DetectTextFileType(const char* path, int* type) {
  int code = 0;
  if (SniffDocumentType(path, &code) == 0) return 0;
  if (type != nullptr) *type = code;
  if (code != lanvik32::kWordDocument) return 1;
  return lanvik32::ReadWordCompound(path) ? 1 : 0;
}
