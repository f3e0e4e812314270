#pragma once
// Socket error numbers. Socket calls set the thread's last error to these values, which the
// transfer code compares against and writes to its logs.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

enum : DWORD {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEMSGSIZE = 10040,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSAHOST_NOT_FOUND = 11001,
};

// The socket error that stands for an errno value of a socket call.
DWORD SocketErrorFromErrno(int errnoValue);

// What the error means, in a few words for a log ("the connection was refused"); the number
// for one without words.
std::string SocketErrorText(DWORD error);

}  // namespace platform
