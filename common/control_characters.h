#pragma once
// Texts from outside (a path, a command line, a request) written into a log line: escaped, so
// that none can end the line and start one of its own, and every escape reads as one.
#include <string>
#include <string_view>

// CR, LF and tab as "\r", "\n", "\t", other control characters as "\xHH"; the backslash as "\\",
// so that a text's own "\n" cannot pass for an escaped line end; the line breaks of Unicode in
// UTF-8 (the C1 controls, NEL U+0085 among them, U+2028, U+2029) as "\u0085", "\u2028".
std::string EscapeControlCharacters(std::string_view text);
