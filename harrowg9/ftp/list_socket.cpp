#include "harrowg9/ftp/list_socket.h"

#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/listing_entries.h"
#include "platform/base/last_error.h"

namespace harrowg9 {

namespace {

constexpr int kReceiveBlock = 65536;

}  // namespace

CListSocket::CListSocket(CControlSocket* owner, int listingFormat) : m_listingFormat(listingFormat) {
  m_owner = owner;
}

CListSocket::~CListSocket() { FreeFtpFileItems(m_entries); }

void CListSocket::OnReceive(int) {
  const NotificationScope scope(*this);
  if (Released() || m_peerClosed) return;
  if (ReceiveBlock() != kEnded) return;
  Finish();
}

// The close can come before all the data was read: the rest is read first.
void CListSocket::OnClose(int) {
  const NotificationScope scope(*this);
  if (Released() || m_peerClosed) return;
  while (ReceiveBlock() == kReceived) {
  }
  Finish();
}

CListSocket::ReceiveOutcome CListSocket::ReceiveBlock() {
  char block[kReceiveBlock];
  const int received = Receive(block, kReceiveBlock);
  if (received > 0) {
    m_received.append(block, static_cast<std::size_t>(received));
    m_owner->NoteDataActivity();
    return kReceived;
  }
  if (received == platform::SOCKET_ERROR && platform::GetLastError() == platform::WSAEWOULDBLOCK) return kMoreToCome;
  return kEnded;
}

// The end of the data: the step waiting for it looks at once instead of at the next tick.
void CListSocket::Finish() {
  m_peerClosed = 1;
  Close();
  m_owner->OnDataConnectionEnded();
}

void CListSocket::ParseListing() {
  if (m_received.empty()) return;
  FtpFileItem* parsed = ParseListingText(m_received, m_listingFormat);
  FtpFileItem** tail = &m_entries;
  while (*tail) tail = &(*tail)->next;
  *tail = parsed;
  m_received.clear();
}

FtpFileItem* CListSocket::TakeEntries() {
  FtpFileItem* entries = m_entries;
  m_entries = nullptr;
  return entries;
}

}  // namespace harrowg9
