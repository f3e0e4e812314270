#pragma once
// The busy cursor over the program's windows while a long operation runs for one of them.
// Scopes nest; the cursor shows from the first until the last ends. Without an owner window, or
// without a front end that shows cursors (headless, tests), nothing is shown.
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

class WaitCursor {
 public:
  explicit WaitCursor(HWND owner);
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool shown_ = false;
};

// Called with true when the first scope begins and false when the last ends; any thread. The
// GUI front end sets it; null removes it.
void SetWaitCursorHandler(std::function<void(bool busy)> handler);

}  // namespace platform
