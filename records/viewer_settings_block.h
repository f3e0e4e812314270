#pragma once
// The settings block the main program and the viewer library share: one record in one moveable
// block, allocated zero-filled and locked by the main program at start-up (or by the library
// itself when it is started without one) and addressed by both for the life of the process.
// Fields keep the order both sides agree on; words that different previewers use at different
// times share their place (anonymous unions). The block never leaves the process, so handles
// and pointers are native ones.
#include <cstdint>
#include <type_traits>

#include "platform/base/global_memory.h"
#include "platform/base/module_instance.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_records.h"
#include "platform/ui/log_font.h"

inline constexpr std::size_t kImageCompressionTextSize = 36;
inline constexpr std::size_t kErrorCaptionSize = 60;
inline constexpr std::size_t kFindTextSize = 256;
inline constexpr std::size_t kViewerPathSize = 4160;

// What a decoder learned of the picture it read; the preview copies it whole into its record.
// Audio previews keep their figures in the same words (channels in the width, samples per second
// in the height, length in the colour count, bits per sample in the planes).
struct ViewerImageInfo {
  std::uint32_t ImageWidth;
  std::uint32_t ImageHeight;
  std::int32_t ImageInfoUnused[2];  // the first is -1 after an information-only read
  std::uint32_t ImageColorCount;    // 2, 16, 256, or 16777216 for true colour
  char ImageCompressionText[kImageCompressionTextSize];
  std::uint16_t ImagePlanes;  // 1, or the frame count of an animation
};

