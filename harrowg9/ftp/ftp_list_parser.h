#pragma once
// The standard parser of "LIST" lines: EPLF, UNIX "ls -l" style (with the Windows, NetWare and
// NetPresenz variants), MultiNet/VMS and MS-DOS/Windows NT. Lines come without their line end;
// the parser reads at most the given length.
#include <cstddef>
#include <cstdint>

namespace harrowg9 {

enum FtpSizeKind : int { kSizeNone = 0, kSizeBinary = 1, kSizeFromUnixLine = 2 };
enum FtpTimeKind : int { kTimeNone = 0, kTimeLocal = 1, kTimeRemoteMinute = 2, kTimeRemoteDay = 3 };

struct FtpParseResult {
  const char* name = nullptr;  // into the line; not terminated
  std::size_t nameLength = 0;
  int isFolder = 0;  // worth a change of folder
  int isFile = 0;    // worth a download
  int sizeKind = kSizeNone;
  std::uint64_t size = 0;
  int timeKind = kTimeNone;
  std::int64_t time = 0;  // C time: the server's wall clock read as UTC
  int idKind = 0;         // 1: a full EPLF id
  const char* id = nullptr;
  std::size_t idLength = 0;
};

// 1 when the line is an entry (the result filled), 0 otherwise.
int ParseFtpListLine(FtpParseResult* result, const char* line, std::size_t length);

}  // namespace harrowg9
