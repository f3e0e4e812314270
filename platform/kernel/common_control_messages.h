#pragma once
// Numbers and records of the standard tree, column-list and header control messages and their
// notifications. Controls of our own answer them, so code written against those controls works
// unchanged. Records live inside one process and carry native pointers; texts are 8-bit.
#include <cstdint>

#include "platform/base/win_types.h"

namespace platform {

// An item handle. Pointer-sized, because an insertion may carry a compare function in hItem.
using HTREEITEM = std::uintptr_t;

constexpr HTREEITEM TVI_ROOT = 0xFFFF0000;
constexpr HTREEITEM TVI_FIRST = 0xFFFF0001;
constexpr HTREEITEM TVI_LAST = 0xFFFF0002;
constexpr HTREEITEM TVI_SORT = 0xFFFF0003;

// A text, image or child count that the parent supplies on demand (TVN_GETDISPINFO).
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<std::intptr_t>(-1));
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_CHILDRENCALLBACK = -1;

// Every notification record begins with this header.
struct NMHDR {
  HWND hwndFrom = 0;
  std::uintptr_t idFrom = 0;
  UINT code = 0;
};

// Notification codes are small negative numbers carried as UINT.
constexpr UINT NotificationCode(int code) { return static_cast<UINT>(code); }

constexpr UINT NM_CLICK = NotificationCode(-2);
constexpr UINT NM_DBLCLK = NotificationCode(-3);
constexpr UINT NM_RETURN = NotificationCode(-4);
constexpr UINT NM_RCLICK = NotificationCode(-5);
constexpr UINT NM_RDBLCLK = NotificationCode(-6);
constexpr UINT NM_SETFOCUS = NotificationCode(-7);
constexpr UINT NM_KILLFOCUS = NotificationCode(-8);

// Tree-view messages.
enum : UINT {
  TVM_INSERTITEM = 0x1100,
  TVM_DELETEITEM = 0x1101,
  TVM_EXPAND = 0x1102,
  TVM_GETITEMRECT = 0x1104,
  TVM_GETCOUNT = 0x1105,
  TVM_GETINDENT = 0x1106,
  TVM_SETINDENT = 0x1107,
  TVM_GETIMAGELIST = 0x1108,
  TVM_SETIMAGELIST = 0x1109,
  TVM_GETNEXTITEM = 0x110A,
  TVM_SELECTITEM = 0x110B,
  TVM_GETITEM = 0x110C,
  TVM_SETITEM = 0x110D,
  TVM_EDITLABEL = 0x110E,
  TVM_GETEDITCONTROL = 0x110F,
  TVM_GETVISIBLECOUNT = 0x1110,
  TVM_HITTEST = 0x1111,
  TVM_CREATEDRAGIMAGE = 0x1112,
  TVM_SORTCHILDREN = 0x1113,
  TVM_ENSUREVISIBLE = 0x1114,
  TVM_SORTCHILDRENCB = 0x1115,
  TVM_ENDEDITLABELNOW = 0x1116,
  TVM_GETISEARCHSTRING = 0x1117,
  TVM_SETTOOLTIPS = 0x1118,
  TVM_GETTOOLTIPS = 0x1119,
  TVM_SETINSERTMARK = 0x111A,
  TVM_SETITEMHEIGHT = 0x111B,
  TVM_GETITEMHEIGHT = 0x111C,
  TVM_SETBKCOLOR = 0x111D,
  TVM_SETTEXTCOLOR = 0x111E,
  TVM_GETBKCOLOR = 0x111F,
  TVM_GETTEXTCOLOR = 0x1120,
  TVM_SETINSERTMARKCOLOR = 0x1125,
  TVM_GETINSERTMARKCOLOR = 0x1126,
  TVM_GETITEMSTATE = 0x1127,
  TVM_SETLINECOLOR = 0x1128,
  TVM_GETLINECOLOR = 0x1129,
  TVM_SETEXTENDEDSTYLE = 0x112C,
  TVM_GETEXTENDEDSTYLE = 0x112D,
};

