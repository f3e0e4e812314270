#pragma once
// Reading a window back as a user sees it: tesseract reads the text of screenshots (xdotool's
// input is in xdotool_input.h). Main thread; wx keeps handling events while a tool runs.
#include <optional>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

namespace hgtest {

// Runs the program (looked up on PATH) with its arguments to its end; its standard output, or
// nothing when it could not start or failed.
std::optional<std::string> RunDisplayTool(const std::vector<std::string>& argv);

// The text tesseract reads in the picture, scaled up first so that small window fonts read
// well; lines joined with '\n', surrounding space trimmed. Empty when nothing was read.
std::string ReadText(const wxImage& picture);

// What tesseract reads in the shown dialog of that title; empty while none is shown.
std::string ReadShownDialog(const wxString& title);

}  // namespace hgtest
