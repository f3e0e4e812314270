#pragma once
// The fallback parser of "LIST" lines the standard parser does not know: blank-separated fields
// holding a date ("10-16-09") or a time ("2:05pm"), optionally "<DIR>" or a size, then the name.
#include <cstddef>
#include <string>
#include <string_view>

#include "harrowg9/ftp/transfer_plan.h"

namespace harrowg9 {

// 1 when the line is an entry: the item's name, folder flag, size and time are written.
int ParseLooseListLine(FtpFileItem* item, const char* line, std::size_t length);

// True when the text is not empty and all decimal digits.
bool IsAllDigits(std::string_view text);

// The field with that index; fields are separated by runs of `separator`, and a leading
// separator makes an empty first field. False (and an empty field) when there are fewer.
bool GetBlankField(std::string& field, std::string_view line, int index, char separator);
// The rest of the line from the start of that field.
bool GetRestFromField(std::string& rest, std::string_view line, int index, char separator);

}  // namespace harrowg9
