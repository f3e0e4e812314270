/*
 * Breaks formatted runs into positioned lines, cuts the lines into pages and draws one page.
 * SplitParagraphs turns the runs into measured words, and LayOutParagraph gathers these into lines
 * of pieces that refer back to their run by index. PaginateRichText works on line heights alone,
 * and DrawRichTextPage replays the stored positions. RunFonts supplies the fonts for both
 * measuring and drawing, so the context drawn on must have the resolution the layout was made for.
 */
#include "lanvik32/print/rich_text_pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/draw/device_context.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"
#include "platform/ui/log_font.h"

namespace lanvik32 {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr platform::LONG kFallbackHalfPoints = 20;
constexpr const char* kTabBlanks = "    ";

// One font a distinct run format, made for the context's resolution and deleted afterwards.
class RunFonts {
 public:
  // Only a reference to the defaults is kept, so they must outlive this object. The resolution is
  // at least 1 even when the device reports 0.
  RunFonts(platform::HDC dc, const platform::CHARFORMAT& defaults)
      : dc_(dc), defaults_(defaults), dpi_(std::max(1, platform::GetDeviceCaps(dc, platform::LOGPIXELSY))) {}
  ~RunFonts() {
    // A font must not be deleted while it is selected, so the context first gets back the font it
    // had before the first Select.
    if (original_ != nullptr) platform::SelectObject(dc_, original_);
    for (auto& [key, font] : fonts_) platform::DeleteObject(font.handle);
  }
  RunFonts(const RunFonts&) = delete;
  RunFonts& operator=(const RunFonts&) = delete;

  // Selects the run's font; its metrics.
  const platform::TEXTMETRIC& Select(const platform::RichTextRun& run) {
    const std::string& face = run.face.empty() ? defaults_.szFaceName : run.face;
    // The default height is in twips, twentieths of a point, so a tenth of it is half points: 240
    // gives 24, which is 12 points.
    const platform::LONG halfPoints = run.halfPoints > 0          ? run.halfPoints
                                      : defaults_.yHeight != 0 ? std::labs(defaults_.yHeight) / 10
                                                               : kFallbackHalfPoints;
    // Default effects join only when the run has no size of its own; a sized run stays plain even
    // if the defaults are bold.
    const platform::DWORD effects = run.effects | (run.halfPoints == 0 ? defaults_.dwEffects : 0);
    const auto key = std::make_tuple(face, halfPoints, effects);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
      platform::LOGFONT logFont;
      // A negative height asks for the character height without internal leading. A half point is
      // 1/144 inch, so 24 half points at 600 pixels an inch give -100.
      logFont.lfHeight = -static_cast<platform::LONG>(static_cast<long long>(halfPoints) * dpi_ / 144);
      logFont.lfWeight = (effects & platform::CFE_BOLD) != 0 ? platform::FW_BOLD : platform::FW_NORMAL;
      logFont.lfItalic = (effects & platform::CFE_ITALIC) != 0 ? 1 : 0;
      logFont.lfUnderline = (effects & platform::CFE_UNDERLINE) != 0 ? 1 : 0;
      std::strncpy(logFont.lfFaceName, face.c_str(), sizeof logFont.lfFaceName - 1);
      Font font{platform::CreateFontIndirect(&logFont), {}};
      const platform::HGDIOBJ previous = platform::SelectObject(dc_, font.handle);
      // Only the first font made replaces a foreign one; later selections replace fonts of this
      // object.
      if (original_ == nullptr) original_ = previous;
      platform::GetTextMetrics(dc_, &font.metrics);
      found = fonts_.emplace(key, font).first;
    }
    platform::SelectObject(dc_, found->second.handle);
    return found->second.metrics;
  }

