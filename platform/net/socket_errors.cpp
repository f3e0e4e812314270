/*
 * Translates a socket failure between three forms: the errno a POSIX call leaves, the WSA number
 * callers compare, and a short phrase for logs. Both functions are plain switches without shared
 * state, and each has a default, so an unlisted value still gets an answer.
 */
#include "platform/net/socket_errors.h"

#include <cerrno>

namespace platform {

DWORD SocketErrorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    // A connect still under way reads as a would-block, which is what callers of Connect test for;
    // WSAEINPROGRESS is not produced here.
    case EAGAIN:
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    // Writing to a connection the peer has ended gives EPIPE, so callers see it as a reset.
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

std::string SocketErrorText(DWORD error) {
  switch (error) {
    case WSAECONNREFUSED: return "the connection was refused";
    case WSAETIMEDOUT: return "no answer within the time-out";
    case WSAHOST_NOT_FOUND: return "the host name is not known";
    case WSAENETDOWN:
    case WSAENETUNREACH: return "the network cannot be reached";
    case WSAEHOSTUNREACH: return "the host cannot be reached";
    case WSAECONNRESET:
    case WSAECONNABORTED: return "the connection was cut";
    case WSAEADDRNOTAVAIL: return "the address is not valid here";
    case WSAEACCES: return "access was denied";
    // 10035, for one, has no phrase and reads "socket error 10035".
    default: return "socket error " + std::to_string(error);
  }
}

}  // namespace platform
