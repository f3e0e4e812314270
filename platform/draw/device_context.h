#pragma once
// Device contexts: memory contexts over bitmaps, their saved states, the selected objects, the
// drawing modes and the device's capabilities. Window, printer and recording contexts are
// made in window_dc.h, printing.h and recording.h. Every call answers the failure value of
// its kind (0, FALSE, null, CLR_INVALID) for an unknown handle.
#include "platform/draw/gdi_records.h"

namespace platform {

// A memory context compatible with `hdc` (null: the screen), with a 1 x 1 monochrome bitmap.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Pushes the state (mapping, objects, colours, modes, clip, position); returns its level.
int SaveDC(HDC hdc);
// A positive level restores that state; a negative one counts back from the latest (-1).
BOOL RestoreDC(HDC hdc, int savedDC);

// Selects a pen, brush, font or bitmap and returns the one it replaces; a region becomes the
// clip region and the region's kind is returned (as a handle value).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT objectType);

int GetDeviceCaps(HDC hdc, int index);

int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous);

// The pixel at a logical point; CLR_INVALID outside the clip or the device.
COLORREF GetPixel(HDC hdc, int x, int y);
// Sets a pixel and returns the colour it got.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// Drawing is finished when a call returns; kept for callers that flush before reading bits.
BOOL GdiFlush();

// The screen's metrics: a display binding sets the real ones; without a display the screen is
// 1024 x 768 pixels of 32 bits at 96 dots per inch.
struct ScreenMetrics {
  int width = 1024;
  int height = 768;
  int dpiX = 96;
  int dpiY = 96;
  int bitsPixel = 32;
};
void SetScreenMetrics(const ScreenMetrics& metrics);
ScreenMetrics GetScreenMetrics();

}  // namespace platform
