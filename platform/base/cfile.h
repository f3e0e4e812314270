#pragma once
// The application framework's file classes as the system's code uses them: open modes, read,
// write, seek, length, close and the stored path; a text file class reading and writing lines.
// Failures are answered by return values and the thread's last error, never by exceptions.
#include "platform/base/files.h"
#include "platform/base/win_types.h"

#include <string>
#include <string_view>

namespace platform {

// What Open tells about a failure.
struct CFileException {
  DWORD m_lOsError = 0;  // the Windows error code
  std::string m_strFileName;
};

class CFile {
 public:
  // Flags below 0x200000; text file classes of the system use the bits above.
  enum OpenFlags : UINT {
    modeRead = 0x0,
    modeWrite = 0x1,
    modeReadWrite = 0x2,
    shareCompat = 0x0,
    shareExclusive = 0x10,
    shareDenyWrite = 0x20,
    shareDenyRead = 0x30,
    shareDenyNone = 0x40,
    modeNoInherit = 0x80,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osSequentialScan = 0x80000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  static constexpr ULONGLONG kBadPosition = ~0ull;

  CFile();
  // Works on a file someone else opened; it stays open after this object unless the caller
  // sets m_bCloseOnDelete.
  explicit CFile(FileHandle file);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // modeCreate makes a new empty file (an existing one is emptied unless modeNoTruncate).
  // Keeps the full path. Refuses while a file is open.
  virtual BOOL Open(std::string_view path, UINT openFlags, CFileException* error = nullptr);
  // Bytes read; fewer at the end of the file, 0 there or on failure (last error set).
  virtual UINT Read(void* buffer, UINT count);
  virtual BOOL Write(const void* buffer, UINT count);
  // The new position, or kBadPosition.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin();
  ULONGLONG SeekToEnd();
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual BOOL SetLength(ULONGLONG length);
  virtual BOOL Flush();
  // Closes an open file (owned or not) and forgets it.
  virtual BOOL Close();
  // Close that ignores failures, for cleaning up after one.
  virtual void Abort();

  // Answered from the stored path alone, never from the file system.
  virtual std::string GetFileName() const;
  virtual std::string GetFileTitle() const;  // the name without its extension
  virtual std::string GetFilePath() const;
  virtual void SetFilePath(std::string_view path);

  FileHandle m_hFile = INVALID_FILE_HANDLE;
  BOOL m_bCloseOnDelete = FALSE;
  std::string m_strFileName;  // the stored full path
};

// Lines of text. In text mode (the default unless typeBinary) lines written get CR LF and the
// CR of lines read is dropped; in binary mode only the LF is.
class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  explicit CStdioFile(FileHandle file) : CFile(file) {}

  BOOL Open(std::string_view path, UINT openFlags, CFileException* error = nullptr) override;
  // One line without its line end; FALSE at the end of the file before any character.
  virtual BOOL ReadString(std::string& line);
  virtual BOOL WriteString(std::string_view text);

 protected:
  bool m_textMode = true;
};

}  // namespace platform
