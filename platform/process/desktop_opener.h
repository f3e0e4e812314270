#pragma once
// The desktop's opener (xdg-open), started for a document, a folder or an address. It answers
// only by its exit code, after the caller went on: when it ends without opening anything (no
// browser, no program for the type), a box owned by `owner` says so. The news is posted back to
// the thread that started the opener and shown from its message loop, so no thread waits for it;
// a thread that serves no messages never shows the box.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

// `target`: a POSIX path or an address, as the opener takes it and the box names it. FALSE with
// the last error set when the opener cannot start.
BOOL OpenWithDesktop(HWND owner, const std::string& target, const std::string& workingFolder);

}  // namespace platform
