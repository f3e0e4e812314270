#pragma once
// The display's own tools for GUI tests that drive windows as a user does: xdotool moves the
// pointer, clicks and types through the X server, tesseract reads text back from screenshots.
// Main thread; wx keeps handling events while a tool runs.
#include <optional>
#include <string>
#include <vector>

#include <wx/image.h>

namespace hgtest {

// Runs the program (looked up on PATH) with its arguments to its end; its standard output, or
// nothing when it could not start or failed.
std::optional<std::string> RunDisplayTool(const std::vector<std::string>& argv);

// xdotool with the arguments, e.g. {"mousemove", "10", "20", "click", "1"}; false on failure.
bool Xdotool(const std::vector<std::string>& arguments);

// The text tesseract reads in the picture, scaled up first so that small window fonts read
// well; lines joined with '\n', surrounding space trimmed. Empty when nothing was read.
std::string ReadText(const wxImage& picture);

}  // namespace hgtest
