#pragma once
// The messages a read-only rich text child answers, with the numbers the viewer code stores and
// sends: selection, scrolling the caret into view, line count, formatted text and the default
// character format, the line width. The wx child and the headless stand-in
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
  EM_SETRICHTEXT = 0x0460,     // lParam: const std::vector<RichTextRun>*: replaces the text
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

// A run of text in one format. A colour of -1 and a height of 0 leave the default.
struct RichTextRun {
  std::string text;
  DWORD effects = 0;
  LONG halfPoints = 0;
  LONG colour = -1;  // 0x00BBGGRR
  std::string face;
};

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

}  // namespace platform
