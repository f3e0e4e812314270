#pragma once
// The application's help, asked by every page and dialog for the topic whose context number is
// its own template id. The application installs the handler that shows its help file; until it
// does, a request shows nothing. Main thread.
#include <functional>

#include "platform/base/win_types.h"

namespace harrowg9 {

using HelpTopicHandler = std::function<void(platform::UINT contextId)>;

// Returns the handler it replaces; an empty handler turns help off.
HelpTopicHandler SetHelpTopicHandler(HelpTopicHandler handler);
void ShowHelpTopic(platform::UINT contextId);

}  // namespace harrowg9
