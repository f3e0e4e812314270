#pragma once
// Time stamps of local files as transfers and archive readers set them: the write time in the
// form of an FTP "MDTM" reply, and setters from C times (seconds since 1970). Paths are
// Windows-form.
#include <cstdint>
#include <string>

namespace platform {

// The file's last-write time in UTC as "%4d%02d%02d%02d%02d%02d"; empty when it cannot be read.
std::string FormatFileWriteTime(const std::string& fileName);

// Sets only the last-write time. 0 when set, -1 otherwise (also for times before 1970 or
// beyond the range of file times, which leave the file untouched). Folders work too.
int SetFileWriteTimeFromTimeT(const std::string& fileName, std::int64_t writeTime);
// The same with the time given as two 32-bit halves, low half first.
int SetFileWriteTimeFromTimeT(const std::string& fileName, std::uint32_t writeTimeLow,
                              std::uint32_t writeTimeHigh);

// Sets creation, access and write times; 0 when all were set, -1 otherwise. This platform keeps
// no creation time, so that one is only range-checked.
int SetFileTimesFromTimeT(const std::string& fileName, std::int64_t creationTime,
                          std::int64_t accessTime, std::int64_t writeTime);

}  // namespace platform
