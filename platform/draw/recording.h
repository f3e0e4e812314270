#pragma once
// A recording device context keeps the drawing calls made on it as a list of records in
// logical units; the list plays back into any device context, which sees the same calls.
// Metafiles are built on it.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/gdi_records.h"

namespace platform {

enum class DrawRecordKind {
  SetMapMode, SetWindowOrg, SetWindowExt, SetViewportOrg, SetViewportExt, SaveDC, RestoreDC,
  SetROP2, SetBkMode, SetBkColor, SetTextColor, SetTextAlign, SetPolyFillMode, SetStretchBltMode,
  SelectPen, SelectBrush, SelectFont, IntersectClipRect, ExcludeClipRect, MoveTo, LineTo,
  Polyline, Polygon, PolyPolygon, PolyBezier, Rectangle, RoundRect, Ellipse, Arc, Pie, Chord,
  ExtTextOut, DrawText, PatBlt, StretchDIBits, SetPixel
};

// One call: its numbers in the order the call takes them, plus what it carries.
struct DrawRecord {
  DrawRecordKind kind;
  std::vector<LONG> args;
  std::vector<POINT> points;
  std::vector<int> counts;  // points of each polygon of PolyPolygon; the advances of ExtTextOut
  std::string text;
  std::vector<BYTE> bytes;  // a packed DIB (header, table, pixels) of StretchDIBits or a pattern brush
  LOGPEN pen;
  LOGBRUSH brush;
  LOGFONT font;
};

// A new recording context; reference metrics are the screen's. Null reference: the screen.
HDC CreateMetaFile(const char* fileNameUnused);
// Ends the recording and returns its records; the context is deleted.
HMETAFILE CloseMetaFile(HDC hdc);
// A closed recording made of records read from a stored format, as if they had been drawn.
HMETAFILE MetaFileFromRecords(std::vector<DrawRecord> records);
BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile);
BOOL DeleteMetaFile(HMETAFILE metafile);
// The records of a closed recording (empty for an unknown handle), for writers of stored formats.
const std::vector<DrawRecord>& MetaFileRecords(HMETAFILE metafile);

}  // namespace platform
