// Hive text format, version 1.
//
// A hive file is UTF-8 text, one item per line, each line ended by LF (a CR before the LF and
// blanks around an item are ignored):
//
//   ; comment                        lines beginning with ';', and blank lines, are ignored
//   [Software\Brindlecot\App]        a key, by its full path from the hive's root; the value
//                                    lines below it, up to the next key line, are its values
//   "Name"=type:data                 a value of that key
//   @=type:data                      the key's default (unnamed) value
//
// Every key has its own line, so a key without values persists. Value lines above the first
// key line belong to the hive's root. Key names and value names are matched without regard to
// case and keep the case they were written with.
//
// Key paths separate their components with '\'. Inside a component, '%', '[', ']' and any
// byte below 0x20 or equal to 0x7F is written as %XX (two hex digits).
// Value names and texts stand in double quotes with these escapes: \\ \" \t \n \r, and \xHH
// (two hex digits) for any other byte below 0x20, 0x7F, and every byte that is not part of a
// valid UTF-8 sequence. So any byte can be stored and the file stays readable UTF-8.
//
// Types and their data:
//   sz:"text"               REG_SZ: the text followed by its terminating NUL
//   expand:"text"           REG_EXPAND_SZ, likewise
//   multi:"a","b"           REG_MULTI_SZ: each text followed by a NUL, then one more NUL
//                           ("multi:" alone is a single NUL, the empty list)
//   dword:0000002a          REG_DWORD: 4 bytes, little-endian, as 8 hex digits
//   qword:000000000000002a  REG_QWORD: 8 bytes, little-endian, as 16 hex digits
//   hex:01,ff               REG_BINARY: the bytes as two-digit hex, comma-separated (may be empty)
//   hex(N):01,ff            a value of type N (decimal) with its bytes exactly as stored
//
// The writer uses hex(N) for every value the plain forms cannot hold exactly (a text without
// its NUL or with a NUL inside, a dword of another length, a type without a form of its own),
// so every value reads back byte for byte as it was written.
//
// Damage: a line that does not parse is skipped. After a key line that does not parse, the value
// lines up to the next valid key line are skipped too, since their key is unknown. Everything
// else in the file is read.
#include "platform/registry/hive_text.h"

#include <cstdio>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/base/utf8.h"

namespace platform::registry_detail {

namespace {

constexpr std::string_view kHeader =
    "; Registry hive, text format 1. Every change replaces this file whole.\n";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHexByte(std::string& out, unsigned char byte) {
  static constexpr char digits[] = "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

// ---- writing ----

void AppendKeyComponent(std::string& out, std::string_view name) {
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '%' || c == '[' || c == ']' || byte < 0x20 || byte == 0x7F) {
      out += '%';
      AppendHexByte(out, byte);
    } else {
      out += c;
    }
  }
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      AppendHexByte(out, byte);
    } else if (byte >= 0x80) {
      char32_t code = 0;
      const std::size_t length = DecodeUtf8(text, i, code);
      if (length == 0) {
        out += "\\x";
        AppendHexByte(out, byte);
      } else {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    } else {
      out += c;
    }
    ++i;
  }
  out += '"';
}

void AppendHexBytes(std::string& out, std::string_view data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    AppendHexByte(out, static_cast<unsigned char>(data[i]));
  }
}

void AppendLittleEndianHex(std::string& out, std::string_view data) {
  for (std::size_t i = data.size(); i-- > 0;)
    AppendHexByte(out, static_cast<unsigned char>(data[i]));
}

// A text with exactly one NUL, at its end.
bool IsPlainText(std::string_view data) {
  return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1;
}

// Non-empty texts each ended by NUL, then one more NUL; or a lone NUL.
bool IsPlainMultiText(std::string_view data) {
  if (data.empty() || data.back() != '\0') return false;
  const std::string_view body = data.substr(0, data.size() - 1);
  if (body.empty()) return true;
  return body.front() != '\0' && body.back() == '\0' &&
         body.find(std::string_view("\0\0", 2)) == std::string_view::npos;
}

void AppendValueData(std::string& out, const HiveValue& value) {
  const std::string_view data = value.data;
  if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && IsPlainText(data)) {
    out += value.type == REG_SZ ? "sz:" : "expand:";
    AppendQuoted(out, data.substr(0, data.size() - 1));
  } else if (value.type == REG_MULTI_SZ && IsPlainMultiText(data)) {
    out += "multi:";
    std::string_view rest = data.substr(0, data.size() - 1);
    bool first = true;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\0');
      if (!first) out += ',';
      AppendQuoted(out, rest.substr(0, end));
      rest.remove_prefix(end + 1);
      first = false;
    }
  } else if (value.type == REG_DWORD && data.size() == 4) {
    out += "dword:";
    AppendLittleEndianHex(out, data);
  } else if (value.type == REG_QWORD && data.size() == 8) {
    out += "qword:";
    AppendLittleEndianHex(out, data);
  } else if (value.type == REG_BINARY) {
    out += "hex:";
    AppendHexBytes(out, data);
  } else {
    out += "hex(" + std::to_string(value.type) + "):";
    AppendHexBytes(out, data);
  }
}

void AppendKey(std::string& out, const HiveKey& key, const std::string& path, bool isRoot) {
  if (!isRoot) out += "\n[" + path + "]\n";
  for (const HiveValue& value : key.values) {
    if (value.name.empty()) {
      out += '@';
    } else {
      AppendQuoted(out, value.name);
    }
    out += '=';
    AppendValueData(out, value);
    out += '\n';
  }
  for (const HiveKey& subkey : key.subkeys) {
    std::string subpath = isRoot ? std::string() : path + "\\";
    AppendKeyComponent(subpath, subkey.name);
    AppendKey(out, subkey, subpath, false);
  }
}

