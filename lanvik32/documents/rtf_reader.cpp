/*
 * Parses RTF in one pass into runs of UTF-8 text with resolved formatting. Parse walks the bytes:
 * braces push or pop a copy of the formatting state, a backslash goes through ControlWord to
 * Apply, and text bytes go to Character. Those bytes wait in bytes_ until FlushBytes converts them
 * and Append makes or extends a run, so a change of character or paragraph format flushes first.
 * Font and colour groups fill fonts_ and colours_ instead; Append looks both up as text arrives,
 * so the tables must precede the text that uses them.
 */
#include "lanvik32/documents/rtf_reader.h"

#include <cstdlib>
#include <map>

#include "platform/base/code_pages.h"

namespace lanvik32 {

namespace {

// Groups nested deeper than this are read as text of the deepest one.
constexpr int kMostNesting = 200;
constexpr platform::UINT kWesternCodePage = 1252;

// Copied for a nested group and dropped at its closing brace, so a change lasts until the group
// ends. Size 24 is 12 points, and font -1 matches no table entry, which leaves the run's face
// unset.
struct CharacterState {
  platform::DWORD effects = 0;
  platform::LONG halfPoints = 24;
  int colourIndex = 0;
  int fontIndex = -1;
  int unicodeSkip = 1;
  bool skip = false;  // inside a destination whose text isn't shown
  platform::ParagraphFormat paragraph;
};

enum class Table { kNone, kFonts, kColours };

class RtfParser {
 public:
  explicit RtfParser(std::string_view data) : data_(data) {}

  RtfDocument Parse() {
    RtfDocument document;
    document.valid = data_.substr(0, 5) == "{\\rtf";
    if (!document.valid) return document;
    // This bottom frame is never popped, so State() stays valid even with too many closing braces.
    stack_.push_back({CharacterState{}, Table::kNone});
    while (at_ < data_.size()) {
      const char c = data_[at_];
      if (c == '{') {
        ++at_;
        // The copy inherits the table and the skip flag, so groups inside a skipped destination
        // stay hidden. Past the limit only a count is kept, and closing braces use it up before
        // another frame is popped.
        if (stack_.size() < kMostNesting) stack_.push_back(stack_.back());
        else ++overflow_;
        FlushTableName();
      } else if (c == '}') {
        ++at_;
        // Comes before the pop, while the state of the closing group still applies to its bytes.
        FlushBytes();
        FlushTableName();
        if (overflow_ > 0) --overflow_;
        else if (stack_.size() > 1) stack_.pop_back();
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        ++at_;
      } else {
        ++at_;
        Character(static_cast<std::uint8_t>(c));
      }
    }
    FlushBytes();
    document.runs = std::move(runs_);
    return document;
  }

 private:
  struct Frame {
    CharacterState state;
    Table table;
  };

  CharacterState& State() { return stack_.back().state; }

  void ControlWord() {
    ++at_;
    if (at_ >= data_.size()) return;
    const char first = data_[at_];
    if (!IsLetter(first)) {
      ++at_;
      switch (first) {
        case '\'': {
          if (at_ + 2 <= data_.size()) {
            const std::string hex(data_.substr(at_, 2));
            at_ += 2;
            if (pendingSkip_ > 0) { --pendingSkip_; return; }
            Character(static_cast<std::uint8_t>(std::strtol(hex.c_str(), nullptr, 16)));
          }
          return;
        }
        case '*': State().skip = true; return;
        case '~': Text("\xC2\xA0"); return;
        case '_': Text("-"); return;
        case '\\': case '{': case '}': Character(static_cast<std::uint8_t>(first)); return;
        case '\n': case '\r': Text("\n"); return;
        default: return;
      }
    }
    // Splits a word from its number: \li-360 gives "li" and -360. The number takes at most ten
    // characters with its sign; further digits are read as text.
    const std::size_t start = at_;
    while (at_ < data_.size() && IsLetter(data_[at_])) ++at_;
    const std::string word(data_.substr(start, at_ - start));
    bool hasValue = false;
    long value = 0;
    const std::size_t numberStart = at_;
    if (at_ < data_.size() && (data_[at_] == '-' || IsDigit(data_[at_]))) {
      ++at_;
      while (at_ < data_.size() && IsDigit(data_[at_]) && at_ - numberStart < 10) ++at_;
      value = std::strtol(std::string(data_.substr(numberStart, at_ - numberStart)).c_str(), nullptr, 10);
      hasValue = true;
    }
    // One space ends the word and isn't text; a second space is.
    if (at_ < data_.size() && data_[at_] == ' ') ++at_;
    Apply(word, hasValue, value);
  }

