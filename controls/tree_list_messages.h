#pragma once
// The tree list's own messages, notifications, extended styles and records, beside the standard
// tree-view ones it also answers (platform/kernel/common_control_messages.h).
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

// Private messages.
enum : platform::UINT {
  TLM_FINDITEM = 0x1143,
  TLM_GETROWSPERPAGE = 0x1144,
  TLM_SETCHOICEIMAGEBASE = 0x1145,
  TLM_SETCOLUMNEDIT = 0x1146,
  TLM_SORTCHILDRENEX = 0x1147,
  TLM_GETITEMDATA = 0x1148,
  TLM_GETITEMDATASIZE = 0x1149,
  TLM_SETITEMDATASIZE = 0x114A,
  TLM_GETCOLUMNWIDTH = 0x114B,
  TLM_SETCOLUMNWIDTH = 0x114C,
  TLM_GETCOLUMN = 0x114D,
  TLM_SETCOLUMN = 0x114E,
  TLM_GETITEMROW = 0x114F,
  TLM_GETROWCOUNT = 0x1150,
  TLM_GETITEMATROW = 0x1151,
  TLM_GETCELLTEXTCOLOR = 0x1152,
  TLM_SETCELLTEXTCOLOR = 0x1153,
  TLM_GETCELLBKCOLOR = 0x1154,
  TLM_SETCELLBKCOLOR = 0x1155,
  TLM_SETDROPCELL = 0x1156,
  TLM_SELECTCELL = 0x1157,
  TLM_INSERTCOLUMN = 0x1158,
  TLM_DELETECOLUMN = 0x1159,
  TLM_GETCOLUMNCOUNT = 0x115A,
  TLM_GETHEADER = 0x115B,
};

constexpr platform::UINT TLN_GETTOOLTIP = platform::NotificationCode(-432);
constexpr platform::UINT TLN_CELLSTATECHANGED = platform::NotificationCode(-433);
constexpr platform::UINT TLN_CELLCHOICECHANGED = platform::NotificationCode(-499);

// The in-place editor: its child id, and the WM_COMMAND codes (high word) it sends the control:
// the edit box's and combo box's own, and its text set, VK_RETURN and VK_ESCAPE.
constexpr platform::WORD kEditorId = 3;
enum : platform::WORD {
  CBN_SELCHANGE = 1,
  CBN_KILLFOCUS = 4,
  CBN_EDITCHANGE = 5,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  kEditorTextSet = 0x1000,
  kEditorReturn = 0x1578,
  kEditorEscape = 0x1579,
};

// TVM_SETIMAGELIST / TVM_GETIMAGELIST lists beyond TVSIL_NORMAL and TVSIL_STATE: the check boxes of
// check-box columns, and the icons of the cells when they are not the normal list.
constexpr platform::WPARAM TLSIL_COLUMNCHECKS = 3;
constexpr platform::WPARAM TLSIL_CELLS = 4;

// Extended styles (TVM_SETEXTENDEDSTYLE).
enum : platform::DWORD {
  TLS_EX_MULTISELECT = 0x00001000,
  TLS_EX_NOHSCROLL = 0x00002000,
  TLS_EX_ODDHEIGHT = 0x00004000,
  TLS_EX_BITCHECKBOX = 0x00008000,
  TLS_EX_GRIDLINES = 0x00010000,
  TLS_EX_ALTERNATEROWS = 0x00020000,
  TLS_EX_CELLSELECT = 0x00040000,
  TLS_EX_FULLROWHILITE = 0x00080000,
  TLS_EX_TOOLTIPNOTIFY = 0x00100000,
  TLS_EX_OPENIMAGE = 0x00200000,
  TLS_EX_NOSEARCH = 0x00400000,
  TLS_EX_FIXEDCOLUMNS = 0x00800000,
  TLS_EX_NOHEADER = 0x01000000,
  TLS_EX_GREYDISABLED = 0x02000000,
  TLS_EX_INDENTCOLOUR = 0x04000000,
  TLS_EX_FIXEDWIDTH = 0x08000000,
};

// TVM_HITTEST flags of the other columns' cells; the column is in bits 24-31.
enum : platform::UINT {
  TLHT_ONCELLRIGHT = 0x00100000,  // in the cell beside its text
  TLHT_ONCELLICON = 0x00200000,   // on the cell's icon or check box
  TLHT_ONCELLTEXT = 0x00400000,
  TLHT_BEYONDCOLUMNS = 0x00800000,  // right of the last column
};

// TVITEM mask bits of the tree list: the cell of the column in cChildren is meant; a get returns
// the control's own text pointer instead of a copy.
constexpr platform::UINT TLIF_COLUMN = 0x00008000;
constexpr platform::UINT TLIF_TEXTPTR = 0x80000000;

// Placements of TVM_INSERTITEM beyond the standard ones. TLI_POSITION + n: after the n-th child
// (0 = first), n in the low 20 bits.
constexpr platform::HTREEITEM TLI_AFTERPARENT = 0xFFFF0005;
constexpr platform::HTREEITEM TLI_BEFOREPARENT = 0xFFFF0006;
constexpr platform::HTREEITEM TLI_SORTCB = 0xFFFF0007;
constexpr platform::HTREEITEM TLI_POSITION = 0xFFE00000;
constexpr platform::HTREEITEM TLI_POSITION_MASK = 0xFFF00000;

// TLI_SORTCB: the caller puts this function in the TVITEM's hItem. Negative or 0 places the new
// item before the probed one, positive after it.
using TreeListInsertCompare = int (*)(platform::HWND control, platform::HTREEITEM probed, const char* probedText,
                                      const char* newText, platform::LPARAM probedParam,
                                      platform::LPARAM newParam);

// TLM_SORTCHILDRENEX: the TVSORTCB's lpfnCompare holds this function, cast to PFNTVCOMPARE.
using TreeListSortCompare = int (*)(platform::HWND control, platform::HTREEITEM item1, platform::HTREEITEM item2,
                                    platform::LPARAM param1, platform::LPARAM param2, platform::LPARAM sortParam);

// TLM_FINDITEM: which tests must hold (TVIF_TEXT, TVIF_PARAM, TVIF_STATE) and where to start.
constexpr platform::UINT TLFIND_CHILDREN = 0x02000000;  // start at the first child of the given item
constexpr platform::UINT TLFIND_NEXT = 0x04000000;      // start at its next sibling
constexpr platform::UINT TLFIND_NOCASE = 0x08000000;    // texts equal without regard to ASCII case

struct TLFINDITEM {
  platform::UINT flags = 0;
  int column = 0;
  platform::UINT state = 0;
  platform::UINT stateMask = 0;
  platform::LPARAM lParam = 0;
  const char* pszText = nullptr;
};

// TLM_INSERTCOLUMN / TLM_SETCOLUMN: mask bit that makes fmt bit TLCFMT_MARKER the column's marker.
constexpr platform::UINT TLCF_MARKER = 0x80000000;
constexpr int TLCFMT_MARKER = 0x10000000;

}  // namespace harrowg9
