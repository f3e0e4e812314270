/*
 * Exchanges 8-bit text lines with a binary file in another encoding. Open settles whether the file
 * is UTF-16, from the flag or the first two bytes. WriteString puts the mark at position 0 and
 * then the converted text; ReadString steps over a mark, lets ReadRawLine collect the bytes up to
 * a line feed and converts them. The code page has to be set before the first read or write, since
 * both the mark and the conversion depend on it.
 */
#include "common/stdio_file_ex.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/base/code_pages.h"
#include "platform/base/locale.h"

using platform::BOOL;
using platform::FALSE;
using platform::TRUE;
using platform::UINT;

namespace {

constexpr char kUtf16Mark[] = "\xFF\xFE";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr const char* kDefaultCharacter = "#";
constexpr std::size_t kReadPiece = 4096;

std::u16string UnitsOf(const std::string& bytes) {
  // The low byte comes first, so 41 00 gives U+0041; an odd last byte is dropped, so 5 bytes give
  // 2 units.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return units;
}

std::string BytesOf(const std::u16string& units) {
  std::string bytes(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return bytes;
}

}  // namespace

BOOL CStdioFileEx::Open(std::string_view path, UINT openFlags, platform::CFileException* error) {
  m_unicodeText = (openFlags & modeWriteUnicode) != 0;
  // The Unicode flag belongs to this class and is not passed to the base. Binary mode leaves line
  // ends untranslated, so byte counts match file offsets, which the seek back in ReadRawLine
  // relies on.
  openFlags = (openFlags & ~(modeWriteUnicode | typeText)) | typeBinary;
  const BOOL opened = CStdioFile::Open(path, openFlags, error);
  // A write-only file cannot be read, so its start is not probed and the flag alone decides.
  const bool writeOnly = (openFlags & (modeWrite | modeReadWrite)) == modeWrite;
  if (opened && !(openFlags & modeCreate) && !writeOnly) {
    char start[2] = {};
    // Finding the mark only switches UTF-16 on; a file opened with the flag stays UTF-16 even when
    // the mark is absent.
    if (CFile::Read(start, 2) == 2 && std::memcmp(start, kUtf16Mark, 2) == 0) m_unicodeText = true;
    CFile::Seek(0, begin);
  }
  m_skipMarkOnRead = true;
  return opened;
}

platform::ULONGLONG CStdioFileEx::Seek(platform::LONGLONG offset, UINT from) {
  m_skipMarkOnRead = true;
  return CStdioFile::Seek(offset, from);
}

UINT CStdioFileEx::LocaleAnsiCodePage() {
  const std::optional<std::string> value =
      platform::LocaleValue(platform::LOCALE_IDEFAULTANSICODEPAGE);
  return value ? static_cast<UINT>(std::strtoul(value->c_str(), nullptr, 10)) : 0;
}

UINT CStdioFileEx::ConvertingCodePage() const {
  const UINT locale = LocaleAnsiCodePage();
  // With locale page 1252, a file page of 1252 gives 0 and the bytes pass unchanged, while 65001
  // gives 65001 and they are converted.
  if (locale == 0 || m_fileCodePage <= 0 || static_cast<UINT>(m_fileCodePage) == locale) return 0;
  return static_cast<UINT>(m_fileCodePage);
}

UINT CStdioFileEx::UnicodeTextCodePage() const {
  return m_fileCodePage < 0 ? platform::CP_ACP : static_cast<UINT>(m_fileCodePage);
}

BOOL CStdioFileEx::WriteString(std::string_view text) {
  // The position alone decides: even an empty text written at 0 puts the mark down, and so does a
  // write after seeking back to 0.
  if (GetPosition() == 0) {
    if (m_unicodeText) {
      if (!Write(kUtf16Mark, 2)) return FALSE;
    } else if (m_fileCodePage == static_cast<int>(platform::CP_UTF8)) {
      if (!Write(kUtf8Mark, 3)) return FALSE;
    }
  }
  std::string bytes;
  if (m_unicodeText) {
    bytes = BytesOf(platform::MultiByteToWide(text, UnicodeTextCodePage()));
  } else if (const UINT target = ConvertingCodePage()) {
    // Two 8-bit code pages have no direct conversion here, so the text goes through UTF-16.
    const std::u16string wide = platform::MultiByteToWide(text, LocaleAnsiCodePage());
    bytes = platform::WideToMultiByte(wide, target, kDefaultCharacter);
  } else {
    bytes = std::string(text);
  }
  return Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void CStdioFileEx::StepOverMark() {
  const std::string_view mark = m_unicodeText ? std::string_view(kUtf16Mark, 2)
                                : m_fileCodePage == static_cast<int>(platform::CP_UTF8)
                                    ? std::string_view(kUtf8Mark, 3)
                                    : std::string_view();
  if (mark.empty()) return;
  // Only a mark that is there is stepped over: a file without one keeps its first characters.
  char start[3] = {};
  const UINT got = CFile::Read(start, static_cast<UINT>(mark.size()));
  if (got != mark.size() || std::string_view(start, got) != mark) CFile::Seek(0, begin);
}

bool CStdioFileEx::ReadRawLine(std::size_t unitBytes, std::string& bytes) {
  bytes.clear();
  char piece[kReadPiece];
  bool readAny = false;
  for (;;) {
    const UINT got = CFile::Read(piece, sizeof piece);
    // A last line without a line feed is still returned, while a file ending in a line feed yields
    // no extra empty line.
    if (got == 0) return readAny;
    readAny = true;
    // Line feeds are searched unit by unit from the line's start, which stays unit-aligned.
    const std::size_t skew = bytes.size() % unitBytes;
    std::size_t feed = std::string::npos;
    for (std::size_t at = (unitBytes - skew) % unitBytes; at + unitBytes <= got; at += unitBytes) {
      // Both bytes must match in UTF-16: 0A 00 is a line feed, but 0A 01 is the letter U+010A.
      if (piece[at] == '\n' && (unitBytes == 1 || piece[at + 1] == '\0')) {
        feed = at;
        break;
      }
    }
    if (feed == std::string::npos) {
      bytes.append(piece, got);
      continue;
    }
    // For 8-bit text with 4096 bytes read and the feed at 10, the seek below moves by 11 - 4096 =
    // -4085, to the byte after the feed.
    bytes.append(piece, feed);
    // Give back what follows the line feed, so the next read starts there.
    CFile::Seek(
        static_cast<platform::LONGLONG>(feed + unitBytes) - static_cast<platform::LONGLONG>(got),
        current);
    return true;
  }
}

BOOL CStdioFileEx::ReadString(std::string& line) {
  line.clear();
  if (m_skipMarkOnRead && GetPosition() == 0) StepOverMark();
  // The mark is looked for at most once after Open or Seek, and only at position 0; a read from
  // the middle of the file takes its bytes as text.
  m_skipMarkOnRead = false;
  std::string bytes;
  if (!ReadRawLine(m_unicodeText ? 2 : 1, bytes)) return FALSE;
  if (m_unicodeText) {
    line = platform::WideToMultiByte(UnitsOf(bytes), UnicodeTextCodePage(), kDefaultCharacter);
  } else if (const UINT source = ConvertingCodePage()) {
    line = platform::WideToMultiByte(platform::MultiByteToWide(bytes, source), LocaleAnsiCodePage(),
                                     kDefaultCharacter);
  } else {
    line = std::move(bytes);
  }
  // The CR is cut after conversion, when it is one 8-bit character whatever the file's encoding.
  // Only one goes: "a\r\r\n" reads as "a\r".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return TRUE;
}