  // Destinations are tested first, then the words of an open table, which return early, so \f
  // within the font table picks an entry and doesn't change the text's font. `state` refers into
  // stack_, which must not grow or shrink while it is in use.
  void Apply(const std::string& word, bool hasValue, long value) {
    CharacterState& state = State();
    const bool on = !hasValue || value != 0;
    static const char* const kSkipped[] = {"stylesheet", "info", "pict", "object", "header", "footer", "headerl",
                                           "headerr", "headerf", "footerl", "footerr", "footerf", "footnote",
                                           "fldinst", "themedata", "colorschememapping", "latentstyles",
                                           "datastore", "xmlnstbl", "listtable", "listoverridetable",
                                           "rsidtbl", "generator", "bkmkstart", "bkmkend", "filetbl",
                                           "revtbl", "pgdsctbl", "userprops", "nonshppict", "shppict"};
    for (const char* skipped : kSkipped) {
      if (word == skipped) {
        FlushBytes();
        state.skip = true;
        return;
      }
    }
    // Character fills the tables despite the skip flag; the flag keeps out what goes through Text,
    // such as \~ in a table group.
    if (word == "fonttbl") { FlushBytes(); stack_.back().table = Table::kFonts; state.skip = true; return; }
    // A new table replaces the old one. Runs already made keep their colours, as they hold values
    // and not indices.
    if (word == "colortbl") { FlushBytes(); stack_.back().table = Table::kColours; state.skip = true; colours_.clear(); return; }
    if (stack_.back().table == Table::kColours) {
      if (word == "red") red_ = value;
      else if (word == "green") green_ = value;
      else if (word == "blue") blue_ = value;
      colourGiven_ = colourGiven_ || word == "red" || word == "green" || word == "blue";
      return;
    }
    if (stack_.back().table == Table::kFonts) {
      if (word == "f" && hasValue) tableFont_ = static_cast<int>(value);
      return;
    }
    if (word == "ansicpg" && hasValue && platform::IsValidCodePage(static_cast<platform::UINT>(value))) {
      codePage_ = static_cast<platform::UINT>(value);
    } else if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
      Text("\n");
      // Set after the line break is appended, because Append uses up the flag and it belongs to
      // the text that follows.
      if ((word == "page" || word == "sect") && !state.skip) pageBreakPending_ = true;
    } else if (const auto alignment = AlignmentOf(word)) {
      SetParagraph([&](platform::ParagraphFormat& format) { format.alignment = alignment; });
    } else if (word == "pard") {
      SetParagraph([](platform::ParagraphFormat& format) { format = {}; });
    } else if (hasValue && (word == "li" || word == "ri" || word == "fi" || word == "sb" || word == "sa")) {
      // Twips are twentieths of a point, so \li720 is 36 points, half an inch.
      const auto twips = static_cast<platform::LONG>(value);
      SetParagraph([&](platform::ParagraphFormat& format) {
        (word == "li"   ? format.startIndent
         : word == "ri" ? format.rightIndent
         : word == "fi" ? format.firstLineOffset
         : word == "sb" ? format.spaceBefore
                        : format.spaceAfter) = twips;
      });
    } else if (word == "cell") {
      // Cells end in a tab and rows in a line break, so a table reads as tab-separated lines.
      Text("\t");
    } else if (word == "tab") {
      Text("\t");
    } else if (word == "b") {
      SetEffect(platform::CFE_BOLD, on);
    } else if (word == "i") {
      SetEffect(platform::CFE_ITALIC, on);
    } else if (word == "ul") {
      SetEffect(platform::CFE_UNDERLINE, on);
    } else if (word == "ulnone") {
      SetEffect(platform::CFE_UNDERLINE, false);
    } else if (word == "fs" && hasValue && value > 0) {
      FlushBytes();
      state.halfPoints = static_cast<platform::LONG>(value);
    } else if (word == "cf" && hasValue) {
      FlushBytes();
      state.colourIndex = static_cast<int>(value);
    } else if (word == "f" && hasValue) {
      FlushBytes();
      state.fontIndex = static_cast<int>(value);
    } else if (word == "plain") {
      FlushBytes();
      // Without the saved skip flag, \plain inside a hidden group would let its text show.
      const bool skip = state.skip;
      const int unicodeSkip = state.unicodeSkip;
      state = CharacterState{};
      state.skip = skip;
      state.unicodeSkip = unicodeSkip;
    } else if (word == "uc" && hasValue && value >= 0 && value < 10) {
      state.unicodeSkip = static_cast<int>(value);
    } else if (word == "u" && hasValue) {
      // Unlike Text, AppendCodePoint doesn't flush, so earlier bytes must go out first to keep
      // their order.
      FlushBytes();
      AppendCodePoint(static_cast<char32_t>(value < 0 ? value + 65536 : value));
      pendingSkip_ = state.unicodeSkip;
    } else if (const char* symbol = SymbolOf(word)) {
      Text(symbol);
    }
  }

  // 0 means the word sets no alignment; Apply relies on the PFA values being nonzero.
  static platform::WORD AlignmentOf(const std::string& word) {
    if (word == "ql") return platform::PFA_LEFT;
    if (word == "qr") return platform::PFA_RIGHT;
    if (word == "qc") return platform::PFA_CENTER;
    if (word == "qj") return platform::PFA_JUSTIFY;
    return 0;
  }

  template <typename Change>
  void SetParagraph(Change change) {
    FlushBytes();
    change(State().paragraph);
  }

