/*
 * Deletes a data socket at once when none of its notifications is running, and otherwise closes it
 * and leaves the deletion to the outermost NotificationScope.
 */
#include "harrowg9/ftp/data_socket_base.h"

namespace harrowg9 {

void DataSocketBase::Deleter::operator()(DataSocketBase* socket) const {
  if (socket->m_notificationDepth == 0) {
    delete socket;
    return;
  }
  socket->m_released = true;
  socket->m_owner = nullptr;
  socket->Close();
  socket->OnRelease();
}

DataSocketBase::NotificationScope::~NotificationScope() {
  if (--socket_.m_notificationDepth == 0 && socket_.m_released) delete &socket_;
}

}  // namespace harrowg9
