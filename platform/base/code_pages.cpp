/*
 * Converts text between code page bytes and UTF-16 in both directions. The system code pages are
 * handled by the UTF-8 code here, and other code pages go through iconv descriptors kept per
 * thread. The buffer functions check their arguments, convert the whole text in memory and only
 * then copy or count the result; the string functions call the same Decode and Encode directly. A
 * failure sets the last error where it is found and travels up as false, ending as 0 or an empty
 * string.
 */
#include "platform/base/code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/utf8.h"

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Stands for a lone surrogate on its way to iconv, which rejects it like any unmappable character.
constexpr char32_t kLoneSurrogateMark = 0xFFFFFFFF;

// GetACP and GetOEMCP answer CP_UTF8, so these three must stay one and the same encoding.
bool IsSystemCodePage(UINT codePage) {
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8;
}

// The ISO range maps by subtraction: 28591 gives "ISO-8859-1" and 28605 gives "ISO-8859-15". The
// default only builds a name, such as "CP1252"; whether iconv knows it shows when it is opened.
std::string IconvName(UINT codePage) {
  if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  switch (codePage) {
    case 20127:
      return "ASCII";
    case 65000:
      return "UTF-7";
    case 10000:
      return "MACINTOSH";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    default:
      return "CP" + std::to_string(codePage);
  }
}

// One converter per thread, code page and direction: iconv descriptors keep state and cannot be
// shared between threads.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& [key, cd] : converters_)
      if (cd != invalid()) iconv_close(cd);
  }

  // A descriptor reset to its initial state, or invalid() when iconv does not know the code page.
  iconv_t Get(UINT codePage, bool toUnicode) {
    // The direction is part of the key because a descriptor converts one way only.
    const auto key = std::make_pair(codePage, toUnicode);
    auto found = converters_.find(key);
    if (found == converters_.end()) {
      const std::string name = IconvName(codePage);
      // Naming the byte order keeps iconv from writing a byte order mark. UTF-32 as the source
      // gives every code point four bytes, which EncodeWithIconv relies on to step over one. A
      // failed open is cached too, so an unknown code page is tried once per thread and direction.
      const iconv_t cd =
          toUnicode ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-32LE");
      found = converters_.emplace(key, cd).first;
    }
    // The previous conversion may have stopped in the middle of a sequence or in a shifted state,
    // which must not leak into this one.
    if (found->second != invalid()) iconv(found->second, nullptr, nullptr, nullptr, nullptr);
    return found->second;
  }

  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  std::map<std::pair<UINT, bool>, iconv_t> converters_;
};

ConverterCache& Converters() {
  thread_local ConverterCache cache;
  return cache;
}

// U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its low ten bits 0x200 give
// 0xDE00.
void AppendUtf16(char32_t codePoint, std::u16string& out) {
  if (codePoint >= 0x10000) {
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(codePoint));
  }
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, char32_t& codePoint) {
  // char may be signed, and then bytes from 0x80 up would compare as negative. `text` must not be
  // empty, as its first byte is read unchecked.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length;
  char32_t minimum;
  // C0 and C1 could only begin overlong forms, F5 and up would pass U+10FFFF, and 80 to BF are
  // continuation bytes: none of them can lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below the minimum 0x800, and
  // ED A0 80 to the surrogate 0xD800.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

bool FailWith(DWORD error) {
  SetLastError(error);
  return false;
}

bool DecodeUtf8(std::string_view text, DWORD flags, std::u16string& out) {
  while (!text.empty()) {
    char32_t codePoint = 0;
    std::size_t length = Utf8SequenceLength(text, codePoint);
    if (length == 0) {
      if (flags & MB_ERR_INVALID_CHARS) return FailWith(ERROR_NO_UNICODE_TRANSLATION);
      // Only one byte is given up, so decoding resumes at the very next one: E2 82 41 becomes two
      // replacement characters and then "A". `codePoint` may hold a half-built value here and has
      // to be overwritten.
      codePoint = kReplacementCharacter;
      length = 1;
    }
    AppendUtf16(codePoint, out);
    text.remove_prefix(length);
  }
  return true;
}

bool DecodeWithIconv(iconv_t cd, std::string_view text, DWORD flags, std::u16string& out) {
  // The extra 16 bytes leave room for output even for very short text. The size is no hard limit,
  // as the loop drains the buffer and goes on when it fills.
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* target = buffer.data();
    std::size_t targetLeft = buffer.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &target, &targetLeft);
    // Saved at once, since the calls that follow may change errno.
    const int error = errno;
    const std::size_t produced = buffer.size() - targetLeft;
    // Joins the bytes low one first, as UTF-16LE has them, whatever the byte order of the machine:
    // 41 00 becomes 0x0041.
    for (std::size_t i = 0; i + 1 < produced; i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                          static_cast<unsigned char>(buffer[i + 1]) << 8));
    if (result != static_cast<std::size_t>(-1)) break;
    // A full buffer is no failure: its content is already in `out` and `in` has moved on, so the
    // next round continues from there.
    if (error == E2BIG) continue;
    // EILSEQ (a byte the code page does not define) or EINVAL (a sequence cut off at the end).
    if (flags & MB_ERR_INVALID_CHARS) return FailWith(ERROR_NO_UNICODE_TRANSLATION);
    // One replacement character for the byte iconv stopped at; the reset lets the next byte start
    // afresh.
    out.push_back(static_cast<char16_t>(kReplacementCharacter));
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

