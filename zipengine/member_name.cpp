/*
 * Tells whether a stored name is already UTF-8 from its flags, host and bytes, and converts any
 * other name from code page 437 by way of UTF-16.
 */
#include "zipengine/member_name.h"

#include <algorithm>

#include "platform/base/code_pages.h"
#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

namespace {

constexpr platform::UINT kDosCodePage = 437;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool StoredNameIsUtf8(std::string_view stored, std::uint16_t flags, std::uint8_t host) {
  const bool dosHost = host == kHostDos || host == kHostNtfs || host == kHostVfat;
  return (flags & kFlagUtf8) != 0 || !dosHost || IsAscii(stored);
}

std::string DecodedMemberName(std::string_view stored, std::uint16_t flags, std::uint8_t host) {
  if (StoredNameIsUtf8(stored, flags, host)) return std::string(stored);
  const std::u16string wide = platform::MultiByteToWide(stored, kDosCodePage);
  // An empty result counts as a failed conversion and yields the stored bytes; an empty name never
  // gets here, being ASCII.
  return wide.empty() ? std::string(stored) : platform::WideToMultiByte(wide, platform::CP_UTF8);
}

}  // namespace zipengine
