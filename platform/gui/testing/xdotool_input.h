#pragma once
// Real input for GUI tests, sent through the X server with xdotool as a user's keys and clicks
// would be. Steps that end a modal dialog this way run in a ModalScript with Ending::ByInput.
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace hgtest {

// Runs xdotool with the arguments; true when it succeeded.
bool Xdotool(const std::string& arguments);
// Gives the keyboard focus to the shown top-level window of that title.
bool FocusTopLevel(const wxString& title);
// Moves the mouse to a point of the screen, then does `action` ("click 1", "mousedown 1", "").
bool MouseAt(const wxPoint& screen, const std::string& action = "click 1");

}  // namespace hgtest