// On failure `out` can hold the part decoded so far; both callers throw it away.
bool Decode(UINT codePage, std::string_view text, DWORD flags, std::u16string& out) {
  if (IsSystemCodePage(codePage)) return DecodeUtf8(text, flags, out);
  const iconv_t cd = Converters().Get(codePage, true);
  if (cd == ConverterCache::invalid()) return FailWith(ERROR_INVALID_PARAMETER);
  return DecodeWithIconv(cd, text, flags, out);
}

// UTF-16 to code points; a lone surrogate becomes kLoneSurrogateMark.
std::vector<char32_t> CodePointsOf(std::u16string_view text) {
  std::vector<char32_t> codePoints;
  codePoints.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // A high surrogate counts only with a low one right behind it: D83D DE00 gives 0x10000 +
    // 0xF400 + 0x200 = U+1F600, and the extra increment skips the second unit.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      codePoints.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      codePoints.push_back(kLoneSurrogateMark);
    } else {
      codePoints.push_back(unit);
    }
  }
  return codePoints;
}

bool EncodeWithIconv(iconv_t cd, const std::vector<char32_t>& codePoints, std::string_view defaultChar,
                     std::string& out, bool& usedDefault) {
  std::vector<char> input;
  input.reserve(codePoints.size() * 4);
  // Laid out low byte first to match the UTF-32LE the descriptor was opened with.
  for (const char32_t codePoint : codePoints)
    for (int shift = 0; shift < 32; shift += 8) input.push_back(static_cast<char>(codePoint >> shift));
  std::vector<char> buffer(codePoints.size() * 4 + 16);
  char* in = input.data();
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* target = buffer.data();
    std::size_t targetLeft = buffer.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &target, &targetLeft);
    const int error = errno;
    out.append(buffer.data(), buffer.size() - targetLeft);
    if (result != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) continue;
    // Only a character that cannot be converted is replaced; another error ends the conversion,
    // since skipping ahead would not cure it.
    if (error != EILSEQ) return FailWith(ERROR_NO_UNICODE_TRANSLATION);
    // The default goes out as raw bytes, not through iconv, so it must already be in the target
    // code page. iconv leaves `in` at the start of the rejected character, so four bytes further
    // is exactly the next one.
    out.append(defaultChar);
    usedDefault = true;
    in += 4;
    inLeft -= 4;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Stateful encodings (UTF-7, ISO-2022) close their last shift sequence here.
  char* target = buffer.data();
  std::size_t targetLeft = buffer.size();
  iconv(cd, nullptr, nullptr, &target, &targetLeft);
  out.append(buffer.data(), buffer.size() - targetLeft);
  return true;
}

bool Encode(UINT codePage, std::u16string_view text, DWORD flags, const char* defaultChar, std::string& out,
            bool& usedDefault) {
  const std::vector<char32_t> codePoints = CodePointsOf(text);
  // Looked for before anything is written. The flag concerns lone surrogates only: a valid
  // character the code page lacks is still replaced by the default.
  if (flags & WC_ERR_INVALID_CHARS) {
    for (const char32_t codePoint : codePoints)
      if (codePoint == kLoneSurrogateMark) return FailWith(ERROR_NO_UNICODE_TRANSLATION);
  }
  if (IsSystemCodePage(codePage)) {
    for (const char32_t codePoint : codePoints) {
      // UTF-8 can express every other code point, so this is the one replacement on this path; it
      // is U+FFFD, and `defaultChar` is not used.
      if (codePoint == kLoneSurrogateMark) {
        AppendUtf8(out, kReplacementCharacter);
        usedDefault = true;
      } else {
        AppendUtf8(out, codePoint);
      }
    }
    return true;
  }
  const iconv_t cd = Converters().Get(codePage, false);
  if (cd == ConverterCache::invalid()) return FailWith(ERROR_INVALID_PARAMETER);
  // Takes at most two bytes, enough for a double-byte character, and does not read past them for a
  // NUL. A null or empty default becomes "?".
  const std::string_view replacement =
      defaultChar && *defaultChar ? std::string_view(defaultChar, strnlen(defaultChar, 2)) : "?";
  return EncodeWithIconv(cd, codePoints, replacement, out, usedDefault);
}

