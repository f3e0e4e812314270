#pragma once
// Text files in UTF-16 or in a chosen code page, lines exchanged with the program as 8-bit text
// in the program's code page (for a UTF-16 file: in the file's code page, when one is set).
// Byte-order marks are written at the start of a new file and stepped over when reading from its
// start: FF FE for UTF-16 little-endian, EF BB BF for a file in code page 65001. All line
// handling is done here, so the file is always opened binary.
#include <string>
#include <string_view>

#include "platform/base/cfile.h"
#include "platform/base/win_types.h"

class CStdioFileEx : public platform::CStdioFile {
 public:
  // Open flag asking for UTF-16 text; a file opened for reading that starts with FF FE is
  // taken as UTF-16 text without it.
  static constexpr platform::UINT modeWriteUnicode = 0x200000;
  // The file code page that means the program's own code page.
  static constexpr int kProgramCodePage = -1;

  CStdioFileEx() = default;
  explicit CStdioFileEx(platform::FileHandle file) : CStdioFile(file) {}

  platform::BOOL Open(std::string_view path, platform::UINT openFlags,
                      platform::CFileException* error = nullptr) override;
  platform::ULONGLONG Seek(platform::LONGLONG offset, platform::UINT from) override;
  // Writes the text as it is (callers add their line ends), converted to the file's encoding;
  // characters the file's code page cannot hold become '#'.
  platform::BOOL WriteString(std::string_view text) override;
  // One line without its CR LF or LF, of any length; FALSE at the end of the file.
  platform::BOOL ReadString(std::string& line) override;

  // Code page of the file's 8-bit text (kProgramCodePage by default).
  void SetCodePage(int codePage) { m_fileCodePage = codePage; }
  int GetCodePage() const { return m_fileCodePage; }
  bool IsFileUnicodeText() const { return m_unicodeText; }

  // The ANSI code page of the user's locale; 0 when it cannot be told.
  static platform::UINT LocaleAnsiCodePage();

 private:
  // The code page to convert between, or 0 when the bytes pass unchanged.
  platform::UINT ConvertingCodePage() const;
  // The code page of the lines exchanged with a UTF-16 file: the file's own, the program's for
  // kProgramCodePage.
  platform::UINT UnicodeTextCodePage() const;
  // Reads up to the next line feed of `unitBytes`-wide text; the bytes without the line feed.
  bool ReadRawLine(std::size_t unitBytes, std::string& bytes);
  void StepOverMark();

  bool m_unicodeText = false;
  int m_fileCodePage = kProgramCodePage;
  bool m_skipMarkOnRead = true;
};
