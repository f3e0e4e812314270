/*
 * Collects one header block from a MailPartReader, keeping both the raw lines and the unfolded
 * values of the four fields used later. The values stay as written until asked for: MediaType and
 * Encoding interpret them on each call, and MailParameter picks one parameter out of a structured
 * value. For media types and parameters, comments in parentheses are blanked before the value is
 * cut at its semicolons, so a semicolon in a comment splits nothing.
 */
#include "archivers/mail/mail_header.h"

#include <algorithm>
#include <cctype>

namespace harrowg9 {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char matters: std::tolower is undefined for the negative values that bytes above
  // 127 can have as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsEmptyLine(std::string_view line) { return line == "\n" || line == "\r\n"; }

// "Name:" made of printable characters starts a header line.
bool StartsWithFieldName(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] > ' ' && line[at] <= '~' && line[at] != ':') ++at;
  return at > 0 && at < line.size() && line[at] == ':';
}

// Comments in parentheses (outside quotes) become blanks.
std::string WithoutComments(std::string_view value) {
  std::string text(value);
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"' && depth == 0) {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    }
    // An opening parenthesis has raised the depth by now and a closing one is blanked after
    // lowering it, so both disappear with the text between them. `a(b(c))d` becomes `a`, six
    // blanks and `d`.
    if (!quoted && depth > 0) {
      if (c == ')') --depth;
      text[i] = ' ';
    }
  }
  return text;
}

}  // namespace

bool IsHeaderField(std::string_view line, std::string_view name) {
  // The size test comes first so that the lookup of the colon stays inside the line.
  return line.size() > name.size() && line[name.size()] == ':' && Lower(line.substr(0, name.size())) == Lower(name);
}

MailHeader ReadMailHeader(MailPartReader& reader) {
  MailHeader header;
  std::string line;
  std::string ignored;
  std::string* field = nullptr;
  while (reader.ReadLine(line)) {
    if (IsEmptyLine(line)) break;
    const bool continues = field != nullptr && (line[0] == ' ' || line[0] == '\t');
    if (!continues && !StartsWithFieldName(line)) {
      reader.PushBack(line);
      break;
    }
    header.text += line;
    // The single blank rejoins a folded value: `multipart/mixed;` followed by an indented
    // `boundary=x` becomes `multipart/mixed; boundary=x`.
    if (continues) {
      *field += " " + std::string(Trim(line));
      continue;
    }
    const std::string_view value = Trim(std::string_view(line).substr(line.find(':') + 1));
    // Other fields are pointed at `ignored`, so their continuation lines collect there instead of
    // being added to the wanted field before them. A repeated field replaces its earlier value.
    field = IsHeaderField(line, "Content-Type")                ? &header.contentType
            : IsHeaderField(line, "Content-Transfer-Encoding") ? &header.transferEncoding
            : IsHeaderField(line, "Content-Disposition")       ? &header.disposition
            : IsHeaderField(line, "Subject")                   ? &header.subject
                                                               : &ignored;
    *field = std::string(value);
  }
  return header;
}

std::string MailHeader::MediaType(std::string_view fallback) const {
  const std::string value = WithoutComments(contentType);
  const std::string type = Lower(Trim(std::string_view(value).substr(0, value.find(';'))));
  // A value without a slash, be it empty or just `text`, counts as no media type.
  return type.find('/') == std::string::npos ? std::string(fallback) : type;
}

MailTransferEncoding MailHeader::Encoding() const {
  const std::string value = Lower(Trim(transferEncoding));
  // The name has to be followed by the end, a blank or a comment: `base64 (x)` matches,
  // `base64url` does not.
  const auto named = [&value](std::string_view name) {
    return value.starts_with(name) && (value.size() == name.size() || value[name.size()] == ' ' ||
                                       value[name.size()] == '(');
  };
  if (named("quoted-printable")) return MailTransferEncoding::kQuotedPrintable;
  if (named("base64")) return MailTransferEncoding::kBase64;
  return MailTransferEncoding::kNone;
}

std::optional<std::string> MailParameter(std::string_view value, std::string_view name) {
  const std::string text = WithoutComments(value);
  // Starting at the first semicolon skips the main value, so `text/plain` is never taken for a
  // parameter.
  std::size_t at = text.find(';');
  while (at != std::string::npos) {
    ++at;
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t equals = text.find('=', at);
    if (equals == std::string::npos) return std::nullopt;
    const bool wanted = Lower(Trim(std::string_view(text).substr(at, equals - at))) == Lower(name);
    std::string result;
    std::size_t i = equals + 1;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // A backslash gives the next character literally, so `"a\"b"` reads as `a"b` and the inner
        // quote does not end the value.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        result += text[i];
      }
      // Searching on from the closing quote keeps semicolons inside the value from starting a
      // parameter: after `name="a;b"; x=1` the next one found is that before `x`.
      at = text.find(';', i);
    } else {
      const std::size_t end = text.find(';', i);
      result = std::string(Trim(std::string_view(text).substr(i, end == std::string::npos ? std::string::npos : end - i)));
      at = end;
    }
    // Unwanted values are read as well, since only that shows where the next parameter begins. Of
    // duplicates, the first wins.
    if (wanted) return result;
  }
  return std::nullopt;
}

}  // namespace harrowg9
