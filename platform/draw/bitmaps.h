#pragma once
// Device bitmaps, DIB sections and the transfers between bitmaps, DIB memory and devices.
// Monochrome bitmaps meet colour ones as the device does: black bits take the text colour and
// white ones the background colour; colour pixels equal to the source's background become white.
#include "platform/draw/gdi_records.h"

namespace platform {

// A bitmap like the context's surface: a memory context's (still monochrome when it holds its
// first bitmap) or a 32-bit colour one.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Planes x bits of 1 make a monochrome bitmap, others a colour one; rows of `bits` are padded to
// 16 bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap whose pixels the caller reads and writes at *bits in the header's layout (either row
// order, BI_RGB or BI_BITFIELDS). Null with ERROR_INVALID_PARAMETER for an impossible header.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// A colour bitmap of the header's size, with the pixels when `init` is CBM_INIT.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);

// Rows of a bitmap in the layout `info` asks for (1/4/8/16/24/32 bits, BI_RGB, BI_BITFIELDS,
// BI_RLE4, BI_RLE8, either row order). Without `bits` only the header (image size) and colour
// table are filled. Returns the rows copied; 0 on failure (an RLE picture larger than
// biSizeImage says, a bitmap selected elsewhere, bad rows).
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// Stores rows into a bitmap. Returns the rows stored; 0 with ERROR_INVALID_DATA when colour
// indices lie past the table or RLE runs past the picture (what fits is still stored).
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// Stretches part of a DIB (source y counted from the picture's bottom for bottom-up DIBs)
// onto the device. Returns the rows of the picture; 0 on failure, as SetDIBits.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
// COLORONCOLOR (and BLACKONWHITE, WHITEONBLACK) takes the nearest pixels; HALFTONE averages.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);

}  // namespace platform
