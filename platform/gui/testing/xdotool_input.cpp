/*
 * Turns focus and mouse requests into xdotool command lines run through the shell, with the exit
 * status as the result.
 */
#include "platform/gui/testing/xdotool_input.h"

#include <cstdlib>

namespace hgtest {

bool Xdotool(const std::string& arguments) {
  // The limit keeps a --sync that never completes from hanging the test; timeout then exits
  // non-zero, which reads as failure.
  const std::string command = "timeout 10 xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool FocusTopLevel(const wxString& title) {
  return Xdotool("search --onlyvisible --name '^" + title.utf8_string() + "$' windowfocus --sync");
}

bool MouseAt(const wxPoint& screen, const std::string& action) {
  return Xdotool("mousemove --sync " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " " + action);
}

}  // namespace hgtest
