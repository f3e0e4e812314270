#pragma once
// The kit ends an erase on its own thread: the end is posted to the dialog,
// whose handler runs on the main thread, and is dropped when the dialog is gone
// by then.
#include <functional>

#include <wx/window.h>

#include "platform/base/win_types.h"

namespace harrowg9 {

class KitEraseCompletion {
 public:
  void Watch(wxWindow* dialog, std::function<void(bool failed)> ended);
  // The context to give the kit with Done.
  void* Context() const;
  static void Done(void* context, platform::BYTE failed);

 private:
  platform::HWND dialog_ = 0;
};

}  // namespace harrowg9
