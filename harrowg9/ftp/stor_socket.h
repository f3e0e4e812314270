#pragma once
// The data connection of a "STOR" or "APPE": it reads the local file and sends it, from the
// start or from the offset of a resumed upload. Files sent in ASCII below 1,000,000 bytes get
// CR LF line ends; larger ones go as they are.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/ftp/data_socket_base.h"
#include "platform/base/cfile.h"

namespace harrowg9 {

struct FtpRunContext;

class CStorSocket : public DataSocketBase {
 public:
  enum Outcome { kSending, kAllSent, kSendFailed, kLocalReadFailed };

  explicit CStorSocket(FtpRunContext* context);
  ~CStorSocket() override;

  // What to send; the first write notification opens the file.
  void Prepare(CControlSocket* owner, std::string fileName, int ascii, std::int64_t startOffset);
  // 1 (and the upload finished) once a local file is open and every byte has been sent.
  int IsUploadComplete();
  // Closes the local file and the connection.
  void FinishUpload();
  Outcome Result() const { return m_outcome; }

 protected:
  void OnSend(int errorCode) override;
  void OnClose(int errorCode) override;
  void OnRelease() override;

 private:
  bool OpenLocalFile();
  // The next unsent piece into view; false when the file could not be read.
  bool FillPending();
  void Stop(Outcome outcome);

  std::vector<char> m_buffer;
  std::string m_converted;  // the whole file with CR LF line ends
  FtpRunContext* m_context;
  int m_peerClosed = 0;
  std::unique_ptr<platform::CFile> m_file;
  std::string m_fileName;
  std::int64_t m_startOffset = 0;
  std::int64_t m_sent = 0;
  std::int64_t m_toSend = 0;
  int m_ascii = 0;
  bool m_opened = false;
  bool m_converting = false;
  const char* m_pending = nullptr;  // the unsent bytes of the current piece
  std::size_t m_pendingLength = 0;
  Outcome m_outcome = kSending;
};

// The text with every line feed not preceded by a carriage return made CR LF.
std::string WithCrLfLineEnds(const std::string& text);

}  // namespace harrowg9
