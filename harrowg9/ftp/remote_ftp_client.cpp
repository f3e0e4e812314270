/*
 * Runs FTP commands over one control connection, each call blocking until its answer or the
 * time-out. Simple operations send a line through Command and judge the code ReadReply leaves in
 * lastCode_; listings and downloads go through Transfer, which uses a second connection for the
 * bytes. Answers are matched to commands by order alone: received ones queue in pending_, and the
 * next ReadReply takes the oldest. A failed send or receive on the control connection drops it,
 * after which commands fail until Open succeeds again.
 */
#include "harrowg9/ftp/remote_ftp_client.h"

#include <algorithm>
#include <cstdlib>

#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/listing_entries.h"
#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/net/async_socket.h"

namespace harrowg9 {

namespace {

bool IsPositive(int code) { return code >= 200 && code <= 299; }

// A name holding a line end would smuggle a second command to the server.
bool HasLineEnd(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

}  // namespace

RemoteFtpClient::RemoteFtpClient(platform::DWORD timeoutMilliseconds) : timeout_(timeoutMilliseconds) {}

RemoteFtpClient::~RemoteFtpClient() { Close(); }

bool RemoteFtpClient::IsOpen() const { return control_ && control_->IsOpen(); }

bool RemoteFtpClient::Open(const RemoteServerLogin& login) {
  Close();
  passive_ = login.passive;
  // Resets the format handed to the listing parser, since this server may list differently from
  // the previous one.
  listingFormat_ = kListingUnknown;
  control_ = std::make_unique<platform::AsyncSocket>();
  if (!control_->Create() ||
      !control_->ConnectWait(login.host.c_str(), static_cast<platform::UINT>(login.port), timeout_)) {
    // Without a connection there is nobody to send QUIT to; a failed login goes through Close
    // instead, which still says it when the connection is up.
    Drop();
    return false;
  }
  if (!Login(login)) {
    Close();
    return false;
  }
  return true;
}

// The plain logon: a 220 greeting, "USER", then "PASS" when the server asks for it (331, 332).
bool RemoteFtpClient::Login(const RemoteServerLogin& login) {
  if (!ReadReply() || lastCode_ != 220) return false;
  if (!Command("USER", login.user)) return false;
  // A server that wants no password accepts the user at once, and PASS is then not sent.
  if (lastCode_ == 230 || lastCode_ == 202) return true;
  if (lastCode_ != 331 && lastCode_ != 332) return false;
  if (!Command("PASS", login.password)) return false;
  return lastCode_ == 230 || lastCode_ == 202;
}

void RemoteFtpClient::Close() {
  if (IsOpen()) {
    // A polite end; its answer is not waited for long.
    const platform::DWORD timeout = timeout_;
    // Shortens a long time-out only: 30000 becomes 2000, while 500 stays. The old value is put
    // back afterwards because the client can be opened again.
    timeout_ = std::min<platform::DWORD>(timeout_, 2000);
    Command("QUIT");
    timeout_ = timeout;
  }
  Drop();
}

// Clears the half-assembled and the queued answers together with the socket; otherwise the next
// connection could read an answer meant for this one.
void RemoteFtpClient::Drop() {
  control_.reset();
  assembler_ = FtpReplyAssembler();
  pending_.clear();
}

bool RemoteFtpClient::Send(const std::string& command, const std::string& argument) {
  if (!IsOpen()) return false;
  if (HasLineEnd(argument)) {
    // Nothing was sent, so the previous answer is cleared lest it pass for the result of this
    // command. The connection stays open.
    lastCode_ = 0;
    lastReply_.clear();
    return false;
  }
  const std::string line = (argument.empty() ? command : command + " " + argument) + "\r\n";
  if (control_->SendWait(line.data(), static_cast<int>(line.size()), timeout_) != static_cast<int>(line.size())) {
    Drop();
    return false;
  }
  return true;
}

bool RemoteFtpClient::ReadReply(bool preliminary) {
  lastCode_ = 0;
  lastReply_.clear();
  for (;;) {
    // One receive can bring several answers, such as 150 and 226 together. The queue is therefore
    // emptied before the socket is read again, as waiting first could time out on an answer
    // already here.
    while (!pending_.empty()) {
      std::string reply = std::move(pending_.front());
      pending_.pop_front();
      const int code = std::atoi(reply.c_str());
      if (code >= 100 && code <= 199 && !preliminary) continue;
      lastCode_ = code;
      lastReply_ = std::move(reply);
      return true;
    }
    if (!IsOpen()) return false;
    char buffer[4096];
    const int got = control_->ReceiveWait(buffer, sizeof buffer, timeout_);
    if (got <= 0) {
      Drop();
      return false;
    }
    assembler_.Add(std::string_view(buffer, static_cast<std::size_t>(got)), pending_);
  }
}

bool RemoteFtpClient::Command(const std::string& command, const std::string& argument) {
  return Send(command, argument) && ReadReply();
}

bool RemoteFtpClient::GetCurrentDirectory(std::string& folder) {
  if (!Command("PWD") || lastCode_ != 257) return false;
  // Takes what lies between the first and the last quote, so an answer 257 "/a""b" gives /a""b,
  // which the loop below turns into /a"b. That loop searches on behind the quote it kept, so four
  // quotes in a row become two, not one.
  const std::size_t open = lastReply_.find('"');
  const std::size_t close = open == std::string::npos ? std::string::npos : lastReply_.rfind('"');
  if (close == std::string::npos || close == open) return false;
  folder = lastReply_.substr(open + 1, close - open - 1);
  // A '"' inside the name comes doubled.
  for (std::size_t at = folder.find("\"\""); at != std::string::npos; at = folder.find("\"\"", at + 1))
    folder.erase(at, 1);
  return true;
}

bool RemoteFtpClient::SetCurrentDirectory(const std::string& folder) {
  return Command("CWD", folder) && IsPositive(lastCode_);
}

template <typename Sink>
bool RemoteFtpClient::Transfer(const std::string& command, const std::string& argument, Sink&& sink) {
  if (!IsOpen()) return false;
  platform::AsyncSocket data;
  platform::AsyncSocket listener;
  if (passive_) {
    std::string host;
    platform::UINT port = 0;
    if (!Command("PASV") || lastCode_ != 227 || !ParsePassiveReply(lastReply_, host, port)) return false;
    if (!data.Create() || !data.ConnectWait(host.c_str(), port, timeout_)) return false;
  } else {
    std::string address;
    platform::UINT controlPort = 0;
    platform::UINT port = 0;
    // Listens on the local address of the control connection, which the server already talks to,
    // and on port 0, so that the system picks a free port that GetSockName then reports.
    if (!control_->GetSockName(address, controlPort) || !listener.Create(0, address.c_str()) || !listener.Listen(1) ||
        !listener.GetSockName(address, port))
      return false;
    std::replace(address.begin(), address.end(), '.', ',');
    if (!Command("PORT", address + "," + std::to_string(port >> 8) + "," + std::to_string(port & 0xFF)) ||
        !IsPositive(lastCode_))
      return false;
  }
  if (!Send(command, argument) || !ReadReply(true)) return false;
  if (lastCode_ < 100 || lastCode_ > 199) return false;
  // In active mode the server connects only once it has the data command, so the accept has to
  // follow the preliminary answer.
  if (!passive_ && !listener.AcceptWait(data, timeout_)) return false;
  listener.Close();
  char buffer[65536];
  for (;;) {
    const int got = data.ReceiveWait(buffer, sizeof buffer, timeout_);
    // Zero means the server closed the data connection, which marks the end of the data but not
    // its completeness; that is why the final answer must also be positive.
    if (got == 0) break;
    if (got < 0 || !sink(std::string_view(buffer, static_cast<std::size_t>(got)))) {
      data.Close();
      // The server's answer to the broken transfer, when it gives one.
      ReadReply();
      return false;
    }
  }
  data.Close();
  return ReadReply() && IsPositive(lastCode_);
}

bool RemoteFtpClient::ListCurrentDirectory(FtpFileItem*& entries) {
  entries = nullptr;
  std::string text;
  // Collects the whole text before parsing, because a received block can end in the middle of a
  // line.
  if (!Transfer("LIST", {}, [&](std::string_view bytes) {
        text.append(bytes);
        return true;
      }))
    return false;
  entries = ParseListingText(text, listingFormat_);
  return true;
}

bool RemoteFtpClient::GetFile(const std::string& remoteName, const std::string& localPath) {
  if (remoteName.empty()) return false;
  // Binary type keeps the server from converting line ends, which would damage files that are not
  // text.
  if (!Command("TYPE", "I") || !IsPositive(lastCode_)) return false;
  platform::AtomicFile file(platform::ToPosixPath(localPath));
  if (!file.Open()) return false;
  // A failed write returns false to Transfer, which then breaks off the download.
  const bool received = Transfer("RETR", remoteName, [&](std::string_view bytes) { return file.Write(bytes) != 0; });
  if (!received) {
    file.Discard();
    return false;
  }
  // A file that cannot be put in place counts as a failed download, even though the server
  // confirmed the transfer.
  return file.Commit() != 0;
}

bool RemoteFtpClient::Remove(const std::string& remoteName) {
  return Command("DELE", remoteName) && IsPositive(lastCode_);
}

bool RemoteFtpClient::RemoveDirectory(const std::string& remoteName) {
  return Command("RMD", remoteName) && IsPositive(lastCode_);
}

bool RemoteFtpClient::CreateDirectory(const std::string& remoteName) {
  return Command("MKD", remoteName) && IsPositive(lastCode_);
}

bool RemoteFtpClient::Rename(const std::string& from, const std::string& to) {
  // Both names are checked before anything is sent; a bad new name found only after RNFR would
  // leave the server waiting for RNTO.
  if (HasLineEnd(from) || HasLineEnd(to)) return false;
  if (!Command("RNFR", from) || lastCode_ != 350) return false;
  return Command("RNTO", to) && IsPositive(lastCode_);
}

}  // namespace harrowg9
