#pragma once
// Member times as cabinet, ARJ and LHA listings show them: zero-padded month and hour, unlike
// the entry time text of the other formats. Cabinets keep the seconds; ARJ and LHA listings
// stop at the minute.
#include <cstdint>
#include <string>

namespace harrowg9 {

enum class MemberTimeForm {
  kWithSeconds,     // "%02u/%02u/%04u %02u:%02u:%02u"
  kWithoutSeconds,  // "%02u/%02u/%04u %02u:%02u"
};

std::string FormatMemberTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                 unsigned second, MemberTimeForm form);

// Seconds since 1970, shown as local time.
std::string FormatUnixMemberTimeText(std::int64_t unixTime, MemberTimeForm form);

}  // namespace harrowg9
