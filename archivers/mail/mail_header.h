#pragma once
// One header block of a mail message or of a MIME part, and the values the decoder uses.
#include <optional>
#include <string>
#include <string_view>

#include "archivers/mail/mail_part_reader.h"

namespace harrowg9 {

enum class MailTransferEncoding { kNone, kQuotedPrintable, kBase64 };

struct MailHeader {
  std::string text;  // the header lines as read
  std::string contentType;
  std::string transferEncoding;
  std::string disposition;
  std::string subject;

  // The media type in lower case ("text/plain"), or `fallback` when there is none.
  std::string MediaType(std::string_view fallback) const;
  MailTransferEncoding Encoding() const;
};

// Reads header lines up to an empty line. A line that is neither a "Name:" line nor (after the
// first) a continuation is put back and ends the block, so a body may start at once.
MailHeader ReadMailHeader(MailPartReader& reader);

// A parameter of a structured value ("name" of `text/plain; name="a b.txt"`), unquoted;
// nothing when absent. Parameter names are compared without regard to case.
std::optional<std::string> MailParameter(std::string_view value, std::string_view name);

// Whether a header line's field name is `name` (without regard to case).
bool IsHeaderField(std::string_view line, std::string_view name);

}  // namespace harrowg9
