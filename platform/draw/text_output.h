#pragma once
// Text in the selected font: output at a point or formatted into a rectangle, and its
// measures. Text is UTF-8; counts are bytes (-1: up to the terminating NUL); widths are
// logical units.
#include "platform/draw/gdi_records.h"

namespace platform {

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
// ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED keeps the text inside it.
// `dx` (or null) holds the logical distance from each byte's character to the next one (a
// character of several bytes moves on by the sum of its entries).
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx);
// Formats text into a rectangle (DT_* flags); returns the height of the text, and with
// DT_CALCRECT draws nothing and sets the rectangle's right and bottom to what the text needs.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size);
// How many bytes fit into `maxExtent` (`fit`, when not null) and the extent up to the end of
// each byte's character (`extents`, count entries, when not null).
BOOL GetTextExtentExPoint(HDC hdc, const char* text, int count, int maxExtent, int* fit, int* extents, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* widths);
BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, int* widths);
// The face name of the selected font, cut to fit; returns the bytes copied.
int GetTextFace(HDC hdc, int size, char* face);

}  // namespace platform