// The buffer forms share Windows' rules on lengths: -1 takes the text through its NUL, size 0
// asks for the needed count, a short buffer is an error and receives nothing.
template <typename Char>
bool CheckedInput(const Char* text, int length, int bufferSize, const void* buffer,
                  std::basic_string_view<Char>& input) {
  if (!text || length == 0 || length < -1 || bufferSize < 0 || (bufferSize > 0 && !buffer))
    return FailWith(ERROR_INVALID_PARAMETER);
  // The + 1 takes the NUL in as text, so it is converted and counted: "ab" with length -1 gives 3.
  // With an explicit length no terminator is added.
  input = length == -1 ? std::basic_string_view<Char>(text, std::char_traits<Char>::length(text) + 1)
                       : std::basic_string_view<Char>(text, static_cast<std::size_t>(length));
  return true;
}

template <typename Char>
int CopyResult(const std::basic_string<Char>& result, Char* buffer, int bufferSize) {
  // The count must fit the int returned. FailWith's false turns into the 0 that callers read as
  // failure.
  if (result.size() > static_cast<std::size_t>(INT32_MAX)) return FailWith(ERROR_INVALID_PARAMETER);
  const int needed = static_cast<int>(result.size());
  // Must come before the size check, or asking for the needed count would fail as a short buffer.
  // With 5 units needed, size 0 answers 5 and size 4 answers 0 with ERROR_INSUFFICIENT_BUFFER.
  if (bufferSize == 0) return needed;
  if (needed > bufferSize) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  std::copy(result.begin(), result.end(), buffer);
  return needed;
}

}  // namespace

UINT GetACP() { return CP_UTF8; }

UINT GetOEMCP() { return CP_UTF8; }

// Tests by opening the decoding direction, which leaves the descriptor cached for this thread's
// next conversion.
BOOL IsValidCodePage(UINT codePage) {
  return IsSystemCodePage(codePage) || Converters().Get(codePage, true) != ConverterCache::invalid();
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, char16_t* buffer,
                        int bufferSize) {
  std::string_view input;
  if (!CheckedInput(text, length, bufferSize, buffer, input)) return 0;
  std::u16string result;
  if (!Decode(codePage, input, flags, result)) return 0;
  return CopyResult(result, buffer, bufferSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* text, int length, char* buffer,
                        int bufferSize, const char* defaultChar, BOOL* usedDefault) {
  std::u16string_view input;
  if (!CheckedInput(text, length, bufferSize, buffer, input)) return 0;
  std::string result;
  bool replaced = false;
  if (!Encode(codePage, input, flags, defaultChar, result, replaced)) return 0;
  // Set before the copy, so it is also valid after a size query or when the buffer proves too
  // short. It is left alone when the conversion itself fails.
  if (usedDefault) *usedDefault = replaced ? TRUE : FALSE;
  return CopyResult(result, buffer, bufferSize);
}

// Takes the view's full length, NULs inside it included, and adds no terminator. Empty text also
// gives an empty result, and success does not clear the last error, so a caller that must tell the
// two apart has to clear it beforehand.
std::u16string MultiByteToWide(std::string_view text, UINT codePage, DWORD flags) {
  std::u16string result;
  if (!Decode(codePage, text, flags, result)) return {};
  return result;
}

std::string WideToMultiByte(std::u16string_view text, UINT codePage, const char* defaultChar,
                            BOOL* usedDefault, DWORD flags) {
  std::string result;
  bool replaced = false;
  // A failure drops what was converted so far and leaves `*usedDefault` unwritten.
  if (!Encode(codePage, text, flags, defaultChar, result, replaced)) return {};
  if (usedDefault) *usedDefault = replaced ? TRUE : FALSE;
  return result;
}

}  // namespace platform
