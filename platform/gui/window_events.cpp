/*
 * Yields to pending events through the active event loop or, when there is none, through a
 * temporary loop activated for this call.
 */
#include "platform/gui/window_events.h"

#include <wx/evtloop.h>

namespace platform {

void ServeWindowEvents(bool userInput) {
  const long categories = wxEVT_CATEGORY_UI | (userInput ? wxEVT_CATEGORY_USER_INPUT : 0);
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    if (!loop->IsYielding()) loop->YieldFor(categories);
    return;
  }
  wxGUIEventLoop own;
  const wxEventLoopActivator active(&own);
  own.YieldFor(categories);
}

}  // namespace platform
