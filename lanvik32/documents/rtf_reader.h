#pragma once
// Our reader of RTF: the text with its paragraphs (alignment, indents, spacing, page breaks),
// bold, italic, underline, size, colour and font (through the font and colour tables); pictures, objects, headers and other groups are
// skipped. Bytes of \'hh escapes are in the document's code page (\ansicpg, 1252 unless stated).
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/rich_edit_messages.h"

namespace lanvik32 {

struct RtfDocument {
  std::vector<platform::RichTextRun> runs;  // UTF-8; paragraphs end in "\n"
  bool valid = false;                       // the data starts with {\rtf
};

RtfDocument ReadRtf(std::string_view data);

// The runs' text, joined.
std::string PlainTextOf(const std::vector<platform::RichTextRun>& runs);

}  // namespace lanvik32