// Tree-view styles.
enum : DWORD {
  TVS_HASBUTTONS = 0x0001,
  TVS_HASLINES = 0x0002,
  TVS_LINESATROOT = 0x0004,
  TVS_EDITLABELS = 0x0008,
  TVS_DISABLEDRAGDROP = 0x0010,
  TVS_SHOWSELALWAYS = 0x0020,
  TVS_NOTOOLTIPS = 0x0080,
  TVS_CHECKBOXES = 0x0100,
  TVS_TRACKSELECT = 0x0200,
  TVS_SINGLEEXPAND = 0x0400,
  TVS_INFOTIP = 0x0800,
  TVS_FULLROWSELECT = 0x1000,
  TVS_NOSCROLL = 0x2000,
  TVS_NONEVENHEIGHT = 0x4000,
};

// TVITEM mask bits.
enum : UINT {
  TVIF_TEXT = 0x0001,
  TVIF_IMAGE = 0x0002,
  TVIF_PARAM = 0x0004,
  TVIF_STATE = 0x0008,
  TVIF_HANDLE = 0x0010,
  TVIF_SELECTEDIMAGE = 0x0020,
  TVIF_CHILDREN = 0x0040,
};

// Item state bits.
enum : UINT {
  TVIS_FOCUSED = 0x0001,
  TVIS_SELECTED = 0x0002,
  TVIS_CUT = 0x0004,
  TVIS_DROPHILITED = 0x0008,
  TVIS_BOLD = 0x0010,
  TVIS_EXPANDED = 0x0020,
  TVIS_EXPANDEDONCE = 0x0040,
  TVIS_EXPANDPARTIAL = 0x0080,
  TVIS_OVERLAYMASK = 0x0F00,
  TVIS_STATEIMAGEMASK = 0xF000,
};

// TVM_EXPAND codes.
enum : UINT {
  TVE_COLLAPSE = 0x0001,
  TVE_EXPAND = 0x0002,
  TVE_TOGGLE = 0x0003,
  TVE_EXPANDPARTIAL = 0x4000,
  TVE_COLLAPSERESET = 0x8000,
};

// TVM_GETNEXTITEM and TVM_SELECTITEM codes.
enum : UINT {
  TVGN_ROOT = 0,
  TVGN_NEXT = 1,
  TVGN_PREVIOUS = 2,
  TVGN_PARENT = 3,
  TVGN_CHILD = 4,
  TVGN_FIRSTVISIBLE = 5,
  TVGN_NEXTVISIBLE = 6,
  TVGN_PREVIOUSVISIBLE = 7,
  TVGN_DROPHILITE = 8,
  TVGN_CARET = 9,
  TVGN_LASTVISIBLE = 10,
};

// TVM_GETIMAGELIST / TVM_SETIMAGELIST lists.
enum : WPARAM {
  TVSIL_NORMAL = 0,
  TVSIL_STATE = 2,
};

// Why a selection changed (NMTREEVIEW action).
enum : UINT {
  TVC_UNKNOWN = 0,
  TVC_BYMOUSE = 1,
  TVC_BYKEYBOARD = 2,
};

// Answer bits of TVN_SINGLEEXPAND.
enum : LRESULT {
  TVNRET_SKIPOLD = 1,
  TVNRET_SKIPNEW = 2,
};

constexpr UINT TVN_SELCHANGING = NotificationCode(-401);
constexpr UINT TVN_SELCHANGED = NotificationCode(-402);
constexpr UINT TVN_GETDISPINFO = NotificationCode(-403);
constexpr UINT TVN_SETDISPINFO = NotificationCode(-404);
constexpr UINT TVN_ITEMEXPANDING = NotificationCode(-405);
constexpr UINT TVN_ITEMEXPANDED = NotificationCode(-406);
constexpr UINT TVN_BEGINDRAG = NotificationCode(-407);
constexpr UINT TVN_BEGINRDRAG = NotificationCode(-408);
constexpr UINT TVN_DELETEITEM = NotificationCode(-409);
constexpr UINT TVN_BEGINLABELEDIT = NotificationCode(-410);
constexpr UINT TVN_ENDLABELEDIT = NotificationCode(-411);
constexpr UINT TVN_KEYDOWN = NotificationCode(-412);
constexpr UINT TVN_SINGLEEXPAND = NotificationCode(-415);

struct TVITEM {
  UINT mask = 0;
  HTREEITEM hItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  int iSelectedImage = 0;
  int cChildren = 0;
  LPARAM lParam = 0;
};

