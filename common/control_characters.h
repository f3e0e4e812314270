#pragma once
// Texts from outside (a path, a command line, a request) written into a log line: escaped, so
// that none can end the line and start one of its own.
#include <string>
#include <string_view>

// CR, LF and tab as "\r", "\n", "\t", other control characters as "\xHH".
std::string EscapeControlCharacters(std::string_view text);
