#pragma once
// The folder macros of task sources ("<DOCUMENTS>\*.*"), expanded to this user's folders when a
// backup scans its sources, when a set's sources are recorded and when a restore ends, so the
// same task script works for whichever user runs it.
#include <string>
#include <string_view>

namespace harrowg9 {

// The text from its first "<" on, with the macro replaced by its folder; text before the "<" is
// dropped. Unchanged when there is no complete macro, the macro is unknown, or this system has
// no folder for it.
std::string ExpandPathMacros(std::string_view text);

// A task source as a person reads it: its macro expanded, in POSIX form.
std::string SourceForDisplay(std::string_view source);

// The programs folder and the shared program files folder: the shell's, else the value the
// system's version key holds; empty when neither is known.
std::string GetProgramFilesFolder();
std::string GetCommonFilesFolder();

}  // namespace harrowg9
