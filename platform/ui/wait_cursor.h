#pragma once
// The busy cursor over the program's windows while a long operation runs. Scopes nest, on any
// thread; the cursor shows from the first until the last ends. Without a front end that shows
// cursors (headless, tests), nothing is shown.
#include <functional>

namespace platform {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Called with true when the first scope begins and false when the last ends; any thread. The
// GUI front end sets it; null removes it.
void SetWaitCursorHandler(std::function<void(bool busy)> handler);

}  // namespace platform
