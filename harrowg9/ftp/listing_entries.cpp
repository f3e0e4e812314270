/*
 * Cuts a listing into CR LF lines and chains the entries found in them. Both parsers feed one name
 * check, and `format` carries what was learned from line to line and, through the caller, to later
 * listings.
 */
#include "harrowg9/ftp/listing_entries.h"

#include <limits>

#include "harrowg9/ftp/ftp_list_parser.h"
#include "harrowg9/ftp/listing_time.h"
#include "harrowg9/ftp/loose_list_parser.h"

namespace harrowg9 {

namespace {

// Only whole names "." and ".." are refused; "a..b" passes.
bool IsSafeEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("*?\"<>|/\\") == std::string_view::npos;
}

// One line as an entry; null when it is none.
FtpFileItem* ParseEntry(std::string_view line, int& format) {
  auto* item = FtpFileItem::Clear(new FtpFileItem);
  FtpParseResult parsed;
  if (ParseFtpListLine(&parsed, line.data(), line.size())) {
    std::string_view name(parsed.name, parsed.nameLength);
    // For a name of blanks only, npos is cut to the size and the name becomes empty, which the
    // check below drops.
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    item->name = name;
    item->isFolder = parsed.isFolder;
    if (parsed.sizeKind != kSizeNone)
      item->size = static_cast<std::int64_t>(
          std::min<std::uint64_t>(parsed.size, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    if (parsed.timeKind != kTimeNone) item->time = WithStartupDaylight(parsed.time);
    // Standard is final: from here on, lines the standard parser rejects are dropped. Loose is
    // not, as the standard parser still goes first on each line.
    format = kListingStandard;
  } else if (format == kListingStandard || !ParseLooseListLine(item, line.data(), line.size())) {
    delete item;
    return nullptr;
  } else {
    format = kListingLoose;
  }
  if (!IsSafeEntryName(item->name)) {
    delete item;
    return nullptr;
  }
  return item;
}

}  // namespace

FtpFileItem* ParseListingText(std::string_view text, int& format) {
  FtpFileItem* first = nullptr;
  FtpFileItem** link = &first;
  while (!text.empty()) {
    // A last line without its CR LF is a line too.
    const std::size_t end = text.find("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    if (FtpFileItem* item = ParseEntry(line, format)) {
      *link = item;
      link = &item->next;
    }
  }
  return first;
}

}  // namespace harrowg9
