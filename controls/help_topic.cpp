/*
 * Holds one handler for the whole program, created on first use.
 */
#include "controls/help_topic.h"

#include <utility>

namespace harrowg9 {

namespace {

HelpTopicHandler& Handler() {
  static HelpTopicHandler handler;
  return handler;
}

}  // namespace

HelpTopicHandler SetHelpTopicHandler(HelpTopicHandler handler) { return std::exchange(Handler(), std::move(handler)); }

void ShowHelpTopic(platform::UINT contextId) {
  // Calling an empty std::function would throw, so the request is dropped.
  if (Handler()) Handler()(contextId);
}

}  // namespace harrowg9
