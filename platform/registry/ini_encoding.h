#pragma once
// The code page of a profile file: UTF-8 bytes as they are (with or without a BOM), or UTF-16LE
// with its BOM. The file is edited as UTF-8 text and written back in the form it came in.
#include <string>
#include <string_view>

namespace platform::registry_detail {

enum class IniEncoding { Bytes, Utf8WithBom, Utf16LittleEndian };

struct DecodedIni {
  IniEncoding encoding = IniEncoding::Bytes;
  std::string text;
  // False when UTF-16 content could not be converted exactly (an odd byte, a lone surrogate):
  // such a file is read, but not rewritten, so nothing of it is lost.
  bool exact = true;
};

DecodedIni DecodeIni(std::string_view bytes);
std::string EncodeIni(std::string_view text, IniEncoding encoding);

}  // namespace platform::registry_detail
