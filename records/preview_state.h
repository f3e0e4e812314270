#pragma once
// The record every preview window carries: what the window shows and the working state of
// whoever paints it, the main program's views and the viewer library's previewers alike. The
// view that opens a file makes it (AttachPreviewState, common/preview_state_window.h), keeps it
// locked while it shows the file and frees it when the window goes or the file is reopened;
// everyone else finds it through the window. Fields keep the order both sides agree on; a word
// that different previewers use at different times shares its place (anonymous unions). The
// record never leaves the process, so handles and pointers are native ones.
#include <cstdint>
#include <type_traits>

#include "platform/base/global_memory.h"
#include "platform/base/module_instance.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "records/viewer_settings_block.h"

// What ContentHandle holds.
enum PreviewDisplayKind : std::int16_t {
  kDisplayPainted = 0,        // nothing: the previewer paints directly
  kDisplayBitmap = 1,         // a device bitmap
  kDisplayPackedDib = 2,      // a packed DIB
  kDisplayAddOnViewer = 5,    // the add-on viewer's window
  kDisplayListBox = 6,        // the list of the executable inspector or the database listing
  kDisplayDrawDib = 8,        // FLIC playback
  kDisplayMetafile = 10,      // a metafile of the library
  kDisplayAddOnMetafile = 12, // a metafile from an add-on filter
  kDisplayRichEdit = 15,      // the read-only rich-edit child
};

// Which view shows the record.
enum PreviewViewKind : std::uint8_t {
  kSheetPreviewView = 5,
  kGeneralPreviewView = 6,
};

struct PreviewState {
  std::uint32_t TextLength;
  std::uint32_t TextStart;
  std::uint32_t TextSpan;
  platform::HGLOBAL TextBuffer;
  platform::HGLOBAL InputBuffer;
  std::int32_t SheetLayoutReady;  // 0: the sheet previewer rebuilds its state at the next call
  std::int32_t SheetExtentX;
  std::int32_t SheetExtentY;
  std::int32_t SheetPaintedFirstColumn;  // -1 forces a full repaint of the sheet
  std::int32_t SheetPaintedFirstRow;
  std::int32_t SheetFrameDrawn;
  std::uint32_t ReadPos;
  std::uint32_t InputSize;
  std::int32_t FilterSkipState;
  std::int32_t FilterStyleState;
  std::int32_t FindHit;       // nonzero: the last search found the text
  std::int32_t FitToWindow;   // 1: a picture is stretched into the window, keeping its aspect
  std::int32_t WrapToWindow;  // 1: text wraps at the window width
  union {                     // what DisplayKind names
    void* ContentHandle;
    platform::HBITMAP ContentBitmap;
    platform::HGLOBAL ContentDib;
    platform::HWND ContentWindow;
    platform::HMETAFILE ContentMetafile;
  };
  platform::HWND ToolBarWindow;
  platform::HWND StatusBarWindow;  // part 0 icon and name, parts 1 and 2 facts
  std::uint32_t MediaLength;       // frames or length of a media preview
  std::uint32_t MediaTrackPos;
  std::uint32_t MediaPosition;     // also the animated cursor's frame
  std::int32_t SheetIndex;         // current worksheet, from 0
  std::int32_t SheetLastIndex;
  std::uint32_t FlicFileOffset;
  union {  // the host frees it
    void* AuxHandle;
    platform::HGLOBAL AuxDib;       // the picture kept for Undo, or the FLIC frame
    platform::HMODULE AuxModule;    // the add-on viewer module
  };
  platform::HWND SheetVScrollBar;
  platform::HWND SheetHScrollBar;
  union {
    platform::HWND FindEditBox;           // the find edit of the text or sheet tool bar
    platform::HGLOBAL GifPlayerMemory;    // an animated GIF's player; the host frees it
  };
  platform::HWND TrackBarWindow;
  platform::HWND ProgressWindow;  // shown in the status bar while a picture decodes
  std::uint32_t MciDeviceId;
  std::int32_t MediaOpen;
  std::int32_t MediaPaused;
  std::int32_t MciTimeInFrames;
  std::int32_t MciPositionTimer;  // 1: a video plays with position texts
  std::int32_t MciIsAviVideo;
  std::int32_t MediaPlaying;
  std::int32_t ImageChanged;   // 1: ContentHandle holds a converted or transformed copy
  std::int32_t TextFileMade;   // 1: TextFilePath names a file made for this preview
  std::int32_t ZoomStep;
  std::int32_t SheetFirstColumn;
  std::int32_t SheetFirstRow;
  std::int32_t SheetLastColumn;
  std::int32_t SheetLastRow;
  std::int32_t* SheetColumnEdges;  // element i+1 for column i, 0 = hidden; the host frees it
  std::int32_t* SheetRowEdges;
  std::int16_t SheetSelColumn;
  std::int16_t SheetFindColumn;
  std::int16_t SheetSelRow;
  std::int16_t SheetFindRow;  // -1: no search yet
  float ZoomFactorX;          // 1.0 at open
  float ZoomFactorY;
  std::int32_t SheetOriginX;
  std::int32_t SheetOriginY;
  std::int32_t SheetColumnCount;
  std::int32_t SheetRowCount;
  std::int32_t PaneWidth;
  std::int32_t PaneHeight;
  union {
    std::int32_t SheetVisibleWidth;
    std::int32_t VideoWidth;
  };
  union {
    std::int32_t SheetVisibleHeight;
    std::int32_t VideoHeight;
  };
  std::int32_t PaneLeft;
  std::int32_t PaneTop;
  std::int32_t SelectionFrame[4];  // left, top, right, bottom
  std::int32_t ImageLeft;
  std::int32_t ImageTop;
  std::int32_t ImageRight;
  std::int32_t ImageBottom;
  float PaintedLeft;
  float PaintedTop;
  std::int32_t PaintedWidth;
  std::int32_t PaintedHeight;
  std::uint16_t ParagraphChar;
  std::uint16_t DocumentKind;
  union {
    std::uint16_t OldWordPerfect;
    std::uint16_t AnimatedGif;
  };
  std::uint16_t FindErrors;
  std::uint16_t TypeCode;  // as the view routed it; 0: nothing shown
  std::int16_t DisplayKind;
  std::uint16_t ProgressCount;
  std::uint16_t SheetRowUnitsPerInch;
  std::uint16_t ProgressLimit;
  ViewerImageInfo ImageInfo;
  union {
    std::uint8_t SelectionKind;
    std::uint8_t PendingCode;
  };
  std::uint8_t ViewKind;
  void* ActiveXControl;
  char PreviewPath[kViewerPathSize];
  char TextFilePath[kViewerPathSize];
};

// Zero-filled memory is an empty record.
static_assert(std::is_standard_layout_v<PreviewState> && std::is_trivially_copyable_v<PreviewState>);
