#include "platform/com/com_types.h"

#include <cstdio>

namespace platform {

std::string GuidToText(const GUID& guid) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, guid.data2,
                guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                guid.data4[6], guid.data4[7]);
  return text;
}

namespace {

std::optional<std::uint64_t> HexValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

}  // namespace

std::optional<GUID> GuidFromText(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return std::nullopt;
  const auto data1 = HexValue(text.substr(1, 8));
  const auto data2 = HexValue(text.substr(10, 4));
  const auto data3 = HexValue(text.substr(15, 4));
  if (!data1 || !data2 || !data3) return std::nullopt;
  GUID guid{static_cast<std::uint32_t>(*data1), static_cast<std::uint16_t>(*data2), static_cast<std::uint16_t>(*data3), {}};
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
    const auto byte = HexValue(text.substr(at, 2));
    if (!byte) return std::nullopt;
    guid.data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return guid;
}

}  // namespace platform