  int Width(const platform::RichTextRun& run, const std::string& text) {
    Select(run);
    platform::SIZE size{};
    platform::GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  // How many bytes of `text` (whole characters, at least one) fit into `room`.
  std::size_t Fitting(const platform::RichTextRun& run, const std::string& text, int room) {
    Select(run);
    int fit = 0;
    platform::GetTextExtentExPoint(dc_, text.c_str(), static_cast<int>(text.size()), std::max(0, room), &fit, nullptr,
                                   nullptr);
    // The cut may fall inside a UTF-8 character, so it moves back to that character's first byte.
    // With a one-byte letter followed by a two-byte one, a fit of 2 becomes 1.
    std::size_t bytes = static_cast<std::size_t>(std::clamp(fit, 0, static_cast<int>(text.size())));
    while (bytes > 0 && bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    // Takes one whole character even when there is no room, because LayOutParagraph has to get
    // further with every line.
    if (bytes == 0) {
      bytes = 1;
      while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return bytes;
  }

 private:
  struct Font {
    platform::HFONT handle;
    platform::TEXTMETRIC metrics;
  };
  platform::HDC dc_;
  const platform::CHARFORMAT& defaults_;
  int dpi_;
  platform::HGDIOBJ original_ = nullptr;
  std::map<std::tuple<std::string, platform::LONG, platform::DWORD>, Font> fonts_;
};

// A word of one run with the blanks after it; lines break after blanks only, or inside a word
// that is wider than the line.
struct Word {
  std::size_t run;
  std::size_t offset;  // in the joined text
  std::string text;
  int width = 0;
  int trailingWidth = 0;  // of its trailing blank, which hangs over the line's end
};

struct Paragraph {
  std::vector<Word> words;
  std::size_t run = 0;  // the run of its first character, or of its end when it is empty
  std::size_t offset = 0;
};

// Control characters that would print as boxes become blanks; a tab becomes four.
std::string Printable(std::string_view text) {
  // Carriage returns are dropped, so a "\r\n" pair leaves only the line feed that SplitParagraphs
  // cuts at. Bytes from 128 up pass unchanged, which keeps UTF-8 characters whole.
  std::string printable;
  for (const char c : text) {
    if (c == '\t') printable += kTabBlanks;
    else if (c == '\r') continue;
    else printable += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  return printable;
}

// A paragraph may span several runs, and a word whose format changes inside it becomes several
// Word entries without a trailing blank between them. `fresh` is set while the last paragraph has
// not yet met its first character.
std::vector<Paragraph> SplitParagraphs(const std::vector<platform::RichTextRun>& runs, RunFonts& fonts) {
  std::vector<Paragraph> paragraphs(1);
  bool fresh = true;
  std::size_t offset = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::string& text = runs[r].text;
    std::size_t at = 0;
    while (at < text.size()) {
      if (fresh) {
        // For an empty paragraph this is the run holding its line feed, which later supplies the
        // font for the empty line's height.
        paragraphs.back().run = r;
        paragraphs.back().offset = offset + at;
        fresh = false;
      }
      const std::size_t feed = text.find('\n', at);
      const std::size_t end = feed == std::string::npos ? text.size() : feed;
      while (at < end) {
        const std::size_t blank = text.find(' ', at);
        // A word takes a single blank with it, so "a  b" becomes "a ", " " and "b". The search is
        // limited to the paragraph's end and the run's end.
        const std::size_t wordEnd = blank == std::string::npos || blank >= end ? end : blank + 1;
        Word word{r, offset + at, Printable(std::string_view(text).substr(at, wordEnd - at))};
        at = wordEnd;
        if (word.text.empty()) continue;
        word.width = fonts.Width(runs[r], word.text);
        if (word.text.back() == ' ') word.trailingWidth = fonts.Width(runs[r], " ");
        paragraphs.back().words.push_back(std::move(word));
      }
      if (feed != std::string::npos) {
        at = feed + 1;
        paragraphs.emplace_back();
        fresh = true;
      }
    }
    // Offsets count the bytes of the earlier runs, so they refer to the joined text.
    offset += text.size();
  }
  // Text ending in a paragraph end has no paragraph after it.
  if (paragraphs.size() > 1 && fresh) paragraphs.pop_back();
  return paragraphs;
}

int Twips(platform::LONG twips, int dpi) {
  return static_cast<int>(static_cast<long long>(twips) * dpi / kTwipsPerInch);
}

// The paragraph's lines, each holding the words that fit between its indents.
void LayOutParagraph(Paragraph& paragraph, const std::vector<platform::RichTextRun>& runs, RunFonts& fonts, int width,
                     int dpi, std::vector<RichTextLine>& lines) {
  // The run of the first character decides the format of the whole paragraph; without runs a
  // default format is used.
  const platform::ParagraphFormat& format = runs.empty() ? platform::ParagraphFormat{} : runs[paragraph.run].paragraph;
  std::vector<Word>& words = paragraph.words;
  const std::size_t firstLine = lines.size();
  std::size_t i = 0;
  do {
    // Twips scale to pixels, so 720 at 600 pixels an inch give 300. The first line offset counts
    // only at the first word, and a negative one makes a hanging indent.
    const int left = Twips(format.startIndent + (i == 0 ? format.firstLineOffset : 0), dpi);
    const int room = width - left - Twips(format.rightIndent, dpi);
    int used = 0;
    std::size_t end = i;
    std::size_t lastBreak = std::string::npos;
    while (end < words.size()) {
      Word& word = words[end];
      // The trailing blank may hang over the edge: with 60 used and room for 100, a word of 50
      // with a blank of 10 still fits.
      if (used + word.width - word.trailingWidth > room) {
        // A line that already has words leaves this one for the next line; only a word alone on
        // its line is cut.
        if (end > i) break;
        // A word wider than the line goes on in the next.
        const std::size_t fits = fonts.Fitting(runs[word.run], word.text, room);
        if (fits < word.text.size()) {
          Word rest{word.run, word.offset + fits, word.text.substr(fits)};
          rest.width = fonts.Width(runs[rest.run], rest.text);
          rest.trailingWidth = word.trailingWidth;
          word.text.resize(fits);
          word.width = fonts.Width(runs[word.run], word.text);
          word.trailingWidth = 0;
          // The insertion can move the vector's storage, so `word` must not be used after it; the
          // code below indexes `words` again.
          words.insert(words.begin() + static_cast<std::ptrdiff_t>(end) + 1, std::move(rest));
        }
      }
      used += words[end].width;
      if (words[end].trailingWidth > 0) lastBreak = end;
      ++end;
    }
    // A word of several runs is not cut between them.
    if (end < words.size() && words[end - 1].trailingWidth == 0 && lastBreak != std::string::npos) {
      // If "Hello " fits, then "wo" in bold, but the following run's "rld" does not, the line ends
      // after "Hello " and "wo" moves down with "rld". A line without a blank stays cut where it
      // is.
      end = lastBreak + 1;
    }

    RichTextLine line;
    line.start = i < words.size() ? words[i].offset : paragraph.offset;
    int descent = 0;
    // True only for a paragraph without words, since the loop above takes at least one when there
    // is one. The line still needs a height.
    if (i == end) {
      const platform::TEXTMETRIC& metrics = fonts.Select(runs.empty() ? platform::RichTextRun{} : runs[paragraph.run]);
      line.ascent = metrics.tmAscent;
      descent = metrics.tmHeight - metrics.tmAscent + metrics.tmExternalLeading;
    }
    int visible = 0;
    for (std::size_t w = i; w < end; ++w) {
      const platform::TEXTMETRIC& metrics = fonts.Select(runs[words[w].run]);
      // Ascent and descent are maximised apart, so mixed sizes share a baseline: 80 over 20 beside
      // 60 over 25 gives a height of 105.
      line.ascent = std::max<int>(line.ascent, metrics.tmAscent);
      descent = std::max<int>(descent, metrics.tmHeight - metrics.tmAscent + metrics.tmExternalLeading);
      visible += words[w].width - (w + 1 == end ? words[w].trailingWidth : 0);
    }
    line.height = line.ascent + descent;

    const bool lastLine = end >= words.size();
    int x = left;
    int gapExtra = 0, gaps = 0;
    if (format.alignment == platform::PFA_CENTER) x += std::max(0, room - visible) / 2;
    else if (format.alignment == platform::PFA_RIGHT) x += std::max(0, room - visible);
    else if (format.alignment == platform::PFA_JUSTIFY && !lastLine) {
      // The line's last word is left out, because its blank is not printed and cannot be
      // stretched.
      for (std::size_t w = i; w + 1 < end; ++w) gaps += words[w].trailingWidth > 0 ? 1 : 0;
      gapExtra = std::max(0, room - visible);
    }
    int gapsSeen = 0;
    for (std::size_t w = i; w < end; ++w) {
      std::string text = words[w].text;
      // For a word of blanks only, the search returns npos and adding 1 wraps to 0, so the whole
      // text is erased.
      if (w + 1 == end) text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) line.pieces.push_back({x, std::move(text), words[w].run});
      x += words[w].width;
      if (gaps > 0 && words[w].trailingWidth > 0 && w + 1 < end) {
        ++gapsSeen;
        // Taking differences of running totals spreads the rounding without losing a pixel: 10
        // extra over 3 gaps gives 3, 3 and 4.
        x += gapExtra * gapsSeen / gaps - gapExtra * (gapsSeen - 1) / gaps;
      }
    }
    lines.push_back(std::move(line));
    i = end;
  } while (i < words.size());

  // Space before and a page break belong to the first line only, space after to the last; for a
  // single line both are the same entry.
  lines[firstLine].before = Twips(format.spaceBefore, dpi);
  lines[firstLine].pageBreakBefore = format.pageBreakBefore;
  lines.back().after = Twips(format.spaceAfter, dpi);
}

}  // namespace

RichTextLayout LayOutRichText(platform::HDC dc, std::vector<platform::RichTextRun> runs,
                              const platform::CHARFORMAT& defaults, int width) {
  // The layout takes over the runs, since the pieces' run indexes are resolved against this list
  // when drawing.
  RichTextLayout layout{std::move(runs), defaults, {}};
  RunFonts fonts(dc, layout.defaults);
  const int dpi = std::max(1, platform::GetDeviceCaps(dc, platform::LOGPIXELSX));
  for (Paragraph& paragraph : SplitParagraphs(layout.runs, fonts)) {
    LayOutParagraph(paragraph, layout.runs, fonts, width, dpi, layout.lines);
  }
  return layout;
}

std::vector<std::size_t> PaginateRichText(const RichTextLayout& layout, int height) {
  std::vector<std::size_t> pages{0};
  int y = 0;
  for (std::size_t k = 0; k < layout.lines.size(); ++k) {
    const RichTextLine& line = layout.lines[k];
    const int needed = line.before + line.height;
    // A page's first line is accepted whatever its height or break flag, so no page stays empty.
    // With height 100 and lines of 40, the third line opens page two, as 80 + 40 exceeds 100.
    if (k != pages.back() && (line.pageBreakBefore || y + needed > height)) {
      pages.push_back(k);
      y = 0;
    }
    // Space after is added only once the line is placed, so it never pushes its own line to the
    // next page.
    y += needed + line.after;
  }
  return pages;
}

void DrawRichTextPage(platform::HDC dc, const RichTextLayout& layout, const std::vector<std::size_t>& pages,
                      std::size_t page, platform::POINT origin) {
  if (page >= pages.size()) return;
  const std::size_t end = page + 1 < pages.size() ? pages[page + 1] : layout.lines.size();
  RunFonts fonts(dc, layout.defaults);
  platform::SetBkMode(dc, platform::TRANSPARENT);
  int y = origin.y;
  for (std::size_t k = pages[page]; k < end; ++k) {
    const RichTextLine& line = layout.lines[k];
    y += line.before;
    for (const RichTextPiece& piece : line.pieces) {
      const platform::RichTextRun& run = layout.runs[piece.run];
      const platform::TEXTMETRIC& metrics = fonts.Select(run);
      // A negative colour means the run has none, and it prints black.
      platform::SetTextColor(dc, run.colour >= 0 ? static_cast<platform::COLORREF>(run.colour) : 0);
      // TextOut places the top of the character cell by default, so a font with ascent 60 on a
      // line with ascent 80 starts 20 lower to meet the baseline.
      platform::TextOut(dc, origin.x + piece.x, y + line.ascent - metrics.tmAscent, piece.text.c_str(),
                        static_cast<int>(piece.text.size()));
    }
    y += line.height + line.after;
  }
}

}  // namespace lanvik32
