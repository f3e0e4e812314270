/*
 * Keeps drawing as lists of records and plays them back. CreateMetaFile opens a context that owns
 * a record list, and CloseMetaFile ends that context and moves its list into a shared handle
 * table; MetaFileFromRecords puts a ready list there directly. PlayMetaFile looks a list up and
 * issues each record as the ordinary drawing call on a target context. Every public function here
 * takes DrawLock before it touches the table or a context.
 */
#include "platform/draw/recording.h"

#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/handle_table.h"
#include "platform/draw/raster_target.h"
#include "platform/draw/regions.h"
#include "platform/draw/text_output.h"

namespace platform {

using draw::DrawLock;

namespace {

// Built on first use and shared by all contexts. It does no locking of its own, so callers must
// already hold DrawLock.
draw::HandleTable<HMETAFILE, std::vector<DrawRecord>>& Recordings() {
  static draw::HandleTable<HMETAFILE, std::vector<DrawRecord>> recordings(0x100000);
  return recordings;
}

// Issues one record. The meaning of args depends on the kind and its length is mostly taken on
// trust, so whoever builds records must supply as many values as the case reads.
void Play(HDC hdc, const DrawRecord& r, std::vector<HGDIOBJ>& made) {
  const auto& a = r.args;
  // Selects a new object and notes it in made for deletion after playback, since it must not be
  // deleted while selected. If creation failed, the previous object stays selected.
  const auto select = [&](HGDIOBJ object) {
    if (!object) return;
    made.push_back(object);
    SelectObject(hdc, object);
  };
  switch (r.kind) {
    case DrawRecordKind::SetMapMode: SetMapMode(hdc, a[0]); break;
    case DrawRecordKind::SetWindowOrg: SetWindowOrgEx(hdc, a[0], a[1], nullptr); break;
    case DrawRecordKind::SetWindowExt: SetWindowExtEx(hdc, a[0], a[1], nullptr); break;
    case DrawRecordKind::SetViewportOrg: SetViewportOrgEx(hdc, a[0], a[1], nullptr); break;
    case DrawRecordKind::SetViewportExt: SetViewportExtEx(hdc, a[0], a[1], nullptr); break;
    case DrawRecordKind::SaveDC: SaveDC(hdc); break;
    case DrawRecordKind::RestoreDC: RestoreDC(hdc, a[0]); break;
    case DrawRecordKind::SetROP2: SetROP2(hdc, a[0]); break;
    case DrawRecordKind::SetBkMode: SetBkMode(hdc, a[0]); break;
    case DrawRecordKind::SetBkColor: SetBkColor(hdc, static_cast<COLORREF>(a[0])); break;
    case DrawRecordKind::SetTextColor: SetTextColor(hdc, static_cast<COLORREF>(a[0])); break;
    case DrawRecordKind::SetTextAlign: SetTextAlign(hdc, static_cast<UINT>(a[0])); break;
    case DrawRecordKind::SetPolyFillMode: SetPolyFillMode(hdc, a[0]); break;
    case DrawRecordKind::SetStretchBltMode: SetStretchBltMode(hdc, a[0]); break;
    case DrawRecordKind::SelectPen: {
      LOGPEN pen = r.pen;
      // Only geometric pens keep their width. Any other pen is created with width 0, a line one
      // pixel wide under any mapping, even if its record says 5.
      const bool geometric = (pen.lopnStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
      select(CreatePen(static_cast<int>(pen.lopnStyle & PS_STYLE_MASK), geometric ? pen.lopnWidth.x : 0, pen.lopnColor));
      break;
    }
    case DrawRecordKind::SelectBrush:
      // A DIB pattern brush is built from the packed bitmap in bytes; the other styles are
      // described fully by the LOGBRUSH.
      select(r.brush.lbStyle == BS_DIBPATTERNPT ? CreateDIBPatternBrushPt(r.bytes.data(), DIB_RGB_COLORS)
                                                : CreateBrushIndirect(&r.brush));
      break;
    case DrawRecordKind::SelectFont: select(CreateFontIndirect(&r.font)); break;
    case DrawRecordKind::IntersectClipRect: IntersectClipRect(hdc, a[0], a[1], a[2], a[3]); break;
    case DrawRecordKind::ExcludeClipRect: ExcludeClipRect(hdc, a[0], a[1], a[2], a[3]); break;
    case DrawRecordKind::MoveTo: MoveToEx(hdc, a[0], a[1], nullptr); break;
    case DrawRecordKind::LineTo: LineTo(hdc, a[0], a[1]); break;
    case DrawRecordKind::Polyline: Polyline(hdc, r.points.data(), static_cast<int>(r.points.size())); break;
    case DrawRecordKind::Polygon: Polygon(hdc, r.points.data(), static_cast<int>(r.points.size())); break;
    case DrawRecordKind::PolyPolygon:
      // The points of all polygons lie in one run that counts divides: counts of 3 and 4 use the
      // first three points, then the next four.
      PolyPolygon(hdc, r.points.data(), r.counts.data(), static_cast<int>(r.counts.size()));
      break;
    case DrawRecordKind::PolyBezier: PolyBezier(hdc, r.points.data(), static_cast<DWORD>(r.points.size())); break;
    case DrawRecordKind::Rectangle: Rectangle(hdc, a[0], a[1], a[2], a[3]); break;
    case DrawRecordKind::RoundRect: RoundRect(hdc, a[0], a[1], a[2], a[3], a[4], a[5]); break;
    case DrawRecordKind::Ellipse: Ellipse(hdc, a[0], a[1], a[2], a[3]); break;
    // As for Pie and Chord, the first four values are the bounding box and the last four the two
    // points that set where the curve starts and ends.
    case DrawRecordKind::Arc: Arc(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case DrawRecordKind::Pie: Pie(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case DrawRecordKind::Chord: Chord(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case DrawRecordKind::ExtTextOut: {
      RECT rect;
      // Three values are x, y and options; four more add the rectangle. With fewer than seven,
      // rect stays unset and a null pointer is passed instead.
      if (a.size() >= 7) rect = RECT{a[3], a[4], a[5], a[6]};
      ExtTextOut(hdc, a[0], a[1], static_cast<UINT>(a[2]), a.size() >= 7 ? &rect : nullptr, r.text.data(),
                 static_cast<UINT>(r.text.size()), r.counts.empty() ? nullptr : r.counts.data());
      break;
    }
    case DrawRecordKind::DrawText: {
      // DrawText can write to its rectangle, for example with DT_CALCRECT, so it gets a local one
      // and the record can be played again unchanged.
      RECT rect{a[0], a[1], a[2], a[3]};
      DrawText(hdc, r.text.data(), static_cast<int>(r.text.size()), &rect, static_cast<UINT>(a[4]));
      break;
    }
    case DrawRecordKind::PatBlt: PatBlt(hdc, a[0], a[1], a[2], a[3], static_cast<DWORD>(a[4])); break;
    case DrawRecordKind::StretchDIBits: {
      const auto* info = reinterpret_cast<const BITMAPINFO*>(r.bytes.data());
      // The bytes hold a packed bitmap: header, colour table, then pixels, so the start of the
      // pixels has to be worked out from the header.
      const BYTE* bits = r.bytes.data() + draw::DibHeaderAndTableBytes(info->bmiHeader);
      StretchDIBits(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], bits, info, DIB_RGB_COLORS,
                    static_cast<DWORD>(a[8]));
      break;
    }
    case DrawRecordKind::SetPixel: SetPixel(hdc, a[0], a[1], static_cast<COLORREF>(a[2])); break;
  }
}

}  // namespace

// The name is ignored and the records are held in memory. The recording pointer refers to the
// context's own list, so it is valid just as long as the context lives.
HDC CreateMetaFile(const char*) {
  std::lock_guard guard(DrawLock());
  auto dc = draw::NewContext(draw::DcKind::Recording);
  dc->target = std::make_unique<draw::RasterTarget>(draw::PixelBitmap::NewColorPixel());
  dc->ownRecords = std::make_unique<std::vector<DrawRecord>>();
  dc->recording = dc->ownRecords.get();
  dc->metrics.technology = DT_METAFILE;
  return draw::RegisterDC(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC hdc) {
  std::lock_guard guard(DrawLock());
  draw::DeviceContext* dc = draw::FindDC(hdc);
  // Checked before anything is unregistered, so a screen or printer context passed by mistake
  // stays usable.
  if (!dc || dc->kind != draw::DcKind::Recording) return nullptr;
  std::unique_ptr<draw::DeviceContext> owned = draw::UnregisterDC(hdc);
  // The list is moved, not copied, and the context is destroyed on return; hdc must not be used
  // again.
  return Recordings().Add(std::move(*owned->ownRecords));
}

HMETAFILE MetaFileFromRecords(std::vector<DrawRecord> records) {
  std::lock_guard guard(DrawLock());
  return Recordings().Add(std::move(records));
}

// Both handles are checked before the target is changed, so a FALSE result means nothing was
// drawn. The lock is held throughout, which keeps other threads from deleting the metafile while
// its records are read.
BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile) {
  std::lock_guard guard(DrawLock());
  const std::vector<DrawRecord>* records = Recordings().Find(metafile);
  if (!records || !draw::FindDC(hdc)) return FALSE;
  // The target context comes back as it was; objects the records made are deleted.
  const int level = SaveDC(hdc);
  std::vector<HGDIOBJ> made;
  for (const DrawRecord& record : *records) Play(hdc, record, made);
  // This has to come before the deletion: it selects the original objects again and so releases
  // the ones the records made. Returning to the saved level also drops saves that the records left
  // open.
  RestoreDC(hdc, level);
  for (HGDIOBJ object : made) DeleteObject(object);
  return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
  std::lock_guard guard(DrawLock());
  return Recordings().Remove(metafile) ? TRUE : FALSE;
}

// An unknown handle gives a static empty list, so the reference is valid in that case too. The
// lock ends with the call, so the caller must not delete the metafile while still reading its
// records.
const std::vector<DrawRecord>& MetaFileRecords(HMETAFILE metafile) {
  std::lock_guard guard(DrawLock());
  static const std::vector<DrawRecord> none;
  const std::vector<DrawRecord>* records = Recordings().Find(metafile);
  return records ? *records : none;
}

}  // namespace platform
