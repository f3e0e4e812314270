#pragma once
// Files packed by the compress utility (the "SZDD" form, names such as SETUP.EX_). A file
// that is not packed reads as itself, as the expansion functions of the platform treat it.
#include <string>

#include "platform/base/files.h"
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

namespace platform {

// The handle-based expansion functions callers of the platform use. An LZ handle is taken from
// a file opened with CreateFile (files.h) by LZInit, read in pieces with LZRead and given back
// with LZClose; the whole content is expanded when the handle is made, so reads cannot fail on
// damaged data later.
constexpr int LZERROR_BADINHANDLE = -1;
constexpr int LZERROR_READ = -3;
constexpr int LZERROR_BADVALUE = -7;

// An LZ handle (0 or more) for the whole content of the open file, which stays the caller's
// to close; LZERROR_READ when its packed data are damaged, LZERROR_BADINHANDLE when it is not
// an open file that can be read.
int LZInit(FileHandle file);

// The name `source` expands to, as GetExpandedName gives it; 1, or LZERROR_BADINHANDLE.
int GetExpandedNameA(const std::string& source, std::string& expandedName);

// Up to `count` expanded bytes into `buffer`: how many, 0 at the end, LZERROR_BADVALUE for an
// unknown handle or a negative count.
int LZRead(int handle, void* buffer, int count);

void LZClose(int handle);

}  // namespace platform
