#pragma once
// Decoding the body of a mail part by its transfer encoding.
#include <functional>
#include <string_view>

#include "archivers/mail/mail_header.h"
#include "archivers/mail/mail_part_reader.h"

namespace harrowg9 {

using MailWrite = std::function<bool(std::string_view)>;

// Reads the rest of the current part and writes its decoded bytes. Base64 skips characters
// outside its alphabet and ends at the first '='; in text parts its decoded carriage returns
// are dropped. Quoted-printable joins lines ended by '=', drops decoded carriage returns and
// reads "=XY" as one byte. Without an encoding the bytes are copied. The line end before a
// boundary belongs to the boundary. False when a write fails (the part is still read).
bool DecodeMailBody(MailPartReader& reader, MailTransferEncoding encoding, bool textPart, const MailWrite& write);

}  // namespace harrowg9
