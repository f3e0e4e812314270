/*
 * Turns the body of one mail part into its content according to the transfer encoding.
 * DecodeMailBody picks a decoder, which pulls lines from the MailPartReader and puts its output
 * into a BodySink, and the sink hands it to the caller's write function in larger pieces. The
 * decoders return nothing, so a failed write shows only in the result of the final Flush.
 */
#include "harrowg9/archivers/mail/mail_body_decoder.h"

#include <array>
#include <string>

namespace harrowg9 {
namespace {

int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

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
    // After a failed write nothing more is written, but the buffer is still emptied so that it
    // cannot grow while the rest is read.
    if (ok_ && !buffer_.empty()) ok_ = write_(buffer_);
    buffer_.clear();
    return ok_;
  }

 private:
  // Held by reference, so the write function must outlive the sink.
  const MailWrite& write_;
  std::string buffer_;
  bool ok_ = true;
};

void DecodeBase64(MailPartReader& reader, bool textPart, BodySink& sink) {
  std::string line;
  // The group lives across lines, so four characters may be split by a line end.
  std::array<int, 4> group{};
  int have = 0;
  bool ended = false;
  const auto put = [&](int byte) {
    // Text parts lose their carriage returns, so CR LF becomes LF; other parts keep each byte.
    if (!(textPart && byte == '\r')) sink.Put(static_cast<char>(byte));
  };
  while (reader.ReadLine(line)) {
    for (std::size_t i = 0; i < line.size() && !ended; ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == '=') {
        // A '=' in the third or fourth place ends the data with one or two bytes.
        if (have == 2) put((group[0] << 2) | (group[1] >> 4));
        if (have == 3) {
          put((group[0] << 2) | (group[1] >> 4));
          put(((group[1] & 0xF) << 4) | (group[2] >> 2));
        }
        // Later lines are still read, which brings the reader to the end of the part, but their
        // characters are ignored.
        ended = true;
        break;
      }
      const int value = Base64Value(c);
      // Line ends, blanks and other characters outside the alphabet are passed over.
      if (value < 0) continue;
      group[static_cast<std::size_t>(have++)] = value;
      if (have == 4) {
        // Four 6-bit values make three bytes: "TWFu" is 19, 22, 5, 46 and gives 77, 97, 110, which
        // is "Man".
        put((group[0] << 2) | (group[1] >> 4));
        put(((group[1] & 0xF) << 4) | (group[2] >> 2));
        put(((group[2] & 0x3) << 6) | group[3]);
        have = 0;
      }
    }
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
      // A '=' at the end of the line is a soft break: the next line follows directly, without a
      // line end.
      if (i + 1 == text.size()) {
        joined = true;
        break;
      }
      if (i + 2 >= text.size()) {  // a cut-off escape stays as it is
        sink.Put(text.substr(i));
        break;
      }
      // "=3D" gives 16 * 3 + 13 = 61, the '=' itself.
      const int byte = (16 * HexValue(static_cast<unsigned char>(text[i + 1])) +
                        HexValue(static_cast<unsigned char>(text[i + 2]))) & 0xFF;
      i += 2;
      if (byte != '\r') sink.Put(static_cast<char>(byte));
    }
    if (!joined && line.ends_with('\n')) heldLineEnd = "\n";
  }
  // When the input ends without a boundary, the last line end belongs to the text after all.
  if (!reader.atBoundary()) sink.Put(heldLineEnd);
}

void CopyBody(MailPartReader& reader, BodySink& sink) {
  std::string line;
  std::string heldLineEnd;
  while (reader.ReadLine(line)) {
    sink.Put(heldLineEnd);
    heldLineEnd.clear();
    std::string_view text = line;
    // Unlike the quoted-printable decoder, this one passes CR LF on unchanged.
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