// ---- reading ----

// Reads a quoted text at text[pos]; pos ends after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        if (pos + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[pos + 1]);
        const int low = HexDigit(text[pos + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        pos += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadHexBytes(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  for (std::size_t pos = 0;; pos += 3) {
    if (pos + 2 > text.size()) return std::nullopt;
    const int high = HexDigit(text[pos]);
    const int low = HexDigit(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    if (pos + 2 == text.size()) return out;
    if (text[pos + 2] != ',') return std::nullopt;
  }
}

std::optional<std::string> ReadLittleEndianHex(std::string_view text, std::size_t bytes) {
  if (text.size() != bytes * 2) return std::nullopt;
  std::string out(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) {
    const int high = HexDigit(text[i * 2]);
    const int low = HexDigit(text[i * 2 + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out[bytes - 1 - i] = static_cast<char>(high * 16 + low);
  }
  return out;
}

std::optional<std::string> ReadTextData(std::string_view text) {
  std::size_t pos = 0;
  std::optional<std::string> value = ReadQuoted(text, pos);
  if (!value || pos != text.size()) return std::nullopt;
  *value += '\0';
  return value;
}

std::optional<std::string> ReadMultiTextData(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!out.empty()) {
      if (text[pos] != ',') return std::nullopt;
      ++pos;
    }
    const std::optional<std::string> item = ReadQuoted(text, pos);
    if (!item || item->empty() || item->find('\0') != std::string::npos) return std::nullopt;
    out += *item;
    out += '\0';
  }
  out += '\0';
  return out;
}

// "hex(N)" -> N.
std::optional<DWORD> ReadTypeNumber(std::string_view tag) {
  if (!tag.starts_with("hex(") || !tag.ends_with(")") || tag.size() < 6 || tag.size() > 15)
    return std::nullopt;
  unsigned long long number = 0;
  for (const char c : tag.substr(4, tag.size() - 5)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(number);
}

std::optional<HiveValue> ReadValueLine(std::string_view line) {
  HiveValue value;
  std::size_t pos = 0;
  if (line.starts_with('@')) {
    pos = 1;
  } else {
    std::optional<std::string> name = ReadQuoted(line, pos);
    if (!name || name->empty() || name->find('\0') != std::string::npos) return std::nullopt;
    value.name = std::move(*name);
  }
  if (pos >= line.size() || line[pos] != '=') return std::nullopt;
  const std::string_view rest = line.substr(pos + 1);
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view tag = rest.substr(0, colon);
  const std::string_view data = rest.substr(colon + 1);
  std::optional<std::string> bytes;
  if (tag == "sz" || tag == "expand") {
    value.type = tag == "sz" ? REG_SZ : REG_EXPAND_SZ;
    bytes = ReadTextData(data);
  } else if (tag == "multi") {
    value.type = REG_MULTI_SZ;
    bytes = ReadMultiTextData(data);
  } else if (tag == "dword") {
    value.type = REG_DWORD;
    bytes = ReadLittleEndianHex(data, 4);
  } else if (tag == "qword") {
    value.type = REG_QWORD;
    bytes = ReadLittleEndianHex(data, 8);
  } else if (tag == "hex") {
    value.type = REG_BINARY;
    bytes = ReadHexBytes(data);
  } else if (const std::optional<DWORD> type = ReadTypeNumber(tag)) {
    value.type = *type;
    bytes = ReadHexBytes(data);
  }
  if (!bytes) return std::nullopt;
  value.data = std::move(*bytes);
  return value;
}

std::optional<std::vector<std::string>> ReadKeyLine(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view path = line.substr(1, line.size() - 2);
  std::vector<std::string> components(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\') {
      if (components.back().empty() || components.size() == kMaxKeyDepth) return std::nullopt;
      components.emplace_back();
    } else if (c == '%') {
      if (i + 2 >= path.size()) return std::nullopt;
      const int high = HexDigit(path[i + 1]);
      const int low = HexDigit(path[i + 2]);
      if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
      components.back() += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20) {
      return std::nullopt;
    } else {
      components.back() += c;
    }
  }
  if (components.back().empty()) return std::nullopt;
  return components;
}

std::string_view TrimBlanks(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

HiveKey ParseHiveText(std::string_view text, std::size_t& damagedLines) {
  damagedLines = 0;
  HiveKey root;
  std::vector<std::string> currentPath;
  bool currentKnown = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::optional<std::vector<std::string>> path = ReadKeyLine(line);
      currentKnown = path.has_value();
      if (!currentKnown) {
        ++damagedLines;
        continue;
      }
      currentPath = std::move(*path);
      HiveKey* key = &root;
      for (const std::string& component : currentPath) {
        bool created = false;
        key = &key->ObtainSubkey(component, created);
      }
      continue;
    }
    std::optional<HiveValue> value = ReadValueLine(line);
    if (!currentKnown || !value) {
      ++damagedLines;
      continue;
    }
    FindKey(root, currentPath)->SetValue(value->name, value->type, std::move(value->data));
  }
  return root;
}

std::string FormatHiveText(const HiveKey& root) {
  std::string out(kHeader);
  AppendKey(out, root, std::string(), true);
  return out;
}

}  // namespace platform::registry_detail
