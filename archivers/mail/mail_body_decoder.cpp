#include "archivers/mail/mail_body_decoder.h"

#include <string>

#include "common/base64.h"

namespace harrowg9 {
namespace {

// '0'-'9', 'A'-'F' and 'a'-'f' as hexadecimal digits; anything else counts as 127.
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 127;
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Collects output and hands it on in pieces; a failed write is remembered while the part is
// still read to its end.
class BodySink {
 public:
  explicit BodySink(const MailWrite& write) : write_(write) {}
  void Put(char c) {
    buffer_ += c;
    if (buffer_.size() >= 16384) Flush();
  }
  void Put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= 16384) Flush();
  }
  bool Flush() {
    if (ok_ && !buffer_.empty()) ok_ = write_(buffer_);
    buffer_.clear();
    return ok_;
  }

 private:
  const MailWrite& write_;
  std::string buffer_;
  bool ok_ = true;
};

void DecodeBase64(MailPartReader& reader, bool textPart, BodySink& sink) {
  // Line ends and other characters outside the alphabet are skipped; a group the part cuts
  // short without a '=' gives nothing.
  Base64Decoder decoder(Base64Decoder::Outside::Skipped);
  std::string line;
  std::string bytes;
  while (reader.ReadLine(line)) {
    bytes.clear();
    decoder.Feed(line, bytes);
    for (const char byte : bytes)
      if (!(textPart && byte == '\r')) sink.Put(byte);
  }
}

void DecodeQuotedPrintable(MailPartReader& reader, BodySink& sink) {
  std::string line;
  std::string heldLineEnd;  // the line end before a boundary belongs to the boundary
  while (reader.ReadLine(line)) {
    sink.Put(heldLineEnd);
    heldLineEnd.clear();
    const std::string_view text = WithoutLineEnd(line);
    bool joined = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '=') {
        if (text[i] != '\r') sink.Put(text[i]);
        continue;
      }
      if (i + 1 == text.size()) {
        joined = true;
        break;
      }
      if (i + 2 >= text.size()) {  // a cut-off escape stays as it is
        sink.Put(text.substr(i));
        break;
      }
      const int byte = (16 * HexValue(static_cast<unsigned char>(text[i + 1])) +
                        HexValue(static_cast<unsigned char>(text[i + 2]))) & 0xFF;
      i += 2;
      if (byte != '\r') sink.Put(static_cast<char>(byte));
    }
    if (!joined && line.ends_with('\n')) heldLineEnd = "\n";
  }
  if (!reader.atBoundary()) sink.Put(heldLineEnd);
}

void CopyBody(MailPartReader& reader, BodySink& sink) {
  std::string line;
  std::string heldLineEnd;
  while (reader.ReadLine(line)) {
    sink.Put(heldLineEnd);
    heldLineEnd.clear();
    std::string_view text = line;
    if (text.ends_with("\r\n")) heldLineEnd = "\r\n";
    else if (text.ends_with('\n')) heldLineEnd = "\n";
    text.remove_suffix(heldLineEnd.size());
    sink.Put(text);
  }
  if (!reader.atBoundary()) sink.Put(heldLineEnd);
}

}  // namespace

bool DecodeMailBody(MailPartReader& reader, MailTransferEncoding encoding, bool textPart, const MailWrite& write) {
  BodySink sink(write);
  switch (encoding) {
    case MailTransferEncoding::kBase64:
      DecodeBase64(reader, textPart, sink);
      reader.SkipPart();
      break;
    case MailTransferEncoding::kQuotedPrintable:
      DecodeQuotedPrintable(reader, sink);
      break;
    case MailTransferEncoding::kNone:
      CopyBody(reader, sink);
      break;
  }
  return sink.Flush();
}

}  // namespace harrowg9
