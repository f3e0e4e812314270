/*
 * Lays out and draws text inside a rectangle. DrawText cuts the text into raw lines, strips
 * prefixes and adds ellipses, and measures the result; it then returns the size, stores a record,
 * or draws line by line. Layout is done in device pixels, where the font is measured, and only
 * positions and sizes are converted back to logical units. Wrapping happens before the prefixes
 * are removed, so the wrapping code measures a stripped copy while keeping the marks.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw/device_context_internal.h"
#include "platform/draw/font_resolver.h"
#include "platform/draw/text_output.h"
#include "platform/draw/text_run.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace {

struct Line {
  std::string text;
  int underline = -1;  // byte of the character a prefix marks
};

// Removes prefix characters: "&x" marks x (only the first mark is kept), "&&" is one "&".
Line StripPrefixes(const std::string& text, bool mark) {
  Line line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone "&" at the end has nothing to mark and stays as text. With `mark` set, "Save &As"
    // becomes "Save As" with underline 5.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && mark && line.underline < 0) line.underline = static_cast<int>(line.text.size());
    }
    line.text += text[i];
  }
  return line;
}

std::string ExpandTabs(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // At least one blank, then on to the next multiple of 8: "ab" and a tab give six blanks, and a
    // tab already at a multiple of 8 gives eight.
    do out += ' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

std::vector<std::string> SplitParagraphs(const std::string& text) {
  // Starts with one part, so empty text still makes one line. A break at the end adds an empty
  // line: "a\r\nb\n" gives "a", "b" and "".
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

// Breaks a paragraph at blanks so each line, as it will show (`shown`), fits `width` device
// pixels; a word wider than that keeps a line of its own.
template <typename Shown>
std::vector<std::string> WrapWords(const draw::ResolvedFont& font, const std::string& paragraph, int width,
                                   Shown shown) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    std::size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(i, end - i);
    const std::string candidate = current.empty() ? word : current + " " + word;
    // An empty `current` accepts whatever comes, which is how a word that is too wide gets its own
    // line. Otherwise the blank at the break is dropped: if only "one two" fits, "one two three"
    // gives "one two" and "three".
    if (!current.empty() && draw::TextWidth(font, shown(candidate)) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    i = end + 1;
  }
  // Also runs for an empty paragraph, so blank lines keep their height.
  lines.push_back(current);
  return lines;
}

// Cuts the line so that it and "..." fit `width`; at a word end with DT_WORD_ELLIPSIS.
void AddEllipsis(const draw::ResolvedFont& font, Line& line, int width, bool atWord) {
  if (draw::TextWidth(font, line.text) <= width) return;
  std::string kept = line.text;
  while (!kept.empty()) {
    // Steps back over UTF-8 continuation bytes, so a character is removed whole and never split.
    std::size_t cut = kept.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    if (atWord) {
      // "open the file" is cut to "open the" and, if that is still too wide, to "open". A single
      // word without blanks is shortened by characters instead.
      const std::size_t blank = kept.rfind(' ', cut);
      cut = blank == std::string::npos ? cut : blank;
    }
    kept.resize(cut);
    if (draw::TextWidth(font, kept + "...") <= width) break;
  }
  // The marked character may have been cut off; its index would then point into the dots or past
  // them.
  if (line.underline >= static_cast<int>(kept.size())) line.underline = -1;
  line.text = kept + "...";
}

}  // namespace

int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !text || !rect || !dc->target) return 0;
  std::string source(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
  if (format & DT_EXPANDTABS) source = ExpandTabs(source);
  const draw::ResolvedFont& font = draw::CurrentFont(*dc);
  const double scaleX = draw::DeviceScaleX(*dc), scaleY = draw::DeviceScaleY(*dc);
  // When just one of the two extents is negative, logical y grows upwards, and moving down a line
  // has to subtract. DeviceScaleY is absolute and does not carry this sign.
  const int yDirection = (dc->state.mapping.viewportExt.cy < 0) != (dc->state.mapping.windowExt.cy < 0) ? -1 : 1;
  const int width = static_cast<int>(std::lround(std::abs(rect->right - rect->left) * scaleX));
  const int lineHeight = font.ascent + font.descent + ((format & DT_EXTERNALLEADING) ? font.externalLeading : 0);

  std::vector<std::string> raw;
  if (format & DT_SINGLELINE) {
    std::string flat;
    for (char c : source) {
      // Breaks vanish without a blank in their place: "a\nb" becomes "ab".
      if (c != '\r' && c != '\n') flat += c;
    }
    raw.push_back(flat);
  } else {
    for (const std::string& paragraph : SplitParagraphs(source)) {
      if (format & DT_WORDBREAK) {
        // Prefixes take no room.
        const auto shown = [format](const std::string& line) {
          return (format & DT_NOPREFIX) ? line : StripPrefixes(line, false).text;
        };
        for (const std::string& wrapped : WrapWords(font, paragraph, width, shown)) raw.push_back(wrapped);
      } else {
        raw.push_back(paragraph);
      }
    }
  }
  std::vector<Line> lines;
  for (const std::string& r : raw) {
    Line line = (format & DT_NOPREFIX) ? Line{r, -1} : StripPrefixes(r, !(format & DT_HIDEPREFIX));
    // Runs after the prefixes are gone, so the underline index and the measured width refer to the
    // same text.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) AddEllipsis(font, line, width, format & DT_WORD_ELLIPSIS);
    lines.push_back(std::move(line));
  }

  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, draw::TextWidth(font, line.text));
  const int totalHeight = lineHeight * static_cast<int>(lines.size());
  const int rectHeight = static_cast<int>(std::lround(std::abs(rect->bottom - rect->top) * scaleY));
  int offset = 0;
  // Vertical placement applies to single lines only. In a 30-pixel rectangle a 16-pixel line
  // starts at 7 when centred and at 14 at the bottom; a line taller than the rectangle gets a
  // negative offset.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) offset = (rectHeight - lineHeight) / 2;
    else if (format & DT_BOTTOM) offset = rectHeight - lineHeight;
  }
  const auto logicalY = [&](int device) { return static_cast<int>(std::lround(device / scaleY)) * yDirection; };
  const auto logicalX = [&](int device) { return static_cast<int>(std::lround(device / scaleX)); };
  // Leaves before the recording branch, so measuring adds no record. Left and top stay; with y
  // growing upwards, bottom ends up below top in value, while the returned height is still
  // positive.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + logicalX(widest);
    rect->bottom = rect->top + logicalY(totalHeight);
    return std::abs(logicalY(totalHeight));
  }

  const int drawnHeight = std::abs(logicalY(offset + totalHeight));
  if (dc->recording) {
    // The call itself is kept, so playing it formats (and marks prefixes) on the target.
    DrawRecord record = draw::MakeRecord(DrawRecordKind::DrawText, {rect->left, rect->top, rect->right, rect->bottom,
                                                                    static_cast<LONG>(format)});
    // The text is stored with its tabs already expanded. It can be moved out because the lines
    // hold their own copies.
    record.text = std::move(source);
    dc->recording->push_back(std::move(record));
    return drawnHeight;
  }
  const UINT savedAlign = dc->state.textAlign;
  // x and y below are the top left corner of each line, so another alignment set by the caller
  // would shift the text. It is put back after the loop.
  dc->state.textAlign = TA_LEFT | TA_TOP;
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  const UINT clipOption = clip ? UINT{ETO_CLIPPED} : 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineWidth = draw::TextWidth(font, lines[i].text);
    int x = rect->left;
    // The spare room is halved in device pixels, then converted: a width of 100 and a line of 40
    // give 30 pixels.
    if (format & DT_CENTER) x = rect->left + logicalX((width - lineWidth) / 2);
    else if (format & DT_RIGHT) x = rect->right - logicalX(lineWidth);
    const int y = rect->top + logicalY(offset + static_cast<int>(i) * lineHeight);
    draw::DrawTextRun(*dc, x, y, lines[i].text, lines[i].underline, clipOption, clip);
  }
  dc->state.textAlign = savedAlign;
  return drawnHeight;
}

}  // namespace platform
