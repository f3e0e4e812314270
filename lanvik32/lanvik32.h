#pragma once
// The viewer library's exported functions, by C name. Pictures cross as packed DIB handles
// (moveable blocks): every function returns a new handle that the caller frees and never frees
// or changes the one it is given, except PasteDIB and PatCopyDIB, which work in place. Results
// are 1 or a handle for success and 0 for failure. Call LANVIK32Init first; then one caller at
// a time, on the main program's user-interface thread.
#include "platform/base/files.h"
#include "platform/base/global_memory.h"
#include "platform/draw/gdi_records.h"
#include "platform/base/win_types.h"
#include "records/viewer_settings_block.h"

// The spreadsheet families' functions.
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/lotus_exports.h"
#include "lanvik32/sheets/qpro_exports.h"

extern "C" {

// Starts the library on the main program's settings block, which it keeps locked for the
// process. Without one (null) it makes a block of its own and returns it, null when memory runs
// out.
ViewerSettingsBlock* LANVIK32Init(platform::HGLOBAL block);

// Transforms.
platform::HGLOBAL RotateDIB(platform::HGLOBAL dib);  // a quarter turn clockwise
platform::HGLOBAL FlipVDIB(platform::HGLOBAL dib);   // rows in reverse order
platform::HGLOBAL FlipHDIB(platform::HGLOBAL dib);   // mirrored left to right
// A device bitmap turned a quarter turn counter-clockwise, through the display palette.
platform::HBITMAP Rotate90(platform::HBITMAP bitmap);
// Flag 0x10000 asks for the filtered resampler; otherwise nearest pixels. Sizes must be positive.
platform::HGLOBAL MyScaleDIB(platform::HGLOBAL dib, int width, int height, platform::DWORD flags);
// The rectangle (right and bottom exclusive) must lie inside the picture and be smaller than it.
platform::HGLOBAL MyCropDIB(platform::HGLOBAL dib, platform::RECT rect);
// Copies `source` to (x, y) of `destination` (same depth), clipped; pixels equal to
// `transparent` (an index, or a COLORREF for deeper pictures; -1: none) are left out.
platform::HGLOBAL PasteDIB(platform::HGLOBAL destination, platform::HGLOBAL source, int x, int y, long transparent);
// Fills the rectangle, clipped, with an index or (deeper pictures) a COLORREF.
platform::HGLOBAL PatCopyDIB(platform::HGLOBAL dib, int x, int y, int width, int height, platform::DWORD color);

// Conversion between depths. Compression 0 (none), 1 (RLE8) or 2 (RLE4); palette kind 0
// halftone, 1 colour cube, 2 the picture's most used colours, 3 median cut, 4 the settings
// block's PaletteEntries.
platform::HGLOBAL DIBFromDIB(platform::HGLOBAL dib, platform::DWORD compression, platform::WORD bitCount,
                             platform::BOOL dither, int paletteKind, int option);

// Palettes; the caller deletes the handle. `dib` is a picture the caller locked; the LOGPALETTE
// (optional where it may be null) gets the entries. A picture with a colour table gives exactly
// its table; otherwise kind 2 its most used colours, 3 the median cut, and by the colour count
// 2 black and white, 16 the VGA colours (kind 1: their cube neighbours), 256 the halftone
// palette (kind 1: the colour cube).
platform::HPALETTE CreateDIBPalette(void* dib, platform::LOGPALETTE* palette, int kind, unsigned colors, int option);
// As CreateDIBPalette without a handle (kind 3 is not offered); 1 when entries were made.
int CreateDIBLogPalette(void* dib, platform::LOGPALETTE* palette, int kind, unsigned colors, int option);
// The display palette of a picture: median-cut boxes of its colours, after the reserved entries
// (256 colours asked: kind 1 black and white, 2 the twenty static colours, 3 the colour cube);
// `inverse` (32 KB) gets the palette index of every 5-5-5 colour.
platform::HPALETTE MakePalette(void* dib, platform::BYTE* inverse, platform::LOGPALETTE* palette, unsigned colors,
                               int reserveKind);
// An 8-bit picture of the palette's colours through the inverse table of MakePalette; `pixels`
// replaces the picture's own when given.
platform::HGLOBAL DibReduce(void* dib, const platform::BYTE* pixels, platform::HPALETTE palette,
                            const platform::BYTE* inverse);
// The most frequent colours of a 16-, 24- or 32-bit picture; a halftone palette when a bit-field
// mask is no single run of bits.
platform::HPALETTE CreateColorMap(void* dib, platform::LOGPALETTE* palette, unsigned colors);

// 1 with the picture's type code (201 BMP, 202 GIF, 203 JPEG, 204 Photo CD, 205 PCX, 208 TIFF, 209 PNG,
// 1 icon, 2 cursor), else 0.
int DetectGraphicFileType(const char* path, int* typeCode);

// Targa, GIF, PCX and FLI/FLC pictures. Readers with a preview window step its progress control
// once a row and fill the settings block's image information; header readers take a file open
// for reading and fill the record given.
platform::HGLOBAL GetTGA(platform::HWND window, const char* path);
int ReadTargaInfo(platform::FileHandle file, ViewerImageInfo* info);
// A top-down Targa file, colour-mapped up to 8 bits, else 24 bits: 0 done, 1 not.
int WriteTargaFile(const char* path, platform::HGLOBAL dib);

// The first image of a GIF file at depth 1, 4 or 8; notes its transparent colour in the block.
platform::HGLOBAL GIFToDIB(platform::HWND window, const char* path);
// 1 when the first block after the global colour table is an application extension.
int IsAniGIF(const char* path);
int ReadGifInfo(platform::FileHandle file, ViewerImageInfo* info);
// A 1-, 4- or 8-bit picture as a GIF file, keeping the block's transparent colour and
// interlacing: 1 done, 0 not.
int WriteGifFile(const char* path, platform::HGLOBAL dib);
// A locked, zero-filled 256-entry LOGPALETTE (version and count left 0); null when memory runs out.
platform::LOGPALETTE* AllocLogPalette();
// Unlocks and frees the block a locked pointer lies in.
void FreeLockedPointer(void* pointer);
// The palette's first entries into the picture's colour table, as many as the table holds.
void CopyLogPaletteToDib(platform::HGLOBAL dib, const platform::LOGPALETTE* palette);
// Plays an animated GIF in a preview window, one frame a call: restart nonzero shows the first
// frame and returns it (the window's composite); each later call, on the timer `timerId` the
// player arms with the frame's delay, shows the next one and returns 0.
platform::HGLOBAL PreviewAniGIF(platform::HWND window, const char* path, int restart, platform::UINT timerId);
// Frees the window's composite, its shown copy and the player's state; kills no timer.
void DestroyGIF(platform::HWND window);

platform::HGLOBAL PCXToDIB(platform::HWND window, const char* path);
int ReadPcxInfo(platform::FileHandle file, ViewerImageInfo* info);
// A run-length PCX header whose plane layout the reader knows.
int IsPcxFile(platform::FileHandle file);
// A 1-, 4-, 8- or 24-bit picture as a run-length PCX file: 0 done, 1 not.
int WritePcxFile(platform::HGLOBAL dib, const char* path);

// Frame `frame` (from 1) of an FLI/FLC animation as an 8-bit picture in the block's WorkDib,
// replacing the one there: 1, or 0 when the file holds no such frame.
int FliFrameToDib(const char* path, int frame);
// Size and frame count (in the colour count) of an FLI/FLC file; also the block's source size.
int ReadFliInfo(platform::FileHandle file, ViewerImageInfo* info);

// Photos, scans and icons. A window, when not 0, is a preview window whose progress bar the
// reader steps. Writers replace the file only once it is complete.
platform::HGLOBAL ReadJPEG1(platform::HWND window, const char* path);
int WriteJpegFile(const char* path, platform::HGLOBAL dib);  // 0 done, 1 failed
platform::HGLOBAL ReadPNG(platform::HWND window, const char* path);
int WritePngFile(const char* path, platform::HGLOBAL dib);
platform::HGLOBAL TIFToDIB(platform::HWND window, const char* path);
int WriteTiffFile(const char* path, platform::HGLOBAL dib);  // 24-bit pixels in red, green, blue order
platform::HGLOBAL ReadIcoAsDib(const char* path);
platform::HGLOBAL ExtractModuleIconAsDib(const char* modulePath);
int ExtractModuleIconToIco(const char* modulePath, const char* targetPath);
int MyDrawIcon(platform::HWND window, const char* path);
// A .cur or .ani file's cursor; an animated one shows the next step of the window's record.
int DisplayCur(platform::HWND window, const char* path);
// Photo CD files are recognised; their pictures need a decoder this system does not have.
int IsPcdFile(const char* path);
platform::HGLOBAL PCDToDIB(const char* path);
platform::HGLOBAL PcdToDibAtLevel(const char* path, int level);
// Video frames as 24-bit pictures: frame min(frame, frameCount - 1), also kept in the block's
// WorkDib; the preview window's file without clamping. A new byte copy of a block.
platform::HGLOBAL AviFrameToDib(const char* path, unsigned frame, unsigned frameCount);
platform::HGLOBAL PreviewVideoFrameDib(platform::HWND window, unsigned frame);
platform::HGLOBAL CopyGlobalBlock(platform::HGLOBAL block);

// Loading, saving and converting pictures by the block's CurrentTypeCode and SaveTargetId.
// Empties the block's WorkBitmap and WorkDib.
void ReleaseWorkImage();
// Loads the file into the work slots: 1 when its type was handled (even when nothing loaded),
// 0 for an empty path, an unreadable FLI file or a type not loaded here.
int CreateImageFromFile(const char* path);
// The file's size and colours without decoding it: 1, or 0 (PNG among the types without).
int GetImageInfo(const char* path, ViewerImageInfo* info);
// A 32 x 32 bitmap, white, with the cursor file's cursor at its top-left corner; 0 for none.
platform::HBITMAP CursorFileToBitmap(const char* path);
// "Define Area Size", "Enter Frame" (0 to `largest`, into WorkPosition) and "Select Size"
// (PcdResolution): 1 for OK, 0 for Cancel.
int ShowAreaSizeDialog(platform::HWND owner);
int ShowEnterFrameDialog(platform::HWND owner, unsigned largest);
int ShowSelectSizeDialog(platform::HWND owner);
// A box whose text is the library string `id` filled with the arguments (printf style).
int ShowViewerMessage(platform::UINT style, platform::UINT id, ...);
// The picture in the format of SaveTargetId (0-10, or an add-on writer from 11): 1 or 0.
int FFileWriteDIB(platform::HWND owner, const char* path, platform::HGLOBAL dib);
// A picture file converted to the SaveTargetId format: 1 done, 0 failed, -1 cancelled, 3
// skipped; the path written is left in CurrentFilePath. The replace mode (1 ask, 2 replace
// all, 3 ask after No) is kept by the caller across a series. Flags 0x1 keep the picture's
// depth, 0x10 take the smallest that holds its colours.
int MyConvertImage(const char* source, const char* target, int load, int* replaceMode, int flags, int dither,
                   int paletteKind, int write, int paletteOption);
// The program's (or icon file's) chosen icon group as an .ico file; results as MyConvertImage.
int MyConvertIconFile(const char* source, const char* target, int* replaceMode);
// The clipboard, opened for OwnerWindow and emptied first: the work picture (CF_DIB with
// CF_PALETTE, or CF_BITMAP), a file as CF_TEXT, or a file by CurrentTypeCode. 1 when put.
int CopyWorkImageToClipboard();
int CopyTextFileToClipboard(const char* path);
int MyClipFile(const char* path);
// What the preview window shows, put on the clipboard; 1 when put.
int MyPreviewClip(platform::HWND window);

// Printing on the chosen printer (PrinterDevNames/PrinterDevMode, else the default one) under
// the "PRINTING" window. Picture printers return 0, an error text id, or -1 when the user
// cancelled; mode 1 best fit, 2 stretch to page, 3 scale, 4 margins.
int PrintDib(const char* path, platform::HGLOBAL dib, int mode, int scaleX, int scaleY);
// The work picture by PrintImageOption; errors shown; 1 without a picture.
int PrintWorkImage(const char* path);
platform::HDC CreateSelectedPrinterDC();
void ShowPrintError(platform::UINT id);
// The jobs' abort procedure: FALSE once the user cancelled.
platform::BOOL PrintAbortProc(platform::HDC printer, int error);
// 1 for a file whose first bytes look binary; the line-end character (10 or 13) of a text file.
int LooksBinary(const char* path);
int DetectLineEnd(const char* path);
// Text in draft lines (0 printed, 1 failed or cancelled); mode 1 text, else the work picture;
// a file by CurrentTypeCode (pictures as pictures, other files as text, binary ones refused).
int PrintTextDraft(const char* path);
int PrintImageOrText(int mode, const char* path);
int MyPrintFile(const char* path);
// Text laid out in the block's PageLayout (0 printed, 1 failed or cancelled); what the preview
// window shows, printed (results as MyPrintFile).
int PrintTextFile(const char* path);
int MyPreviewPrint(platform::HWND window);

// WordPerfect graphics pictures (versions 1 and 2), fitted with their aspect kept: into the
// preview window (0 when the file is no WPG picture, else 1), a bitmap of the preview area's
// size, a metafile at the screen's size (recorded, written to a file, or on the clipboard as
// CF_METAFILEPICT: 1 or 0), and on the chosen printer (1 for no printer, a failed start or
// Cancel, else 0; the first argument is not used).
int PreviewWPGFile(platform::HWND window, const char* path);
platform::HBITMAP RenderWPGToBitmap(const char* path);
platform::HMETAFILE RenderWPGToMetafile(const char* path);
int WriteWPGMetafile(const char* path, const char* target);
int CopyWPGToClipboard(platform::HWND owner, const char* path);
int PrintWPGFile(platform::HWND unused, const char* path);

// Programs and libraries listed in the preview window's list box: 1 when shown, else 0 (no list
// box left). The path is the window's PreviewPath; the record goes to its AuxHandle, for
// FreeExeInfoMemory (null: nothing to do). IsValidExe: nonzero for a DOS program, a PE file,
// an NE file or a file with another new-header signature; both set ExeIsPe and ExeIsOtherNew.
int DisplayExe(platform::HWND window);
void FreeExeInfoMemory(void* record);
int IsValidExe(const char* path);
// A dBASE table's header facts, field table and records listed in the window's list box: 1, or
// 0 when the file is no table ("Invalid format!" shown for more than 255 fields or a field of
// width 0).
int DisplayDBF(platform::HWND window, const char* path);
// A font file's name and three sample lines drawn in the font into the window: 1, else 0.
int DisplayFont(platform::HWND window, const char* path);

// Drawings drawn into the window within the block's preview area, their own aspect kept. A
// Computer Graphics Metafile (binary encoding): 1 when it was read to its end, else 0. An
// Encapsulated PostScript file: 1 when its path operators were played to the end; 0 otherwise,
// and always for a file whose picture was looked for instead (found, it is left in WorkDib).
int PreviewCGMFile(platform::HWND window, const char* path);
int ShowEPS(platform::HWND window, const char* path);

}  // extern "C"
