#include "lanvik32/documents/postscript_filters.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <zlib.h>

namespace lanvik32 {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\0'; }

// Groups of five characters '!'..'u' in base 85 give four bytes, 'z' four zeros; a last group of
// n characters gives n - 1 bytes; "~>" ends the data.
std::string Ascii85(std::string_view in, std::size_t limit) {
  std::string out;
  std::uint64_t group = 0;
  int digits = 0;
  const auto flush = [&](int count) {
    for (int i = 0; i < count && out.size() < limit; ++i) out += static_cast<char>(group >> (24 - 8 * i));
  };
  for (std::size_t i = 0; i < in.size() && out.size() < limit; ++i) {
    const char c = in[i];
    if (IsBlank(c)) continue;
    if (c == '~') break;
    if (c == 'z' && digits == 0) {
      flush(4);
      continue;
    }
    if (c < '!' || c > 'u') break;
    group = group * 85 + static_cast<unsigned>(c - '!');
    if (++digits < 5) continue;
    if (group > UINT32_MAX) return out;
    flush(4);
    group = 0;
    digits = 0;
  }
  if (digits > 1) {
    for (int i = digits; i < 5; ++i) group = group * 85 + 84;
    if (group <= UINT32_MAX) flush(digits - 1);
  }
  return out;
}

// Pairs of hexadecimal digits, blanks passed over; '>' ends the data, an odd last digit is
// followed by 0.
std::string AsciiHex(std::string_view in, std::size_t limit) {
  std::string out;
  int high = -1;
  for (std::size_t i = 0; i < in.size() && out.size() < limit; ++i) {
    const char c = in[i];
    if (IsBlank(c)) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high < 0) {
      high = digit;
    } else {
      out += static_cast<char>(high << 4 | digit);
      high = -1;
    }
  }
  if (high >= 0 && out.size() < limit) out += static_cast<char>(high << 4);
  return out;
}

// A length byte n: below 128, n + 1 bytes follow as they are; above, the next byte stands for
// 257 - n bytes; 128 ends the data.
std::string RunLength(std::string_view in, std::size_t limit) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size() && out.size() < limit) {
    const unsigned length = static_cast<unsigned char>(in[i++]);
    if (length == 128) break;
    if (length < 128) {
      const std::size_t count = std::min<std::size_t>({length + 1u, in.size() - i, limit - out.size()});
      out.append(in.substr(i, count));
      i += length + 1u;
    } else if (i < in.size()) {
      out.append(std::min<std::size_t>(257 - length, limit - out.size()), in[i++]);
    }
  }
  return out;
}

// A zlib stream; what inflated before damage is kept.
std::string Flate(std::string_view in, std::size_t limit) {
  std::string out;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT32_MAX));
  char chunk[16384];
  while (out.size() < limit) {
    const std::size_t room = std::min(sizeof chunk, limit - out.size());
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, room - stream.avail_out);
    if (result != Z_OK) break;
  }
  inflateEnd(&stream);
  return out;
}

}  // namespace

bool KnownPostScriptFilter(std::string_view name) {
  return name == "ASCII85Decode" || name == "ASCIIHexDecode" || name == "RunLengthDecode" || name == "FlateDecode";
}

std::string DecodePostScriptData(std::string_view data, const std::vector<std::string>& filters, std::size_t limit) {
  std::string stage;
  std::string_view input = data;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    // A stage before the last holds at most what the file could give.
    const std::size_t room = i + 1 == filters.size() ? limit : std::max(limit, data.size()) * 2;
    const std::string& name = filters[i];
    if (name == "ASCII85Decode") stage = Ascii85(input, room);
    else if (name == "ASCIIHexDecode") stage = AsciiHex(input, room);
    else if (name == "RunLengthDecode") stage = RunLength(input, room);
    else if (name == "FlateDecode") stage = Flate(input, room);
    else return {};
    input = stage;
  }
  return std::string(input.substr(0, limit));
}

}  // namespace lanvik32
