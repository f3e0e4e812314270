#pragma once
// The data connection of a "RETR": it writes what arrives into the local file the control
// connection opened for it, from the start or from the offset of a resumed download. The file's
// earlier content goes only once data arrives.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file_ex.h"
#include "harrowg9/ftp/data_socket_base.h"

namespace harrowg9 {

struct FtpRunContext;

// Turns the CR LF line ends of text-mode data into LF as the data comes in pieces: a CR that
// ends a piece is held until the next piece shows whether an LF follows it.
class LfLineEnds {
 public:
  std::string Take(const char* data, std::size_t length);
  // What is held at the end of the data: a lone CR, or nothing.
  std::string Finish();

 private:
  bool heldCr_ = false;
};

class CRetrSocket : public DataSocketBase {
 public:
  explicit CRetrSocket(FtpRunContext* context);
  // A file still open is closed, so no error or cancel path leaks it.
  ~CRetrSocket() override;

  // The local file (opened by the owner, owned from now on) and its name.
  void TakeFile(CControlSocket* owner, std::string fileName, platform::FileHandle file);
  void SetStartOffset(std::int64_t offset) { m_startOffset = offset; }
  // A text-mode download: the data comes with CR LF line ends, the file gets LF ones.
  void SetTextMode(bool text) { m_textMode = text; }
  const std::string& FileName() const { return m_fileName; }
  std::int64_t BytesReceived() const { return m_received; }
  // True once the data has ended (or broken off) and the local file is closed.
  bool HasFinished() const { return m_finished; }
  // Closes the local file and the connection; after a receive error the file is left empty.
  void FinishDownload();
  // Writes what has already arrived, without waiting for more: a broken transfer keeps every
  // byte the server sent before it, for the resume.
  void ReadArrivedData();

 protected:
  void OnReceive(int errorCode) override;
  void OnClose(int errorCode) override;
  void OnRelease() override;

 private:
  enum ReceiveOutcome { kReceived, kMoreToCome, kEnded };
  ReceiveOutcome ReceiveBlock();
  void StartWriting();
  bool WriteReceived(const char* data, std::size_t length);
  void FailReceiving();
  void CloseLocalFile();

  std::vector<char> m_buffer;
  FtpRunContext* m_context;
  std::unique_ptr<CFileEx> m_file;
  std::string m_fileName;
  std::int64_t m_received = 0;
  std::int64_t m_startOffset = 0;
  platform::FileHandle m_handle = platform::INVALID_FILE_HANDLE;
  int m_peerClosed = 0;
  bool m_finished = false;
  bool m_textMode = false;
  LfLineEnds m_lineEnds;
};

}  // namespace harrowg9
