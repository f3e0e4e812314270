// Which picture format a file holds, from its first bytes.
#include <cstring>

#include "lanvik32/image/bmp_records.h"
#include "lanvik32/image/dib_records.h"
#include "lanvik32/image/file_signatures.h"
#include "lanvik32/image/photo_cd.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

constexpr int kBmp = 201, kGif = 202, kJpeg = 203, kPhotoCd = 204, kPcx = 205, kTiff = 208, kPng = 209;
constexpr int kIcon = 1, kCursor = 2;

// Longer signatures are tried before the two-letter ones, and the first match wins. `read` guards
// each comparison made here, so a short file is not matched on the buffer's zero filling.
int CodeOf(platform::FileHandle file) {
  unsigned char head[110] = {};
  DWORD read = 0;
  if (!platform::ReadFile(file, head, sizeof head, &read)) return 0;
  if (read >= 3 && std::memcmp(head, "GIF", 3) == 0) return kGif;
  if (read >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return kJpeg;
  if (read >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) return kPng;
  if (IsTiffFile(file)) return kTiff;
  if (read >= 18 && head[0] == 'B' && head[1] == 'M') {
    // The header size is little-endian at offset 14, behind the file header: bytes 28 00 00 00
    // give 40. The top byte is widened first because shifting an int by 24 would overflow from
    // 0x80 up.
    const DWORD headerSize = head[14] | (head[15] << 8) | (head[16] << 16) | (DWORD{head[17]} << 24);
    if (headerSize == kCoreHeaderSize || IsInfoHeaderSize(headerSize)) return kBmp;
  }
  if (read >= 2 && head[0] == 'I' && head[1] == 'C') return kIcon;
  if (read >= 2 && head[0] == 'P' && head[1] == 'T') return kCursor;
  if (IsPcxFile(file)) return kPcx;
  return 0;
}

}  // namespace

extern "C" int DetectGraphicFileType(const char* path, int* typeCode) {
  // Cleared before the first return, so a failure leaves 0.
  if (typeCode != nullptr) *typeCode = 0;
  if (path == nullptr) return 0;
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  int code = CodeOf(file);
  platform::CloseHandle(file);
  // Photo CD is tried by path, after the handle is closed, and does not override a code already
  // found.
  if (code == 0 && IsPcdFile(path)) code = kPhotoCd;
  if (code == 0) return 0;
  if (typeCode != nullptr) *typeCode = code;
  return 1;
}

}  // namespace lanvik32