  // Control words that stand for a character.
  static const char* SymbolOf(const std::string& word) {
    // The values are UTF-8 already, so they go through Text and bypass the code page.
    static const std::map<std::string, const char*> kSymbols = {
        {"emdash", "\xE2\x80\x94"},    {"endash", "\xE2\x80\x93"}, {"bullet", "\xE2\x80\xA2"},
        {"lquote", "\xE2\x80\x98"},    {"rquote", "\xE2\x80\x99"}, {"ldblquote", "\xE2\x80\x9C"},
        {"rdblquote", "\xE2\x80\x9D"},
    };
    const auto found = kSymbols.find(word);
    return found == kSymbols.end() ? nullptr : found->second;
  }

  void SetEffect(platform::DWORD effect, bool on) {
    FlushBytes();
    if (on) State().effects |= effect;
    else State().effects &= ~effect;
  }

  // A byte of text: in a table, part of a name or a colour's end; else text in the code page.
  void Character(std::uint8_t byte) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    // The table test comes before the skip test because table groups have the skip flag set as
    // well.
    const Table table = stack_.back().table;
    if (table == Table::kColours) {
      // Red goes in the low byte: 255, 128, 0 gives 255 + 128 x 256 = 33023. An entry without
      // components still takes an index, so later ones keep their numbers.
      if (byte == ';') {
        // An entry without components is the automatic colour.
        colours_.push_back(colourGiven_ ? static_cast<platform::LONG>((red_ & 0xFF) | ((green_ & 0xFF) << 8) |
                                                                       ((blue_ & 0xFF) << 16))
                                        : -1);
        red_ = green_ = blue_ = 0;
        colourGiven_ = false;
      }
      return;
    }
    if (table == Table::kFonts) {
      if (byte == ';') FlushTableName();
      else tableName_ += static_cast<char>(byte);
      return;
    }
    if (State().skip) return;
    // Collected and not converted one by one, because a character of a multi-byte code page can
    // span two escapes.
    bytes_ += static_cast<char>(byte);
  }

  void FlushTableName() {
    // Called at braces as well as semicolons, so a name without a semicolon is kept too. Outside a
    // font table the name is empty and nothing is stored.
    if (tableFont_ >= 0 && !tableName_.empty()) fonts_[tableFont_] = tableName_;
    tableName_.clear();
  }

  // Bytes collected in the code page become UTF-8 text.
  void FlushBytes() {
    if (bytes_.empty()) return;
    const std::string text =
        platform::WideToMultiByte(platform::MultiByteToWide(bytes_, codePage_), platform::CP_UTF8);
    bytes_.clear();
    Append(text);
  }

  void Text(std::string_view text) {
    if (State().skip) return;
    FlushBytes();
    Append(text);
  }

  void AppendCodePoint(char32_t code) {
    if (State().skip) return;
    std::u16string unit(1, static_cast<char16_t>(code));
    Append(platform::WideToMultiByte(unit, platform::CP_UTF8));
  }

  void Append(std::string_view text) {
    const CharacterState& state = State();
    platform::RichTextRun format;
    format.effects = state.effects;
    format.halfPoints = state.halfPoints;
    // An index outside the table, as when there is no table at all, gives -1, the automatic
    // colour.
    format.colour = state.colourIndex >= 0 && state.colourIndex < static_cast<int>(colours_.size())
                        ? colours_[state.colourIndex]
                        : -1;
    const auto font = fonts_.find(state.fontIndex);
    if (font != fonts_.end()) format.face = font->second;
    format.paragraph = state.paragraph;
    format.paragraph.pageBreakBefore = pageBreakPending_;
    pageBreakPending_ = false;
    if (!runs_.empty()) {
      platform::RichTextRun& last = runs_.back();
      // Text in the same format extends the last run, so a control word that changes nothing
      // doesn't split it.
      if (last.effects == format.effects && last.halfPoints == format.halfPoints && last.colour == format.colour &&
          last.face == format.face && last.paragraph == format.paragraph) {
        last.text += text;
        return;
      }
    }
    format.text = std::string(text);
    runs_.push_back(std::move(format));
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Not owned: the data must outlast Parse. The runs hold their own text.
  std::string_view data_;
  std::size_t at_ = 0;
  std::vector<Frame> stack_;
  int overflow_ = 0;
  int pendingSkip_ = 0;
  bool pageBreakPending_ = false;  // the next text starts a new page
  platform::UINT codePage_ = kWesternCodePage;
  std::string bytes_;
  std::vector<platform::RichTextRun> runs_;
  std::vector<platform::LONG> colours_;
  long red_ = 0, green_ = 0, blue_ = 0;
  bool colourGiven_ = false;
  std::map<int, std::string> fonts_;
  int tableFont_ = -1;
  std::string tableName_;
};

}  // namespace

// A parser serves one document, since Parse moves its runs out.
RtfDocument ReadRtf(std::string_view data) { return RtfParser(data).Parse(); }

std::string PlainTextOf(const std::vector<platform::RichTextRun>& runs) {
  std::string text;
  for (const platform::RichTextRun& run : runs) text += run.text;
  return text;
}

}  // namespace lanvik32
