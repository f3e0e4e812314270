/*
 * Builds mail header values from UTF-8 text and picks addresses out of recipient strings. Names
 * and other header text have their line breaks turned into spaces first, so a value cannot begin a
 * header line of its own; plain ASCII then stays readable and the rest is encoded. FormatMailbox
 * writes the address as given, so AddressOf and IsUsableAddress belong before it.
 */
#include "platform/mail/mime_text.h"

#include <algorithm>
#include <cctype>

namespace platform::mail {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Encoded words hold at most 75 characters: whole UTF-8 sequences of at most 45 bytes each.
constexpr std::size_t kWordBytes = 45;

// Moves a cut back over continuation bytes so that no character is split: if a two-byte character
// fills bytes 44 and 45, a cut at 45 becomes 44.
std::size_t Utf8Cut(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::string WithoutLineBreaks(std::string_view text) {
  std::string result(text);
  std::replace_if(result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return result;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of four digits: 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  // Leftover bytes are padded to a full group: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
  }
  return out;
}

std::string EncodeHeaderText(std::string_view text) {
  const std::string flat = WithoutLineBreaks(text);
  if (IsAscii(flat)) return flat;
  std::string result;
  std::string_view rest = flat;
  while (!rest.empty()) {
    std::size_t cut = Utf8Cut(rest, kWordBytes);
    // Reached only when bytes 1 to 45 are all continuation bytes, which is not valid UTF-8;
    // cutting there anyway keeps the loop moving.
    if (cut == 0) cut = std::min(rest.size(), kWordBytes);
    // The break and space fold the header; decoders drop this gap between neighbouring encoded
    // words.
    if (!result.empty()) result += "\r\n ";
    // 45 bytes make 60 digits, and with the 12 characters around them 72.
    result += "=?UTF-8?B?" + Base64(rest.substr(0, cut)) + "?=";
    rest.remove_prefix(cut);
  }
  return result;
}

std::string AttachmentDisposition(std::string_view fileName) {
  const std::string flat = WithoutLineBreaks(fileName);
  // Quotes and backslashes would need escaping inside the quoted form, so such names are
  // percent-encoded too.
  if (IsAscii(flat) && flat.find_first_of("\"\\") == std::string::npos)
    return "attachment; filename=\"" + flat + "\"";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : flat) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      // Works byte by byte, so "é" becomes %C3%A9 and a space %20.
      encoded += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return "attachment; filename*=UTF-8''" + encoded;
}

std::string AddressOf(std::string_view recipient) {
  // Searching from the end lets a display name contain a '<' of its own.
  const std::size_t open = recipient.rfind('<');
  const std::size_t close = recipient.rfind('>');
  if (open != std::string_view::npos && close != std::string_view::npos && close > open)
    return std::string(recipient.substr(open + 1, close - open - 1));
  const std::size_t first = recipient.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = recipient.find_last_not_of(" \t");
  return std::string(recipient.substr(first, last - first + 1));
}

bool IsUsableAddress(std::string_view address) {
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos)
    return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and would fail the test
    // against a space.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F || c == '<' || c == '>';
  });
}

std::string FormatMailbox(std::string_view name, std::string_view address) {
  const std::string flat = WithoutLineBreaks(name);
  if (flat.empty()) return "<" + std::string(address) + ">";
  std::string shown;
  if (IsAscii(flat)) {
    shown = "\"";
    for (const char c : flat) {
      if (c == '"' || c == '\\') shown += '\\';
      shown += c;
    }
    shown += "\"";
  } else {
    // Left unquoted, since encoded words are not decoded inside a quoted string.
    shown = EncodeHeaderText(flat);
  }
  return shown + " <" + std::string(address) + ">";
}

}  // namespace platform::mail