struct ViewerSettingsBlock {
  std::uint32_t ImageCompression;  // of the picture last loaded: 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint16_t ImageBitDepth;     // of the picture last loaded; the screen's depth at start-up
  std::uint32_t TargetCompression; // wanted for a saved or converted picture; the image view sets it
  std::uint16_t TargetBitDepth;    // 1, 4, 8, 16 or 24
  std::uint32_t UseActiveXPrinting;
  std::uint32_t PaperSize;         // 0 letter, 1 A4
  std::uint32_t PrintOrientation;  // 1 portrait, 2 landscape
  ViewerImageInfo ImageInfo;
  char ErrorCaption[kErrorCaptionSize];  // caption of the library's error boxes; nobody fills it
  std::uint32_t FindMatchCount;
  std::uint32_t DraftOutput;
  char* PrinterFontList;  // PrinterFontCount fixed-pitch family names of 32 bytes
  platform::HGLOBAL PrinterFontBlock;
  std::uint32_t PageLayout;  // 0 one page portrait, 1 one page landscape, 2 two pages landscape
  std::uint32_t PrinterFontIndex;
  std::uint32_t PrinterFontCount;
  std::uint32_t TabLength;
  std::uint32_t PrintHeader;
  std::uint32_t PendingTabSpaces;
  union {
    std::uint32_t SheetCharWidth;
    std::uint32_t WPGGradientRefX;
  };
  std::uint32_t WPGGradientRefY;
  double WPGGradientAngle;
  std::uint32_t WPGDoublePrecision;
  platform::HWND PrintAbortDialog;
  std::uint32_t PrintJobActive;
  std::uint32_t PrintUserAbort;  // 1 after Cancel while printing; the preview drops the picture then
  platform::HGLOBAL PrinterDevMode;   // null: the default printer
  platform::HGLOBAL PrinterDevNames;  // null: the default printer
  std::uint32_t DocTextLength;
  std::uint32_t LoadedFileSize;
  std::int32_t MetafileBounds[4];  // left, top, right, bottom
  std::uint32_t ScreenPixelsPerInchX;
  std::uint32_t ScreenPixelsPerInchY;
  float PrintMarginTop;  // inches
  float PrintMarginBottom;
  float PrintMarginLeft;
  float PrintMarginRight;
  platform::HINSTANCE LibraryInstance;  // the main program's, or the library's with its own block
  platform::HWND OwnerWindow;           // owner of the library's dialogs; 0 before the main frame
  std::uint32_t TiffSubfileType;
  std::uint32_t TiffRowBytes;
  std::uint32_t TiffBigEndian;
  std::uint32_t PaletteColorCount;  // entries PaletteEntries has room for
  platform::HPALETTE DisplayPalette;
  platform::LOGPALETTE* PaletteEntries;  // room for PaletteColorCount entries
  std::uint32_t PaletteDevice;  // nonzero: the screen is a palette device
  std::uint32_t TiffCompress;
  std::uint32_t TiffStripOffsetSlot;
  std::uint32_t TiffByteCountSlot;
  std::uint32_t TiffRowsPerStrip;
  std::uint32_t TiffNextOffset;
  void* TextConversionRecord;
  void* TiffLzwDictionary;
  void* TiffLzwOutput;
  void* TiffLzwCodes;
  std::uint16_t TiffLzwOutputSize;
  std::uint16_t PreviewStateFlag;  // kept by the preview pane, which sets it to 1
  std::uint16_t PrintCopies;
  union {
    std::uint16_t SheetFormatCount;
    std::uint16_t WPGPaletteLoaded;
  };
  union {
    std::uint16_t SheetFileKind;
    std::uint16_t WPGGradientKind;
  };
  union {
    std::uint16_t SheetCurrencyCountry;
    std::uint16_t WPGGradientDefined;
  };
  union {
    std::uint16_t SheetValueIsReal;
    std::uint16_t WPGMetafileTarget;
  };
  std::uint16_t TiffSamplesPerPixel;
  std::uint16_t DisplayBitDepth;  // the screen's depth, kept at start-up
  union {
    std::uint16_t SearchWp5Codes;
    std::uint16_t WPG1File;
  };
  std::uint16_t CurrentTypeCode;  // of the file being handled
  std::uint16_t AddOnFilterCount;
  platform::HGLOBAL AddOnFilterTable;  // the main program's add-on modules
  std::uint32_t FindWholeWord;
  std::uint32_t SearchCodeState;
  std::uint32_t SearchStyleState;
  std::uint32_t SearchPendingCode;
  std::uint32_t SearchFilterCodes;
  std::uint32_t FindMatchCase;
  std::uint32_t FindApproximate;
  std::uint32_t FindShift;
  std::uint32_t DocTextStart;
  std::uint32_t PrintSheetNumber;  // from 1, when PrintAllSheets is 0
  std::uint32_t ExeIsPe;
  std::uint32_t ExeIsOtherNew;
  std::uint32_t PrintAllSheets;
  std::uint32_t SaveTargetId;  // 0 BMP, 1 DIB, 2 RLE, 3 GIF, 4 JPEG, 5 PCX, 6 Targa, 7 TIFF, 8 WMF, 9 EMF, 10 PNG
  platform::HWND ActiveDialog;
  std::uint32_t ReplaceCancelled;  // 1 after Cancel in the replace question; the preview reads it
  std::uint8_t SearchLineEnd;
  char FindText[kFindTextSize];
  char OutputFilePath[kViewerPathSize];
  char CurrentFilePath[kViewerPathSize];
  std::uint16_t PrintImageOption;  // 3701 best fit, 3702 stretch, 3703 margins, 3704 scale
  std::uint16_t PrintScaleX;
  std::uint16_t PrintScaleY;
  platform::HBITMAP WorkBitmap;
  platform::HGLOBAL WorkDib;  // the preview clears it
  union {
    std::uint32_t DecodeDib;
    std::uint32_t WPGPointBuffer;
  };
  union {
    std::uint32_t PcdResolution;
    std::uint32_t SheetFirstColumnNumber;
    std::uint32_t WPGBrushPattern;
  };
  union {
    const char* ReplaceSourcePath;  // held while the replace question is open
    std::uint32_t SheetFirstRowNumber;
    std::uint32_t WPGPatternForeIndex;
  };
  union {
    const char* ReplaceTargetPath;
    std::uint32_t SheetColumns;
    std::uint32_t WPGPatternBackIndex;
  };
  union {
    std::uint32_t SheetRows;
    std::uint32_t WPGTranslateX;
  };
  union {
    std::uint32_t TransparentColor;
    std::uint32_t SheetDefaultLabelAlign;
    std::uint32_t WPGTranslateY;
  };
  union {
    std::uint32_t JpegQuality;
    std::uint32_t SheetCount;
    std::uint32_t WPGPointCount;
  };
  std::int32_t PreviewAreaWidth;
  std::int32_t PreviewAreaHeight;
  union {
    std::uint32_t SourceWidth;
    std::uint32_t WPGPictureWidth;
  };
  union {
    std::uint32_t SourceHeight;
    std::uint32_t WPGPictureHeight;
  };
  std::int32_t PreviewAreaLeft;
  std::int32_t PreviewAreaTop;
  union {
    std::uint32_t WorkPosition;
    std::uint32_t SheetTextChunkSize;
    std::uint32_t TextLineLength;
    std::uint32_t WPGPointCapacity;
  };
  std::uint32_t WPGPenColor;
  std::uint32_t WPGBrushColor;
  std::uint32_t WPGBrushBackColor;
  std::uint32_t WPGBrushColor2;
  std::uint16_t WPGPenWidth;
  std::uint16_t WPGPenStyle;
  double WPGMatrixA;
  double WPGMatrixB;
  double WPGMatrixC;
  double WPGMatrixD;
  union {
    std::uint32_t JpegOptimize;
    std::uint32_t WPGObjectFilled;
  };
  union {
    std::uint32_t WriteInterlaced;
    std::uint32_t WPGObjectClosed;
  };
  union {
    std::uint32_t TransparentEnabled;
    std::uint32_t WPGObjectTranslate;
  };
  std::uint32_t WPGObjectTransform;
  std::uint32_t WPGObjectWinding;
  std::uint32_t WPGObjectFramed;
  platform::HFONT UseTextLogFont;  // the main program's font made from TextLogFont; nonzero: it is valid
  platform::LOGFONT TextLogFont;  // of text previews ("Preview Options" "Text Font Size"/"Text Font Name")
  std::uint32_t FindPatternLength;
  std::uint32_t FindAllowedErrors;
};

// Zero-filled memory is a valid block, and both sides may copy it as bytes.
static_assert(std::is_standard_layout_v<ViewerSettingsBlock> && std::is_trivially_copyable_v<ViewerSettingsBlock>);
static_assert(sizeof(ViewerImageInfo) == 60, "the preview copies the record whole");

// A zero-filled block made and locked for the rest of the process. Null when memory runs out.
struct ViewerSettingsAllocation {
  platform::HGLOBAL handle = nullptr;
  ViewerSettingsBlock* block = nullptr;
};
ViewerSettingsAllocation AllocateViewerSettingsBlock();
