#pragma once
// Member times stored as a DOS date and time (date in the high word), which archives hold in
// the local time of the machine that made them.
#include <cstdint>
#include <string>

#include "records/entry_time_text.h"

namespace harrowg9 {

// The listing text of the DOS time, without any time-zone conversion.
std::string FormatDosMemberTimeText(std::uint32_t dosDateTime, EntryTimeForm form);

// The DOS time read as local time, in seconds since 1970.
std::int64_t LocalDosTimeToUnixTime(std::uint32_t dosDateTime);

}  // namespace harrowg9
