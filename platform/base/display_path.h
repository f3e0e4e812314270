#pragma once
// Paths as people meet them. The system holds Windows-form paths; a person reads every path in
// POSIX form and may type either form. These are the one conversion at that boundary: where a
// path fills a message, a list cell or a log line, and where typed text becomes a path. Neither
// changes the last error, so a message about a failure can be built before the error is read.
#include <string>
#include <string_view>

namespace platform {

// "C:\home\me\x.zip" -> "/home/me/x.zip", other drives and shares through the drive table;
// a relative name "home\me\f.txt" -> "home/me/f.txt". Wildcards and macros ("<DOCUMENTS>")
// stay as they are. A path no folder stands behind now (a drive or share that is away) is shown
// as it is held.
std::string ToDisplayPath(std::string_view path);

// What a person typed, as the system holds it: a POSIX path "/home/me/x.zip" -> "C:\home\me\x.zip"
// through the drive table (a folder of a mounted medium or share gets its letter); the Windows
// form is taken as it is, with '/' as a separator too; relative text gets '\' separators. The
// wildcards '*' and '?' stay wildcards.
std::string FromDisplayPath(std::string_view typed);

// The path an edit that showed ToDisplayPath(held) now stands for: text left as it was shown
// keeps `held` whole (a name with a literal '*' stays that name); edited text is converted by
// `convert` (FromDisplayPath or FromDisplayServerPath).
std::string FromEditedDisplayPath(std::string_view text, std::string_view held,
                                  std::string (*convert)(std::string_view) = FromDisplayPath);

// A path on a server or a disc (a remote path is the server's own, never a drive's): typed
// "/up/x.zip" -> "\up\x.zip"; nothing is looked up in the drive table.
std::string FromDisplayServerPath(std::string_view typed);

}  // namespace platform
