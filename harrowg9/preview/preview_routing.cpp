/*
 * Turns type codes into the decisions the general preview needs: which control code to start with,
 * which picture kind a file's first bytes show, and what the status bar says. The functions work
 * from their arguments and loaded texts alone, keep no state and can be called in any order.
 */
#include "harrowg9/preview/preview_routing.h"

#include <cstdio>

#include "common/resource_strings.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kColorsText = 138;
constexpr platform::UINT kUnknownText = 64423;

// The text ids do not follow the codes throughout (306 and 308 break the run), so each code is
// listed. A code such as 309 gets the unknown text.
std::string DocumentKindText(int code) {
  switch (code) {
    case 300: return LoadResString(65014);
    case 301: return LoadResString(65015);
    case 302: return LoadResString(65016);
    case 303: return LoadResString(65017);
    case 304: return LoadResString(65018);
    case 305: return LoadResString(65019);
    case 306: return LoadResString(64429);
    case 307: return LoadResString(65020);
    case 308: return LoadResString(65495);
    default: return LoadResString(kUnknownText);
  }
}

// Null means the code has no name here, as with 4 or 11, and the caller picks the substitute. The
// texts are literals, so the pointers stay valid.
const char* SmallKindText(int code) {
  switch (code) {
    case 1: return "Windows Icon";
    case 2: return "Windows Cursor";
    case 3: return "Windows Animated Cursor";
    case 5: return "Program";
    case 6: return "Archive or E-mail";
    case 7: return "True Type Font";
    case 10: return "Database";
    case 20: return "Windows Clipboard";
    case 21: return "Windows Metafile";
    case 22: return "Windows Enhanced Metafile";
    case 23: return "Computer Graphics Metafile";
    case 24: return "WordPerfect Graphics";
    case 25: return "Autodesk AUTOCAD";
    case 26: return "CorelDRAW";
    default: return nullptr;
  }
}

const char* MediaKindText(int code) {
  switch (code) {
    case 100: return "AVI Movie Clip";
    case 101: return "Animator Pro";
    case 102: return "QuickTime Movie";
    case 104: return "Wave Sound";
    case 105: return "MIDI Sequence";
    default: return nullptr;
  }
}

}  // namespace

int RoutePreviewCode(int code) {
  switch (code) {
    // Single codes are routed, not ranges: 401 goes to the browser while 400 stays as it is. The
    // two control codes come back unchanged, so routing a code twice does no harm.
    case 11: case 25: case 26: case 102: case 106: case 308:
    case 302: case 307: case 401:
      return kWebBrowserCode;
    case 100: case 103: case 104: case 105:
      return kMovieControlCode;
    default:
      return code;
  }
}

int PictureCodeFromContent(std::string_view head) {
  if (head.size() > kPictureSniffBytes) head = head.substr(0, kPictureSniffBytes);
  // A head shorter than the signature, or an empty one, fails the test and ends in 0. Three
  // letters are enough, so both GIF87a and GIF89a match.
  if (head.starts_with("GIF")) return 201;
  if (head.starts_with("\xFF\xD8\xFF")) return 202;
  return 0;
}

std::string WithThousands(unsigned long value) {
  std::string digits = std::to_string(value);
  // Works from the right so that positions further left stay valid: 1234567 becomes 1234,567 and
  // then 1,234,567. Stopping at 0 keeps 123 from getting a leading comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

PreviewStatusTexts StatusTextsFor(const PreviewState& state) {
  PreviewStatusTexts texts;
  const int code = state.TypeCode;
  if (code >= 200 && code <= 299) {
    texts.part1 = FormatText(LoadResString(kColorsText), static_cast<unsigned long>(state.ImageInfo.ImageColorCount));
    // Two numbers of up to 20 digits with their punctuation and the NUL take 45 bytes, so the text
    // fits.
    char size[48];
    std::snprintf(size, sizeof size, "(%lu, %lu)", static_cast<unsigned long>(state.ImageRight - state.ImageLeft),
                  static_cast<unsigned long>(state.ImageBottom - state.ImageTop));
    texts.part2 = size;
  } else if (code >= 300 && code <= 399) {
    // part2 stays unset here, which differs from the empty string the other branches assign: unset
    // keeps the old text, empty clears it.
    texts.part1 = DocumentKindText(code);
  } else if (code >= 1 && code <= 99) {
    const char* kind = SmallKindText(code);
    texts.part1 = kind != nullptr ? kind : LoadResString(kUnknownText);
    texts.part2 = std::string();
  } else if (code >= 100 && code <= 199) {
    const char* kind = MediaKindText(code);
    // A code without a name, such as 103, leaves part1 unset instead of showing the unknown text
    // used for the small codes.
    if (kind != nullptr) texts.part1 = kind;
    texts.part2 = std::string();
  } else {
    // Reached by the sheet codes, by 0 and by the control codes 500 and 501.
    texts.part1 = LoadResString(kUnknownText);
    texts.part2 = std::string();
  }
  return texts;
}

}  // namespace harrowg9