struct TVINSERTSTRUCT {
  HTREEITEM hParent = 0;
  HTREEITEM hInsertAfter = 0;
  TVITEM item;
};

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};

// TVM_HITTEST: the client point asked about; what lies there and the item.
enum : UINT {
  TVHT_NOWHERE = 0x0001,
  TVHT_ONITEMICON = 0x0002,
  TVHT_ONITEMLABEL = 0x0004,
  TVHT_ONITEMINDENT = 0x0008,
  TVHT_ONITEMBUTTON = 0x0010,
  TVHT_ONITEMRIGHT = 0x0020,
  TVHT_ONITEMSTATEICON = 0x0040,
  TVHT_ABOVE = 0x0100,
  TVHT_BELOW = 0x0200,
  TVHT_TORIGHT = 0x0400,
  TVHT_TOLEFT = 0x0800,
};
struct TVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  HTREEITEM hItem = 0;
};

// TVN_KEYDOWN: the key pressed.
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};

// TVM_SORTCHILDRENCB: compare(lParam of one item, lParam of the other, lParam of the record).
using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
struct TVSORTCB {
  HTREEITEM hParent = 0;
  PFNTVCOMPARE lpfnCompare = nullptr;
  LPARAM lParam = 0;
};

// Column records of the list control, as column-aware controls take them.
enum : UINT {
  LVCF_FMT = 0x0001,
  LVCF_WIDTH = 0x0002,
  LVCF_TEXT = 0x0004,
  LVCF_SUBITEM = 0x0008,
  LVCF_IMAGE = 0x0010,
  LVCF_ORDER = 0x0020,
};
enum : int {
  LVCFMT_LEFT = 0x0000,
  LVCFMT_RIGHT = 0x0001,
  LVCFMT_CENTER = 0x0002,
  LVCFMT_JUSTIFYMASK = 0x0003,
};

struct LVCOLUMN {
  UINT mask = 0;
  int fmt = 0;
  int cx = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
  int iImage = 0;
  int iOrder = 0;
};

// Header control.
enum : UINT {
  HDM_GETITEMCOUNT = 0x1200,
  HDM_INSERTITEM = 0x1201,
  HDM_DELETEITEM = 0x1202,
  HDM_GETITEM = 0x1203,
  HDM_SETITEM = 0x1204,
  HDM_SETIMAGELIST = 0x1208,
};

enum : DWORD {
  HDS_BUTTONS = 0x0002,
};

enum : UINT {
  HDI_WIDTH = 0x0001,
  HDI_TEXT = 0x0002,
  HDI_FORMAT = 0x0004,
  HDI_LPARAM = 0x0008,
  HDI_BITMAP = 0x0010,
  HDI_IMAGE = 0x0020,
  HDI_ORDER = 0x0080,
};

enum : int {
  HDF_LEFT = 0x0000,
  HDF_RIGHT = 0x0001,
  HDF_CENTER = 0x0002,
  HDF_JUSTIFYMASK = 0x0003,
  HDF_IMAGE = 0x0800,
  HDF_STRING = 0x4000,
};

struct HDITEM {
  UINT mask = 0;
  int cxy = 0;
  char* pszText = nullptr;
  std::uintptr_t hbm = 0;
  int cchTextMax = 0;
  int fmt = 0;
  LPARAM lParam = 0;
  int iImage = 0;
  int iOrder = 0;
};

constexpr UINT HDN_ITEMCHANGING = NotificationCode(-300);
constexpr UINT HDN_ITEMCHANGED = NotificationCode(-301);
constexpr UINT HDN_ITEMCLICK = NotificationCode(-302);
constexpr UINT HDN_ITEMDBLCLICK = NotificationCode(-303);
constexpr UINT HDN_DIVIDERDBLCLICK = NotificationCode(-305);
constexpr UINT HDN_BEGINTRACK = NotificationCode(-306);
constexpr UINT HDN_ENDTRACK = NotificationCode(-307);
constexpr UINT HDN_TRACK = NotificationCode(-308);

// The header's notifications: which item, which mouse button, and (tracking) the new width.
struct NMHEADER {
  NMHDR hdr;
  int iItem = 0;
  int iButton = 0;
  HDITEM* pitem = nullptr;
};

}  // namespace platform
