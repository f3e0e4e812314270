/*
 * Takes one incoming connection whose notification and receiving socket may come in either order:
 * whichever of OnAccept and HandTo runs second does the accept.
 */
#include "harrowg9/ftp/data_socket.h"

namespace harrowg9 {

namespace {

constexpr int kBacklog = 5;

}  // namespace

platform::UINT CDataSocket::ListenForData(const std::string& address) {
  if (!Create(0, address.c_str()) || !Listen(kBacklog)) return 0;
  std::string bound;
  if (!GetSockName(bound, m_port)) m_port = 0;
  return m_port;
}

void CDataSocket::HandTo(DataSocketBase* connection) {
  m_target = connection;
  if (m_connectionWaiting) AcceptWaiting();
}

void CDataSocket::OnAccept(int) {
  const NotificationScope scope(*this);
  if (Released()) return;
  m_connectionWaiting = true;
  if (m_target) AcceptWaiting();
}

void CDataSocket::AcceptWaiting() {
  // Cleared before the accept, so a later HandTo does not accept the same connection again.
  m_connectionWaiting = false;
  Accept(*m_target);
}

}  // namespace harrowg9
