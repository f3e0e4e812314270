/*
 * Flattens a task's login and transfer settings into NUL-terminated text fields and reads them
 * back. The fields carry no names or count, so position alone tells them apart: the writing and
 * reading halves must keep the same order, and a new field belongs at the end. Building picks the
 * login layout by remote kind and then adds the shared transfer part; both parsers pick the layout
 * the same way and hand one reader from the login step to the transfer step. Two independent
 * helpers compose host and user names.
 */
#include "harrowg9/tasks/remote_site_block.h"

#include <cctype>
#include <charconv>

#include "harrowg9/tasks/task_job.h"

namespace harrowg9 {

namespace {

constexpr char kOnlineDefaultHost[] = "online.harrowgleam.example";
constexpr char kOnlineHostStem[] = "s";
constexpr char kOnlineHostSuffix[] = ".online.harrowgleam.example";
constexpr std::size_t kOnlineHostDigits = 10;

class BlockWriter {
 public:
  void Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    // Written for an empty text too, so the field keeps its place. The text itself must hold no
    // NUL, or the reader would take its rest as the next field.
    bytes_.push_back(0);
  }
  void Number(int value) { Text(std::to_string(value)); }
  // Moves the bytes out, so this is the writer's last call.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Fields in order; a field past the block's end reads as missing and leaves its member alone.
class BlockReader {
 public:
  explicit BlockReader(const std::vector<std::uint8_t>& block) : block_(block) {}
  bool Text(std::string& out) {
    if (position_ >= block_.size()) return false;
    std::size_t end = position_;
    while (end < block_.size() && block_[end] != 0) ++end;
    out.assign(reinterpret_cast<const char*>(block_.data()) + position_, end - position_);
    // Steps over the terminator. A last field without one is accepted: in "ab", NUL, "c" the
    // second read ends at 4 and leaves the position at 5, which the test above treats as the end.
    position_ = end + 1;
    return true;
  }
  // False means only that the field is missing. A field that is there but holds no number, or one
  // too large for an int, gives 0 and true; "12x" gives 12.
  bool Number(int& out) {
    std::string text;
    if (!Text(text)) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    out = error == std::errc() && end != text.data() ? value : 0;
    return true;
  }

