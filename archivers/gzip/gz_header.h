#pragma once
// The first bytes of a gzip-family file: which method follows, and for gzip members the
// header fields that matter to listing and extraction.
#include <cstdint>
#include <optional>
#include <string>

#include "archivers/decoders/gz_input.h"

namespace harrowg9 {

// Method codes: the gzip header's own method byte (8 = deflate), or one of these.
constexpr int kGzMethodLzw = 1;
constexpr int kGzMethodPack = 2;
constexpr int kGzMethodLzh = 3;
constexpr int kGzMethodDeflate = 8;

struct GzHeader {
  int method = -1;  // -1: not a gzip-family file, or a header that is refused
  bool isGzip = false;
  std::uint32_t modificationTime = 0;  // gzip only; 0 when the writer stored none
  std::optional<std::string> storedName;
};

// Reads the header of a further gzip member that starts right after the previous one's
// trailer; the magic bytes have been checked by the caller. False when it is refused.
bool ReadGzMemberHeader(GzInput& input, GzHeader& header);

}  // namespace harrowg9
