/*
 * Recognises TIFF and PCX files from an open handle by reading a fixed number of leading bytes and
 * testing them. Both tests share one reader that first moves to the start of the file, so the
 * position is not preserved for the caller.
 */
#include "lanvik32/image/file_signatures.h"

#include "lanvik32/image/library_state.h"

namespace lanvik32 {

namespace {

bool ReadHead(platform::FileHandle file, unsigned char* buffer, platform::DWORD size) {
  platform::LONGLONG position = 0;
  platform::DWORD read = 0;
  // A short read counts as failure, so a file under 128 bytes is never taken for PCX.
  return platform::SetFilePointerEx(file, 0, &position, platform::FILE_BEGIN) &&
         platform::ReadFile(file, buffer, size, &read) && read == size;
}

}  // namespace

int IsTiffFile(platform::FileHandle file) {
  unsigned char head[4];
  if (!ReadHead(file, head, sizeof head)) return 0;
  const bool little = head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0;
  const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42;
  if (!little && !big) return 0;
  if (ViewerSettingsBlock* block = SettingsBlock()) block->TiffBigEndian = big ? 1 : 0;
  return 1;
}

int IsPcxFile(platform::FileHandle file) {
  unsigned char head[128];
  if (!ReadHead(file, head, sizeof head) || head[0] != 0x0A || head[2] != 1) return 0;
  const int bitsPerPlane = head[3];
  const int planes = head[65];
  // For example, 8 bits with 3 planes passes, 4 bits with 2 planes fails, and 24 bits passes
  // whatever the plane count.
  return (bitsPerPlane == 1 && planes < 5) || ((bitsPerPlane == 4 || bitsPerPlane == 8) && (planes == 1 || planes == 3)) ||
                 bitsPerPlane == 24
             ? 1
             : 0;
}

}  // namespace lanvik32
