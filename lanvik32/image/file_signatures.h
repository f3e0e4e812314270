#pragma once
// Recognising picture files by their first bytes.
#include <string_view>

#include "platform/base/files.h"

namespace lanvik32 {

// "II" or "MM" followed by 42 in that byte order; notes the byte order in the settings block's
// TiffBigEndian.
int IsTiffFile(platform::FileHandle file);
// A PCX header: the first 128 bytes read, byte 0 is 0x0A, byte 2 is 1 (run-length), and a plane
// layout a PCX decoder knows.
// Exported by its C name.
extern "C" int IsPcxFile(platform::FileHandle file);

}  // namespace lanvik32
