#pragma once
// Where the text of a document lies, and the filter that turns its bytes into plain text:
// formatting codes dropped, paragraph marks as CR LF, the document's own special bytes mapped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanvik32 {

// Filter kinds, by the first bytes of the data that holds the text.
enum DocumentKind : int {
  kWord1Text = 2,
  kWord2Text = 3,
  kWord6Text = 4,  // also text converted from a piece table
  kWordDosText = 5,
  kWordPerfectText = 6,
  kAmiProText = 7,
  kWorksText = 9,
  kPostScriptText = 10,
  kWord97Text = 11,
};

enum class DocumentDataMode { kPlain, kConverted, kWorksStream };

struct DocumentTextLocation {
  int kind = 0;
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  std::uint8_t paragraphByte = 10;
  bool oldWordPerfect = false;
};

// The kind table over the data's first bytes. `documentSize` is the size of the file or stream;
// `amiProTextStart` is where the text behind an Ami Pro [edoc] marker starts, when the caller
// found one. Nothing when the kind is unknown or the text starts outside the document; a length
// running past the document is cut at its end.
std::optional<DocumentTextLocation> LocateDocumentText(std::string_view head, std::uint64_t documentSize,
                                                       DocumentDataMode mode,
                                                       std::optional<std::uint64_t> amiProTextStart);

// The Ami Pro tags and style names, and Word fields, that neither the view nor the search shows.
// States carry from one piece of the text to the next.
class DocumentCodeSkipper {
 public:
  explicit DocumentCodeSkipper(bool amiPro) : amiPro_(amiPro) {}
  // True when the byte is dropped (the second < of << is kept, as the tag's end).
  bool Drop(std::uint8_t byte);

 private:
  bool amiPro_;
  bool inCode_ = false;
  bool inStyle_ = false;
  bool tagOpened_ = false;
  std::uint8_t before_[2] = {0, 0};
};

// FilterDocumentText over the located text: stops at a byte 0 or the end. The result is in the
// document's code page (1252).
std::string FilterDocumentText(std::string_view text, const DocumentTextLocation& location);

// Windows-1252 text as UTF-8.
std::string DocumentTextToUtf8(std::string_view text);

// The Windows-1252 byte of a UTF-16 unit, when the code page holds it.
std::optional<char> Windows1252ByteOf(char16_t code);

}  // namespace lanvik32
