#pragma once
// A whole "LIST" answer turned into file entries. The standard parser is tried on each line;
// the fallback parser only as long as no line of the connection's listings was a standard one.
#include <string_view>

#include "harrowg9/ftp/transfer_plan.h"

namespace harrowg9 {

enum FtpListingFormat : int { kListingUnknown = 0, kListingStandard = 1, kListingLoose = 2 };

// The entries in line order (owned by the caller), and `format` updated. Names are input from
// the server: entries that could leave the folder they are listed in ("/", "\", "." and "..")
// or that no file system takes are dropped.
FtpFileItem* ParseListingText(std::string_view text, int& format);

}  // namespace harrowg9
