#pragma once
// Files packed by the compress utility (the "SZDD" form, names such as SETUP.EX_). A file
// that is not packed reads as itself, as the expansion functions of the platform treat it.
#include <string>

#include "platform/base/win_types.h"
#include "platform/cab/member_sink.h"

namespace platform {

// The name the file expands to (the name part of `path` only): a packed file whose name ends
// in '_' gets the character it stores in place of the '_' (or loses the '_' when it stores
// none); any other name stays. FALSE (last
// error set) when the file cannot be read.
BOOL GetExpandedName(const std::string& path, std::string& expandedName);

// Writes the expanded content (or an unpacked file's bytes) to the sink. FALSE with the last
// error set when the file cannot be read, its packed data are damaged or the sink fails.
BOOL LzExpand(const std::string& path, MemberSink& sink);

}  // namespace platform