 private:
  // Held by reference: the block must outlive the reader.
  const std::vector<std::uint8_t>& block_;
  std::size_t position_ = 0;
};

void WriteTransferAndConnection(BlockWriter& writer, const CConfigFTP3& transfer, const CConfigFTP4& connection) {
  writer.Number(transfer.m_bDownloadTemp);
  writer.Number(transfer.m_bUploadTemp);
  writer.Number(transfer.m_nTransferRetry);
  // Wait and timeout share one field, 16 bits each: wait 5 and timeout 60 give 60 x 65536 + 5 =
  // 3932165. A timeout from 32768 up sets the sign bit and is written as a negative number.
  writer.Number(static_cast<int>((static_cast<std::uint32_t>(transfer.m_nTransferWait) & 0xFFFF) |
                                 (static_cast<std::uint32_t>(transfer.m_nTransferTimeout) << 16)));
  writer.Number(transfer.m_bKeepLocalTime);
  writer.Number(transfer.m_bKeepServerTime);
  writer.Text(connection.m_strAsciiExtensions);
  writer.Number(connection.m_nConnectRetry);
  writer.Number(connection.m_nConnectWait);
  writer.Number(connection.m_nConnectTimeout);
  writer.Number(connection.m_nTransferMode);
}

void ReadTransferAndConnection(BlockReader& reader, CConfigFTP3& transfer, CConfigFTP4& connection) {
  int waitAndTimeout = 0;
  // The chain runs left to right, which is the block's order, and stops at the first missing
  // field; members further on keep their values.
  if (!reader.Number(transfer.m_bDownloadTemp) || !reader.Number(transfer.m_bUploadTemp) ||
      !reader.Number(transfer.m_nTransferRetry) || !reader.Number(waitAndTimeout))
    return;
  // The way back through unsigned keeps the shift from spreading the sign bit: 3932165 gives wait
  // 5 and timeout 60.
  transfer.m_nTransferWait = static_cast<int>(static_cast<std::uint32_t>(waitAndTimeout) & 0xFFFF);
  transfer.m_nTransferTimeout = static_cast<int>(static_cast<std::uint32_t>(waitAndTimeout) >> 16);
  if (reader.Number(transfer.m_bKeepLocalTime) && reader.Number(transfer.m_bKeepServerTime) &&
      reader.Text(connection.m_strAsciiExtensions) && reader.Number(connection.m_nConnectRetry) &&
      reader.Number(connection.m_nConnectWait) && reader.Number(connection.m_nConnectTimeout))
    reader.Number(connection.m_nTransferMode);
}

// True only when the whole login was there. On false, the members read before the gap have already
// been replaced.
bool ReadFtpLogin(BlockReader& reader, CConfigFTP1& ftp) {
  return reader.Text(ftp.m_strHost) && reader.Text(ftp.m_strLogon) && reader.Text(ftp.m_strPassword) &&
         reader.Number(ftp.m_bAnonymous) && reader.Number(ftp.m_nPort) && reader.Number(ftp.m_bPassive) &&
         reader.Number(ftp.m_bSavePassword);
}

bool ReadOnlineLogin(BlockReader& reader, std::string& account, std::string& password, int& savePassword) {
  return reader.Text(account) && reader.Text(password) && reader.Number(savePassword);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildRemoteSiteBlock(int remoteKind, const CConfigFTP1& ftp,
                                                              const CConfigOnlinePage& online,
                                                              const CConfigFTP3& transfer,
                                                              const CConfigFTP4& connection) {
  BlockWriter writer;
  if (remoteKind == kRemoteKindFtp) {
    // Only the FTP kind needs a host here; an empty online account is still written.
    if (ftp.m_strHost.empty()) return std::nullopt;
    writer.Text(ftp.m_strHost);
    writer.Text(ftp.m_strLogon);
    // A password the user did not ask to save is never written: the run asks for it.
    writer.Text(ftp.m_bSavePassword ? ftp.m_strPassword : std::string());
    writer.Number(ftp.m_bAnonymous);
    writer.Number(ftp.m_nPort);
    writer.Number(ftp.m_bPassive);
    // Written even when the password was left out, so the reader gets the user's choice along with
    // the empty field.
    writer.Number(ftp.m_bSavePassword);
  } else if (remoteKind == kRemoteKindOnline) {
    writer.Text(online.m_strLogon);
    writer.Text(online.m_bSavePassword ? online.m_strPassword : std::string());
    writer.Number(online.m_bSavePassword);
  } else {
    return std::nullopt;
  }
  WriteTransferAndConnection(writer, transfer, connection);
  return writer.Take();
}

int ParseRemoteSiteBlock(CTaskJob& job, const std::vector<std::uint8_t>& block) {
  if (block.empty()) return 0;
  BlockReader reader(block);
  // Dereferenced whatever the kind, so an FTP job must have its online page too.
  CConfigOnlinePage& online = *job.m_pOnline;
  const bool loginRead =
      job.m_nRemoteKind == kRemoteKindOnline
          ? ReadOnlineLogin(reader, online.m_strLogon, online.m_strPassword, online.m_bSavePassword)
          : ReadFtpLogin(reader, *job.m_pFTP1);
  // Success below means the block was not empty, not that it was complete: a short block also
  // returns 1.
  if (loginRead) ReadTransferAndConnection(reader, *job.m_pFTP3, *job.m_pFTP4);
  return 1;
}

int ParseRemoteSiteBlockToPages(CConfigFTP1& ftp, CConfigFTP3* transfer, CConfigFTP4* connection,
                                const std::vector<std::uint8_t>& block, int remoteKind) {
  if (block.empty()) return 0;
  BlockReader reader(block);
  // For the online kind the page's host, port, anonymous and passive members are left as they
  // were. A kind other than online is read as FTP.
  const bool loginRead = remoteKind == kRemoteKindOnline
                             ? ReadOnlineLogin(reader, ftp.m_strLogon, ftp.m_strPassword, ftp.m_bSavePassword)
                             : ReadFtpLogin(reader, ftp);
  // With only one of the two pages given, neither is filled.
  if (loginRead && transfer != nullptr && connection != nullptr)
    ReadTransferAndConnection(reader, *transfer, *connection);
  return 1;
}

// Only leading digits count: "42abc" gives a host starting "s42", "abc42" the default host, and of
// twelve digits the first ten are used.
std::string BuildOnlineHostName(std::string_view account) {
  std::size_t digits = 0;
  while (digits < account.size() && digits < kOnlineHostDigits &&
         std::isdigit(static_cast<unsigned char>(account[digits])))
    ++digits;
  if (digits == 0) return kOnlineDefaultHost;
  return std::string(kOnlineHostStem) + std::string(account.substr(0, digits)) + kOnlineHostSuffix;
}

std::string JoinUserAndHost(std::string_view user, std::string_view host) {
  if (user.empty()) return {};
  return std::string(user) + "@" + std::string(host);
}

}  // namespace harrowg9
