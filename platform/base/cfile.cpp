/*
 * Wraps a file handle in an object that opens, reads, writes, seeks and resizes, and adds a
 * line-based text layer on top. Open turns the flag bits into CreateFile arguments and, once it
 * succeeds, stores the handle, the ownership flag and the full path. The other file operations
 * work through that handle, and the name getters through the stored path. The text class goes
 * through the same Read, Write and Seek, so lines and raw bytes share one file position.
 */
#include "platform/base/cfile.h"

#include "platform/base/current_directory.h"
#include "platform/base/last_error.h"

namespace platform {

namespace {

// modeRead is 0 and has no bit to test, so reading is the fallback: with neither bit set, or with
// both (0x3), Open asks for GENERIC_READ alone.
constexpr UINT kAccessMask = CFile::modeWrite | CFile::modeReadWrite;
constexpr std::size_t kLinePiece = 512;

// The result is a view into `path`, which must outlive it. "C:b.txt" gives "b.txt", and a path
// ending in a separator gives an empty name.
std::string_view NamePart(std::string_view path) {
  const auto separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(FileHandle file) : m_hFile(file) {}

CFile::~CFile() {
  // Inside the destructor virtual calls stop at this class, so an override of Abort or Close in a
  // derived class does not run here.
  if (m_hFile != INVALID_FILE_HANDLE && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(std::string_view path, UINT openFlags, CFileException* error) {
  if (m_hFile != INVALID_FILE_HANDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    if (error) *error = CFileException{ERROR_INVALID_PARAMETER, std::string(path)};
    return FALSE;
  }
  DWORD access = GENERIC_READ;
  if ((openFlags & kAccessMask) == modeWrite) access = GENERIC_WRITE;
  if ((openFlags & kAccessMask) == modeReadWrite) access = GENERIC_READ | GENERIC_WRITE;
  // modeNoTruncate counts only together with modeCreate: 0x1000 gives CREATE_ALWAYS, 0x3000 gives
  // OPEN_ALWAYS, and 0x2000 alone still needs an existing file.
  DWORD disposition = OPEN_EXISTING;
  if (openFlags & modeCreate) disposition = (openFlags & modeNoTruncate) ? DWORD{OPEN_ALWAYS} : DWORD{CREATE_ALWAYS};
  const DWORD hints = (openFlags & osSequentialScan) ? DWORD{FILE_FLAG_SEQUENTIAL_SCAN} : DWORD{0};

  const FileHandle file = CreateFile(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition, hints);
  if (file == INVALID_FILE_HANDLE) {
    if (error) *error = CFileException{GetLastError(), std::string(path)};
    return FALSE;
  }
  m_hFile = file;
  m_bCloseOnDelete = TRUE;
  // Resolved once, at opening, so the stored name does not follow later changes of the current
  // directory.
  const std::string full = GetFullPathName(path);
  m_strFileName = full.empty() ? std::string(path) : full;
  // Wipes whatever the calls above left as last error, so a successful Open reads as
  // ERROR_SUCCESS.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  DWORD read = 0;
  if (!ReadFile(m_hFile, buffer, count, &read)) return 0;
  return read;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  DWORD written = 0;
  return WriteFile(m_hFile, buffer, count, &written);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG position = 0;
  if (!SetFilePointerEx(m_hFile, offset, &position, from)) return kBadPosition;
  return static_cast<ULONGLONG>(position);
}

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

// Moving by 0 from the current place reports the position without changing it.
ULONGLONG CFile::GetPosition() const {
  LONGLONG position = 0;
  if (!SetFilePointerEx(m_hFile, 0, &position, FILE_CURRENT)) return kBadPosition;
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
  LONGLONG size = 0;
  if (!GetFileSizeEx(m_hFile, &size)) return kBadPosition;
  return static_cast<ULONGLONG>(size);
}

BOOL CFile::SetLength(ULONGLONG length) {
  const ULONGLONG position = GetPosition();
  if (position == kBadPosition) return FALSE;
  // SetEndOfFile cuts or extends at the current position, hence the seek first. From position 100,
  // a length of 40 leaves the position at 40, and a length of 200 brings it back to 100.
  if (Seek(static_cast<LONGLONG>(length), begin) == kBadPosition || !SetEndOfFile(m_hFile)) return FALSE;
  // The position stays where it was, as long as it is still inside the file.
  Seek(static_cast<LONGLONG>(position < length ? position : length), begin);
  return TRUE;
}

BOOL CFile::Flush() {
  if (m_hFile == INVALID_FILE_HANDLE) return TRUE;
  return FlushFileBuffers(m_hFile);
}

BOOL CFile::Close() {
  BOOL closed = TRUE;
  if (m_hFile != INVALID_FILE_HANDLE) closed = CloseHandle(m_hFile);
  // Forgotten even when CloseHandle failed, so the same handle is not closed a second time.
  m_hFile = INVALID_FILE_HANDLE;
  m_bCloseOnDelete = FALSE;
  m_strFileName.clear();
  return closed;
}

void CFile::Abort() {
  // Closing may overwrite the last error, and the caller still needs the one that made it give up.
  const DWORD kept = GetLastError();
  Close();
  SetLastError(kept);
}

std::string CFile::GetFileName() const { return std::string(NamePart(m_strFileName)); }

std::string CFile::GetFileTitle() const {
  const std::string_view name = NamePart(m_strFileName);
  // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
  // gives "a.tar".
  const auto dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::string CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(std::string_view path) { m_strFileName = std::string(path); }

BOOL CStdioFile::Open(std::string_view path, UINT openFlags, CFileException* error) {
  m_textMode = !(openFlags & typeBinary);
  return CFile::Open(path, openFlags, error);
}

// Reads ahead in pieces and seeks back, so the file must be seekable. With the LF at index 9 of a
// 512-byte piece, the seek is 10 - 512 = -502. An empty line answers TRUE with `line` empty, and a
// last line without LF is returned too.
BOOL CStdioFile::ReadString(std::string& line) {
  line.clear();
  char piece[kLinePiece];
  bool readAny = false;
  for (;;) {
    const UINT got = Read(piece, sizeof piece);
    if (got == 0) break;
    readAny = true;
    const std::string_view text(piece, got);
    const auto feed = text.find('\n');
    if (feed == std::string_view::npos) {
      line.append(text);
      continue;
    }
    line.append(text.substr(0, feed));
    // Give back what follows the line end, so the next read starts there.
    Seek(static_cast<LONGLONG>(feed + 1) - static_cast<LONGLONG>(got), current);
    break;
  }
  // Done on the joined line, so a CR that ended one piece with its LF starting the next is dropped
  // as well.
  if (m_textMode && !line.empty() && line.back() == '\r') line.pop_back();
  return readAny ? TRUE : FALSE;
}

// Text mode expects bare LFs: "a\nb" is written as "a\r\nb", and a CR already before the LF would
// be doubled.
BOOL CStdioFile::WriteString(std::string_view text) {
  if (!m_textMode) return Write(text.data(), static_cast<UINT>(text.size()));
  std::string converted;
  converted.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return Write(converted.data(), static_cast<UINT>(converted.size()));
}

}  // namespace platform
