#pragma once
// The header texts of a message: encoded words for non-ASCII texts, line breaks taken out of
// what goes into a header, and the checks an address passes before it is offered to a server.
#include <string>
#include <string_view>

namespace platform::mail {

// CR and LF become blanks, so no text starts a header of its own.
std::string WithoutLineBreaks(std::string_view text);

// The text as it goes into a header: as it is when ASCII, else RFC 2047 base64 encoded words.
std::string EncodeHeaderText(std::string_view text);

// A Content-Disposition for an attachment: filename="..." when ASCII, else RFC 2231 filename*.
std::string AttachmentDisposition(std::string_view fileName);

// The mailbox part of "Name <a@b>", or the trimmed text itself.
std::string AddressOf(std::string_view recipient);

// An address a server may be given: one "@" with text on both sides, no blank, no control
// character, no angle bracket.
bool IsUsableAddress(std::string_view address);

// "From:"-style mailbox: "Name" <address>, the name encoded when needed.
std::string FormatMailbox(std::string_view name, std::string_view address);

std::string Base64(std::string_view bytes);

}  // namespace platform::mail
