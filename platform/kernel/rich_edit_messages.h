#pragma once
// The messages a read-only rich text child answers, with the numbers the viewer code stores and
// sends: selection, scrolling the caret into view, line count, formatted text and the default
// character format, the line width, and the formatted runs shown (for printing). The wx child and the headless stand-in
// (headless_rich_edit.h) both answer them, together with WM_SETTEXT and WM_GETTEXT; the child's
// text is UTF-8 with "\n" line ends, and offsets count its bytes.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

enum : UINT {
  EM_SCROLLCARET = 0x00B7,
  EM_GETLINECOUNT = 0x00BA,  // lines of the text, at least 1
  EM_EXGETSEL = 0x0434,      // lParam: CHARRANGE* filled
  EM_EXSETSEL = 0x0437,      // lParam: CHARRANGE*; byte offsets into the text, clamped to it
  EM_SETCHARFORMAT = 0x0444,   // wParam SCF_DEFAULT; lParam: const CHARFORMAT* for text set later
  EM_SETTARGETDEVICE = 0x0448, // lParam: line width in twips; 0 wraps at the window's width
  EM_GETCHARFORMAT = 0x043A,   // wParam SCF_DEFAULT; lParam: CHARFORMAT* filled with the default
  EM_SETRICHTEXT = 0x0460,     // lParam: const std::vector<RichTextRun>*: replaces the text
  EM_GETRICHTEXT = 0x0461,     // lParam: std::vector<RichTextRun>* filled; plain text is one run
};

constexpr WPARAM SCF_DEFAULT = 0;

// Character effects of CHARFORMAT and RichTextRun.
enum : DWORD {
  CFE_BOLD = 0x0001,
  CFE_ITALIC = 0x0002,
  CFE_UNDERLINE = 0x0004,
};

struct CHARFORMAT {
  DWORD dwEffects = 0;
  LONG yHeight = 0;  // twips
  std::string szFaceName;
};

enum : WORD { PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4 };

// The layout of the paragraph a run belongs to; distances in twips.
struct ParagraphFormat {
  WORD alignment = PFA_LEFT;
  LONG startIndent = 0;   // from the left edge
  LONG rightIndent = 0;   // from the right edge
  LONG firstLineOffset = 0;  // the first line's start against startIndent, negative for a hanging one
  LONG spaceBefore = 0;
  LONG spaceAfter = 0;
  bool pageBreakBefore = false;  // the run starts on a new page
  bool operator==(const ParagraphFormat&) const = default;
};

// A run of text in one format. A colour of -1 and a height of 0 leave the default.
struct RichTextRun {
  std::string text;
  DWORD effects = 0;
  LONG halfPoints = 0;
  LONG colour = -1;  // 0x00BBGGRR
  std::string face{};
  ParagraphFormat paragraph{};
};

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

}  // namespace platform
