/*
 * Converts a profile's bytes to UTF-8 text and back. DecodeIni picks the form from the leading
 * byte-order mark alone, strips the mark and records the form; EncodeIni takes that form and puts
 * the same mark back in front. Without a mark the bytes pass through unchecked both ways.
 */
#include "platform/registry/ini_encoding.h"

#include "platform/base/utf8.h"

namespace platform::registry_detail {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr char32_t kReplacement = 0xFFFD;

char16_t UnitAt(std::string_view bytes, std::size_t i) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
}

void AppendUnit(std::string& out, char16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

DecodedIni DecodeIni(std::string_view bytes) {
  DecodedIni decoded;
  if (bytes.starts_with(kUtf8Bom)) {
    decoded.encoding = IniEncoding::Utf8WithBom;
    decoded.text = bytes.substr(kUtf8Bom.size());
    return decoded;
  }
  if (!bytes.starts_with(kUtf16LeBom)) {
    decoded.text = bytes;
    return decoded;
  }
  decoded.encoding = IniEncoding::Utf16LittleEndian;
  bytes.remove_prefix(kUtf16LeBom.size());
  // The loop takes whole units only, so an odd last byte is dropped from the text; the cleared
  // flag makes EditIni refuse to write such a file.
  if (bytes.size() % 2) decoded.exact = false;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = UnitAt(bytes, i);
    char32_t code = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = UnitAt(bytes, i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      code = kReplacement;
      decoded.exact = false;
    }
    AppendUtf8(decoded.text, code);
  }
  return decoded;
}

std::string EncodeIni(std::string_view text, IniEncoding encoding) {
  if (encoding == IniEncoding::Bytes) return std::string(text);
  if (encoding == IniEncoding::Utf8WithBom) return std::string(kUtf8Bom) + std::string(text);
  std::string out(kUtf16LeBom);
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    std::size_t length = DecodeUtf8(text, i, code);
    // Length 0 means no character decodes at i; stepping over one byte keeps the loop moving.
    if (length == 0) {
      code = kReplacement;
      length = 1;
    }
    if (code >= 0x10000) {
      // 0x1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its low ten bits 0x200 give
      // DE00.
      AppendUnit(out, static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      AppendUnit(out, static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      AppendUnit(out, static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

}  // namespace platform::registry_detail
