#pragma once
// A plain object that is a message target: headless stand-ins for windows derive from it and
// handle their messages in WindowProc. The handle lives as long as the object, on the thread that
// constructed it.
#include "platform/base/win_types.h"

namespace platform {

class MessageTarget {
 public:
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  HWND Handle() const { return hwnd_; }

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  HWND hwnd_ = 0;
};

}  // namespace platform
