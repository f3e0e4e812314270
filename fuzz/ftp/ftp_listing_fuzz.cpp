// Feeds arbitrary bytes as a server's listing: every line through the standard and the fallback
// parser must stay inside its bytes, and no entry may name a way out of its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "harrowg9/ftp/listing_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int start : {harrowg9::kListingUnknown, harrowg9::kListingStandard}) {
    int format = start;
    harrowg9::FtpFileItem* entries = harrowg9::ParseListingText(text, format);
    for (const harrowg9::FtpFileItem* item = entries; item; item = item->next)
      if (item->name.empty() || item->name == "." || item->name == ".." ||
          item->name.find_first_of("/\\") != std::string::npos)
        std::abort();
    harrowg9::FreeFtpFileItems(entries);
  }
  return 0;
}
