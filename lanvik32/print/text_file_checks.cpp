/*
 * Judges a text file by its first bytes only: both checks read a prefix through FirstBytes and
 * fall back to the plain answers, 0 and a line feed, when there is nothing to read.
 */
#include "lanvik32/print/text_file_checks.h"

#include <string>

#include "platform/base/files.h"

namespace lanvik32 {

namespace {

constexpr platform::DWORD kBinaryProbe = 512;
constexpr platform::DWORD kLineEndProbe = 1024;

// The file's first bytes; false when it cannot be opened.
bool FirstBytes(std::string_view path, platform::DWORD count, std::string& bytes) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  bytes.assign(count, '\0');
  platform::DWORD read = 0;
  // A failed read counts as an empty file, so the caller still gets true and then its default
  // answer.
  if (!platform::ReadFile(file, bytes.data(), count, &read)) read = 0;
  platform::CloseHandle(file);
  bytes.resize(read);
  return true;
}

}  // namespace

int LooksBinary(std::string_view path) {
  std::string bytes;
  if (!FirstBytes(path, kBinaryProbe, bytes)) return 0;
  int odd = 0, plain = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0 || byte >= 0x80) {
      // After three plain bytes, two odd ones pass (2 against 3) and a third returns 1.
      if (++odd >= plain) return 1;
    } else {
      ++plain;
    }
  }
  return 0;
}

int DetectLineEnd(std::string_view path) {
  std::string bytes;
  if (!FirstBytes(path, kLineEndProbe, bytes)) return '\n';
  if (bytes.find('\n') != std::string::npos) return '\n';
  if (bytes.find('\r') != std::string::npos) return '\r';
  return '\n';
}

}  // namespace lanvik32
