/*
 * Splits a file time into UTC fields and reassembles them as local time, in whole seconds.
 */
#include "harrowg9/ftp/upload_item_time.h"

#include <ctime>

#include "harrowg9/core/process_state.h"
#include "platform/base/file_time.h"

namespace harrowg9 {

std::int64_t UploadItemTime(const platform::FILETIME& lastWrite) {
  const std::time_t utc = platform::TimespecFromFileTime(lastWrite).tv_sec;
  std::tm broken{};
  if (gmtime_r(&utc, &broken) == nullptr) return 0;
  broken.tm_isdst = DaylightFlag;
  // mktime subtracts the zone's offset: two hours ahead of UTC, 12:00 becomes 10:00 UTC.
  return static_cast<std::int64_t>(std::mktime(&broken));
}

}  // namespace harrowg9
