#pragma once
// The listener of an active-mode data connection: it listens on the control connection's local
// address and hands the one connection the server makes to the data socket that moves the data.
#include <string>

#include "harrowg9/ftp/data_socket_base.h"

namespace harrowg9 {

class CDataSocket : public DataSocketBase {
 public:
  // The port it listens on (any free port of `address`), or 0 when it cannot listen.
  platform::UINT ListenForData(const std::string& address);
  // The socket that takes the accepted connection; a connection already waiting goes to it now.
  void HandTo(DataSocketBase* connection);

 protected:
  void OnAccept(int errorCode) override;

 private:
  void AcceptWaiting();

  DataSocketBase* m_target = nullptr;
  bool m_connectionWaiting = false;
  platform::UINT m_port = 0;
};

}  // namespace harrowg9
