#pragma once
// What the four data connections of a control connection share. Their notifications call back
// into the control connection, whose progress callbacks serve the thread's timers, so a tick can
// end the step and delete the data socket while its own notification is still on the stack. Such
// a socket is closed at once, stops calling its owner, and is deleted when the notification
// returns; every notification looks at Released() after each call out.
#include <memory>

#include "platform/net/async_socket.h"

namespace harrowg9 {

class CControlSocket;

class DataSocketBase : public platform::AsyncSocket {
 public:
  // The owner holds its data sockets through this deleter.
  struct Deleter {
    void operator()(DataSocketBase* socket) const;
  };

 protected:
  class NotificationScope {
   public:
    explicit NotificationScope(DataSocketBase& socket) : socket_(socket) { ++socket_.m_notificationDepth; }
    ~NotificationScope();
    NotificationScope(const NotificationScope&) = delete;
    NotificationScope& operator=(const NotificationScope&) = delete;

   private:
    DataSocketBase& socket_;
  };

  // True once the owner let the socket go during one of its notifications.
  bool Released() const { return m_released; }
  // Closes what the socket holds besides its connection (a local file) when it is let go.
  virtual void OnRelease() {}

  CControlSocket* m_owner = nullptr;

 private:
  int m_notificationDepth = 0;
  bool m_released = false;
};

template <class Socket>
using DataSocketPtr = std::unique_ptr<Socket, DataSocketBase::Deleter>;

template <class Socket, class... Args>
DataSocketPtr<Socket> MakeDataSocket(Args&&... args) {
  return DataSocketPtr<Socket>(new Socket(std::forward<Args>(args)...));
}

}  // namespace harrowg9
