/*
 * Turns the bytes of a Windows metafile or an enhanced metafile into a flat list of DrawRecords
 * for a player. ReadWmfRecords and ReadEmfRecords check the header, walk the size-prefixed records
 * and hand them to WmfReader or EmfReader; at the first record that does not hold together they
 * stop, clear `complete` and keep what was read before it. The readers hold what records share,
 * such as the object table and mapping. WMF coordinates stay logical and their mapping records are
 * passed on, whereas EMF coordinates become reference-device pixels during reading. RecordedWindow
 * then finds the area that a finished list covers.
 */
#include "lanvik32/image/metafile_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/base/code_pages.h"
#include "platform/base/utf8.h"
#include "lanvik32/image/packed_dib.h"
#include "platform/draw/dib_format.h"

namespace lanvik32 {

using platform::DrawRecord;
using platform::DrawRecordKind;
using platform::LOGBRUSH;
using platform::LOGFONT;
using platform::LOGPEN;
using platform::LONG;
using platform::POINT;
using platform::RECT;

namespace {

// Reads low byte first, so bytes 34 12 (hex) give 0x1234. The casts to unsigned char keep a byte
// of 0x80 or more from spreading its sign into the high byte. Nothing checks the range: the caller
// must know that at + 1 lies inside `b`, and the wider readers below inherit that duty.
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
// The same two bytes taken as signed: FF FF gives -1, which is how negative coordinates arrive.
std::int16_t S16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}
std::int32_t S32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

// Italic, underline, strike-out, character set, the two precisions, quality and pitch: eight
// bytes in the same order in both formats' font records.
void ReadFontStyleBytes(std::string_view bytes, std::size_t at, LOGFONT& f) {
  // The caller must have made sure of eight bytes from `at`. The WMF font asks for 18 bytes and
  // reads from 10, the EMF font asks for 96 and reads from 24.
  const auto byte = [&](std::size_t i) { return static_cast<platform::BYTE>(bytes[at + i]); };
  f.lfItalic = byte(0);
  f.lfUnderline = byte(1);
  f.lfStrikeOut = byte(2);
  f.lfCharSet = byte(3);
  f.lfOutPrecision = byte(4);
  f.lfClipPrecision = byte(5);
  f.lfQuality = byte(6);
  f.lfPitchAndFamily = byte(7);
}

// The record starts value-initialised, so the fields a caller does not fill stay empty or zero.
// The order of `args` is what gives the numbers their meaning for each kind, and RecordedWindow
// relies on it too.
DrawRecord Make(DrawRecordKind kind, std::vector<LONG> args = {}) {
  DrawRecord record{};
  record.kind = kind;
  record.args = std::move(args);
  return record;
}

// UTF-16 units (with their advances, when given) into the record's UTF-8 text and byte advances:
// a character's advance goes to its first byte, the others move on by 0.
void SetTextFromUtf16(const std::u16string& units, const std::vector<int>* advances, DrawRecord& record) {
  // `advances`, when given, must have one entry per UTF-16 unit, because it is indexed by the same
  // `i`.
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    int advance = advances ? (*advances)[i] : 0;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // A surrogate pair becomes one character. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The advances of both units are added together, so the text after the pair keeps
      // its place, and the extra step of `i` skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      if (advances) advance += (*advances)[i + 1];
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // Half a pair has no valid UTF-8 form, so the replacement character stands for it.
      c = 0xFFFD;
    }
    const std::size_t before = record.text.size();
    platform::AppendUtf8(record.text, c);
    if (advances) {
      // Keeps `counts` as long as the text in bytes. A character of two bytes with advance 9 adds
      // 9, 0; one of a single byte adds its advance and no zero.
      record.counts.push_back(advance);
      record.counts.resize(record.counts.size() + record.text.size() - before - 1, 0);
    }
  }
}

// Stored 8-bit text is in the Windows Latin code page.
std::u16string AnsiToUtf16(std::string_view bytes) {
  // The result has exactly one unit per stored byte. The text records depend on this, since their
  // advances are counted per byte and paired with the units by index.
  std::u16string units(bytes.size(), u'\0');
  if (bytes.empty()) return units;
  const int made = platform::MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), units.data(),
                                                 static_cast<int>(units.size()));
  // If the conversion does not yield one unit per byte, each byte is used as its own code point,
  // so the length rule still holds.
  if (made != static_cast<int>(bytes.size())) {
    for (std::size_t i = 0; i < bytes.size(); ++i) units[i] = static_cast<unsigned char>(bytes[i]);
  }
  return units;
}

// A packed DIB that the player may read in full: header, table and pixels inside `dib`.
bool WholeDib(std::string_view dib) {
  // The checks build on one another: the header must be there before it is copied, and the table
  // must fit before the format is read. The header is copied out because record data may start at
  // any address, aligned or not.
  if (dib.size() < sizeof(platform::BITMAPINFOHEADER)) return false;
  platform::BITMAPINFOHEADER header;
  std::memcpy(&header, dib.data(), sizeof header);
  // Only the 40-byte header passes. Files with the older core header or the longer later ones are
  // turned down here.
  if (header.biSize != sizeof header) return false;
  std::vector<char> copy(dib.begin(), dib.end());
  const std::size_t table = platform::draw::DibHeaderAndTableBytes(header);
  if (table > dib.size()) return false;
  const auto format = platform::draw::ReadDibFormat(reinterpret_cast<const platform::BITMAPINFO*>(copy.data()));
  // A picture larger than any reader takes is passed over as a damaged record.
  if (!format || static_cast<std::uint64_t>(format->width) * format->height > kMostPicturePixels) return false;
  const bool rle = header.biCompression == platform::BI_RLE4 || header.biCompression == platform::BI_RLE8;
  // The length of run-length data cannot be worked out from the dimensions, so the header's own
  // figure is used; other formats are computed. The subtraction below cannot wrap, because the
  // table was already found to fit.
  const std::size_t pixels = rle ? header.biSizeImage : format->ImageBytes();
  return pixels <= dib.size() - table;
}

// A drawing object of a metafile's object table.
struct TableObject {
  // `kind` says which of the other fields counts. Free marks an empty slot. Other marks an object
  // that is not drawn, such as a palette or region, but still occupies its number. `pattern` holds
  // a packed DIB when the brush style is BS_DIBPATTERNPT.
  enum class Kind { Free, Pen, Brush, Font, Other } kind = Kind::Free;
  LOGPEN pen;
  LOGBRUSH brush;
  std::vector<platform::BYTE> pattern;
  LOGFONT font;
};

TableObject ObjectOf(TableObject::Kind kind) {
  TableObject object;
  object.kind = kind;
  return object;
}

// Free and Other must be filtered out by the caller, since anything that is neither pen nor brush
// becomes a font selection here. Both readers do so before calling.
DrawRecord SelectionOf(const TableObject& object) {
  DrawRecord record{};
  switch (object.kind) {
    case TableObject::Kind::Pen: record.kind = DrawRecordKind::SelectPen; record.pen = object.pen; break;
    case TableObject::Kind::Brush:
      record.kind = DrawRecordKind::SelectBrush;
      record.brush = object.brush;
      record.bytes = object.pattern;
      break;
    default: record.kind = DrawRecordKind::SelectFont; record.font = object.font; break;
  }
  return record;
}

// Wider pens are measured in logical units; the player draws those as geometric pens.
LOGPEN PenOf(std::uint32_t style, LONG width, platform::COLORREF color) {
  LOGPEN pen;
  // The mask keeps the dash style and drops the type, cap and join bits. The geometric bit is then
  // decided by width alone: a stored geometric pen of width 1 loses it and one of width 5 gets it
  // back.
  pen.lopnStyle = style & platform::PS_STYLE_MASK;
  if (width > 1) pen.lopnStyle |= platform::PS_GEOMETRIC;
  pen.lopnWidth = POINT{width, 0};
  // Only the low three bytes are colour; the high byte can hold palette flags and is cleared.
  pen.lopnColor = color & 0x00FFFFFF;
  return pen;
}

// Any style except null and hatched becomes solid. DIB patterns therefore cannot come through
// here, and the pattern readers set their style themselves. A hatch number above HS_DIAGCROSS
// falls back to 0, so the player never gets one out of range.
LOGBRUSH BrushOf(std::uint32_t style, platform::COLORREF color, std::uint32_t hatch) {
  LOGBRUSH brush;
  brush.lbStyle = style == platform::BS_NULL || style == platform::BS_HATCHED ? style : platform::BS_SOLID;
  brush.lbColor = color & 0x00FFFFFF;
  brush.lbHatch = hatch <= platform::HS_DIAGCROSS ? hatch : 0;
  return brush;
}

// A fixed number of numbered slots, sized from the file's header. WMF objects carry no number, so
// that reader uses Add and the slot follows from the order of creation and deletion; EMF records
// name their slot and use Put.
class ObjectTable {
 public:
  explicit ObjectTable(std::size_t size) : slots_(size) {}
  // The lowest free slot takes the object; false when the table is full.
  bool Add(TableObject object) {
    // The search must start at the lowest slot, because later WMF records refer to objects by the
    // number this rule gives. With slots 0, 1 and 2 in use, deleting 1 makes the next object
    // number 1, not 3.
    for (TableObject& slot : slots_) {
      if (slot.kind == TableObject::Kind::Free) {
        slot = std::move(object);
        return true;
      }
    }
    return false;
  }
  // Replaces whatever the slot held, so reusing an index needs no delete first. It fails only when
  // the index is outside the table.
  bool Put(std::size_t index, TableObject object) {
    if (index >= slots_.size()) return false;
    slots_[index] = std::move(object);
    return true;
  }
  // Null for an index outside the table and for an empty slot alike. The pointer leads into the
  // table, so it shows the new content once the slot is overwritten.
  const TableObject* Find(std::size_t index) const {
    return index < slots_.size() && slots_[index].kind != TableObject::Kind::Free ? &slots_[index] : nullptr;
  }
  // Removing an empty slot counts as success; only an index outside the table fails.
  bool Remove(std::size_t index) {
    if (index >= slots_.size()) return false;
    slots_[index] = ObjectOf(TableObject::Kind::Free);
    return true;
  }

 private:
  std::vector<TableObject> slots_;
};

// ---- WMF ----

constexpr std::uint16_t kWmfEof = 0x0000;

// One record's parameters as 16-bit words.
struct WmfParams {
  // A view into the file's bytes, not a copy. Positions count words, and a trailing odd byte is
  // not counted by Words. The accessors do not check, so each record's reader tests Words first.
  // D(0) joins words 0 and 1, low word first.
  std::string_view bytes;
  std::size_t Words() const { return bytes.size() / 2; }
  std::int16_t S(std::size_t word) const { return S16(bytes, word * 2); }
  std::uint16_t W(std::size_t word) const { return U16(bytes, word * 2); }
  std::uint32_t D(std::size_t word) const { return U32(bytes, word * 2); }
};

// Points stored as x, y words from `first`; empty when `count` does not fit.
std::optional<std::vector<POINT>> WmfPoints(const WmfParams& p, std::size_t first, std::size_t count) {
  // The first test keeps the subtraction from wrapping, and dividing the room left avoids
  // multiplying the count. With 10 words and `first` 1, (10 - 1) / 2 = 4 points fit and a count of
  // 5 is refused.
  if (first > p.Words() || count > (p.Words() - first) / 2) return std::nullopt;
  std::vector<POINT> points(count);
  for (std::size_t i = 0; i < count; ++i) points[i] = POINT{p.S(first + 2 * i), p.S(first + 2 * i + 1)};
  return points;
}

// Translates one WMF record at a time into draw records. It keeps only what later records need:
// the object table, and the window and viewport values that offset and scale records change
// relative to their current state.
class WmfReader {
 public:
  explicit WmfReader(std::size_t objects) : table_(objects) {}

  // False when the record does not hold together.
  bool Read(std::uint16_t function, const WmfParams& p, std::vector<DrawRecord>& out) {
    const auto need = [&](std::size_t words) { return p.Words() >= words; };
    const auto rect = [&](DrawRecordKind kind, std::size_t at) {
      // Stored bottom, right, top, left.
      out.push_back(Make(kind, {p.S(at + 3), p.S(at + 2), p.S(at + 1), p.S(at)}));
    };
    switch (function) {
      case 0x0102: if (!need(1)) return false; out.push_back(Make(DrawRecordKind::SetBkMode, {p.S(0)})); return true;
      case 0x0103: if (!need(1)) return false; out.push_back(Make(DrawRecordKind::SetMapMode, {p.S(0)})); return true;
      case 0x0104: if (!need(1)) return false; out.push_back(Make(DrawRecordKind::SetROP2, {p.S(0)})); return true;
      case 0x0106:
        if (!need(1)) return false;
        out.push_back(Make(DrawRecordKind::SetPolyFillMode, {p.S(0)}));
        return true;
      case 0x0107:
        if (!need(1)) return false;
        out.push_back(Make(DrawRecordKind::SetStretchBltMode, {p.S(0)}));
        return true;
      case 0x012E: if (!need(1)) return false; out.push_back(Make(DrawRecordKind::SetTextAlign, {p.W(0)})); return true;
      case 0x0201:
        if (!need(2)) return false;
        out.push_back(Make(DrawRecordKind::SetBkColor, {static_cast<LONG>(p.D(0) & 0xFFFFFF)}));
        return true;
      case 0x0209:
        if (!need(2)) return false;
        out.push_back(Make(DrawRecordKind::SetTextColor, {static_cast<LONG>(p.D(0) & 0xFFFFFF)}));
        return true;
      case 0x020B: return Pair(p, DrawRecordKind::SetWindowOrg, windowOrg_, out);
      case 0x020C: return Pair(p, DrawRecordKind::SetWindowExt, windowExt_, out);
      case 0x020D: return Pair(p, DrawRecordKind::SetViewportOrg, viewportOrg_, out);
      case 0x020E: return Pair(p, DrawRecordKind::SetViewportExt, viewportExt_, out);
      case 0x020F:  // offset window origin
        if (!need(2)) return false;
        // Offsets are passed on as absolute origins, so the player needs no offset record. An
        // origin of 10, 20 moved by 5, -3 is emitted as SetWindowOrg 15, 17.
        windowOrg_ = POINT{windowOrg_.x + p.S(1), windowOrg_.y + p.S(0)};
        out.push_back(Make(DrawRecordKind::SetWindowOrg, {windowOrg_.x, windowOrg_.y}));
        return true;
      case 0x0211:  // offset viewport origin
        if (!need(2)) return false;
        viewportOrg_ = POINT{viewportOrg_.x + p.S(1), viewportOrg_.y + p.S(0)};
        out.push_back(Make(DrawRecordKind::SetViewportOrg, {viewportOrg_.x, viewportOrg_.y}));
        return true;
      case 0x0410:  // scale window extent: y denominator, y numerator, x denominator, x numerator
        return Scale(p, DrawRecordKind::SetWindowExt, windowExt_, out);
      case 0x0412: return Scale(p, DrawRecordKind::SetViewportExt, viewportExt_, out);
      case 0x0213: if (!need(2)) return false; out.push_back(Make(DrawRecordKind::LineTo, {p.S(1), p.S(0)})); return true;
      case 0x0214: if (!need(2)) return false; out.push_back(Make(DrawRecordKind::MoveTo, {p.S(1), p.S(0)})); return true;
      case 0x0415: if (!need(4)) return false; rect(DrawRecordKind::ExcludeClipRect, 0); return true;
      case 0x0416: if (!need(4)) return false; rect(DrawRecordKind::IntersectClipRect, 0); return true;
      case 0x0418: if (!need(4)) return false; rect(DrawRecordKind::Ellipse, 0); return true;
      case 0x041B: if (!need(4)) return false; rect(DrawRecordKind::Rectangle, 0); return true;
      case 0x061C:
        if (!need(6)) return false;
        // The stored order is reversed: corner height and width come first, then bottom, right,
        // top, left. The result is left, top, right, bottom, corner width, corner height.
        out.push_back(Make(DrawRecordKind::RoundRect, {p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0)}));
        return true;
      case 0x0817: return ArcLike(p, DrawRecordKind::Arc, out);
      case 0x081A: return ArcLike(p, DrawRecordKind::Pie, out);
      case 0x0830: return ArcLike(p, DrawRecordKind::Chord, out);
      case 0x061D:  // rop, height, width, y, x
        if (!need(6)) return false;
        out.push_back(Make(DrawRecordKind::PatBlt, {p.S(5), p.S(4), p.S(3), p.S(2), static_cast<LONG>(p.D(0))}));
        return true;
      case 0x001E: out.push_back(Make(DrawRecordKind::SaveDC)); return true;
      case 0x0127: if (!need(1)) return false; out.push_back(Make(DrawRecordKind::RestoreDC, {p.S(0)})); return true;
      case 0x041F:
        if (!need(4)) return false;
        out.push_back(Make(DrawRecordKind::SetPixel, {p.S(3), p.S(2), static_cast<LONG>(p.D(0) & 0xFFFFFF)}));
        return true;
      case 0x0324:
      case 0x0325: {
        if (!need(1)) return false;
        auto points = WmfPoints(p, 1, p.W(0));
        if (!points) return false;
        DrawRecord record = Make(function == 0x0324 ? DrawRecordKind::Polygon : DrawRecordKind::Polyline);
        record.points = std::move(*points);
        out.push_back(std::move(record));
        return true;
      }
      case 0x0538: return PolyPolygon(p, out);
      case 0x0521: return TextOut(p, out);
      case 0x0A32: return ExtTextOut(p, out);
      case 0x0940: return DibBlt(p, 8, false, out);
      case 0x0B41: return DibBlt(p, 10, true, out);
      case 0x0F43: return StretchDib(p, out);
      case 0x02FA: {  // pen: style, width (x, y), colour
        if (!need(5)) return false;
        TableObject pen = ObjectOf(TableObject::Kind::Pen);
        pen.pen = PenOf(p.W(0), p.S(1), p.D(3));
        return table_.Add(std::move(pen));
      }
      case 0x02FC: {  // brush: style, colour, hatch
        if (!need(4)) return false;
        TableObject brush = ObjectOf(TableObject::Kind::Brush);
        brush.brush = BrushOf(p.W(0), p.D(1), p.W(3));
        return table_.Add(std::move(brush));
      }
      case 0x0142: return PatternBrush(p);
      case 0x02FB: return Font(p);
      // These are never drawn but must still take a slot. Without the placeholder, each object
      // created afterwards would sit one number too low and select records would pick the wrong
      // one.
      case 0x00F7:  // palette
      case 0x06FF:  // region
      case 0x01F9:  // bitmap pattern brush of the old kind
        return table_.Add(ObjectOf(TableObject::Kind::Other));
      case 0x012D: {
        if (!need(1)) return false;
        // Selecting an empty slot or one outside the table ends the reading. Selecting a
        // placeholder is valid and emits nothing, so the previous pen, brush or font stays.
        const TableObject* object = table_.Find(p.W(0));
        if (object == nullptr) return false;
        if (object->kind != TableObject::Kind::Other) out.push_back(SelectionOf(*object));
        return true;
      }
      case 0x01F0: return need(1) && table_.Remove(p.W(0));
      // Unknown functions count as read, so a file that uses them is not cut short.
      default: return true;  // palettes, escapes and mapper flags change nothing drawn here
    }
  }

 private:
  // The words are stored y before x. Besides emitting the record, this stores the values in
  // `state`, from which later offset and scale records continue.
  bool Pair(const WmfParams& p, DrawRecordKind kind, POINT& state, std::vector<DrawRecord>& out) {
    if (p.Words() < 2) return false;
    state = POINT{p.S(1), p.S(0)};
    out.push_back(Make(kind, {state.x, state.y}));
    return true;
  }
  bool Scale(const WmfParams& p, DrawRecordKind kind, POINT& extent, std::vector<DrawRecord>& out) {
    // A zero denominator is refused before the division.
    if (p.Words() < 4 || p.S(0) == 0 || p.S(2) == 0) return false;
    // Multiplying before dividing keeps the fraction: an extent of 1000 scaled by 1/2 gives 1000 *
    // 1 / 2 = 500, while 1 / 2 alone would be 0 in whole numbers. What remains is cut toward zero.
    extent = POINT{extent.x * p.S(3) / p.S(2), extent.y * p.S(1) / p.S(0)};
    out.push_back(Make(kind, {extent.x, extent.y}));
    return true;
  }
  static bool ArcLike(const WmfParams& p, DrawRecordKind kind, std::vector<DrawRecord>& out) {
    if (p.Words() < 8) return false;
    // Stored end y, end x, start y, start x, bottom, right, top, left.
    out.push_back(Make(kind, {p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0)}));
    return true;
  }
  static bool PolyPolygon(const WmfParams& p, std::vector<DrawRecord>& out) {
    if (p.Words() < 1) return false;
    const std::size_t polygons = p.W(0);
    // The number of polygons is held against the words present before their counts are read. For
    // two polygons of 3 and 4 points the counts are words 1 and 2, and 7 points start at word 3;
    // WmfPoints checks that these fit.
    if (polygons > p.Words() - 1) return false;
    DrawRecord record = Make(DrawRecordKind::PolyPolygon);
    std::size_t total = 0;
    for (std::size_t i = 0; i < polygons; ++i) {
      record.counts.push_back(p.W(1 + i));
      total += p.W(1 + i);
    }
    auto points = WmfPoints(p, 1 + polygons, total);
    if (!points) return false;
    record.points = std::move(*points);
    out.push_back(std::move(record));
    return true;
  }
  static bool TextOut(const WmfParams& p, std::vector<DrawRecord>& out) {
    if (p.Words() < 1) return false;
    const std::size_t length = p.W(0);
    // Text is padded to a whole word. A length of 5 fills words 1 to 3, then y is word 4 and x is
    // word 5, so 6 words are needed. The substring takes only the real length and leaves the
    // padding byte out.
    const std::size_t stringWords = (length + 1) / 2;
    if (p.Words() < 1 + stringWords + 2) return false;
    DrawRecord record = Make(DrawRecordKind::ExtTextOut, {p.S(2 + stringWords), p.S(1 + stringWords), 0});
    SetTextFromUtf16(AnsiToUtf16(p.bytes.substr(2, length)), nullptr, record);
    out.push_back(std::move(record));
    return true;
  }
  static bool ExtTextOut(const WmfParams& p, std::vector<DrawRecord>& out) {
    if (p.Words() < 4) return false;
    const std::size_t length = p.W(2);
    const std::uint16_t options = p.W(3);
    DrawRecord record = Make(DrawRecordKind::ExtTextOut, {p.S(1), p.S(0), static_cast<LONG>(options & (platform::ETO_OPAQUE | platform::ETO_CLIPPED))});
    std::size_t at = 4;
    // The rectangle is stored only when one of these two flags is set, so the start of the text
    // depends on them: word 8 with a rectangle, word 4 without.
    if (options & (platform::ETO_OPAQUE | platform::ETO_CLIPPED)) {
      if (p.Words() < at + 4) return false;
      record.args.insert(record.args.end(), {p.S(at), p.S(at + 1), p.S(at + 2), p.S(at + 3)});
      at += 4;
    }
    const std::size_t stringWords = (length + 1) / 2;
    if (p.Words() < at + stringWords) return false;
    const std::u16string text = AnsiToUtf16(p.bytes.substr(at * 2, length));
    at += stringWords;
    // Advances are optional and are recognised only by enough words being left. Five characters
    // from word 4 fill words 4 to 6, so advances would be words 7 to 11; if the record ends
    // sooner, the text goes out without them.
    if (p.Words() >= at + length && length > 0) {
      std::vector<int> advances(length);
      for (std::size_t i = 0; i < length; ++i) advances[i] = p.S(at + i);
      SetTextFromUtf16(text, &advances, record);
    } else {
      SetTextFromUtf16(text, nullptr, record);
    }
    out.push_back(std::move(record));
    return true;
  }
  // Blits of a DIB: rop, [source height, source width,] source y, x, destination height, width,
  // y, x, then the packed DIB. Without source size the picture keeps its own.
  static bool DibBlt(const WmfParams& p, std::size_t words, bool stretched, std::vector<DrawRecord>& out) {
    // Positions are counted back from `words`, so one body serves both layouts. With 8 words the
    // destination x is word 7 and source y is word 2; with 10 they are words 9 and 4, which leaves
    // words 2 and 3 for the source height and width.
    if (p.Words() < words) return false;
    const std::string_view dib = p.bytes.substr(words * 2);
    if (dib.empty()) {  // a blit without a picture fills with the brush
      out.push_back(Make(DrawRecordKind::PatBlt, {p.S(words - 1), p.S(words - 2), p.S(words - 3), p.S(words - 4),
                                                 static_cast<LONG>(p.D(0))}));
      return true;
    }
    if (!WholeDib(dib)) return false;
    const LONG destX = p.S(words - 1), destY = p.S(words - 2), destW = p.S(words - 3), destH = p.S(words - 4);
    const LONG srcX = p.S(words - 5), srcY = p.S(words - 6);
    const LONG srcW = stretched ? p.S(3) : destW, srcH = stretched ? p.S(2) : destH;
    DrawRecord record = Make(DrawRecordKind::StretchDIBits,
                             {destX, destY, destW, destH, srcX, srcY, srcW, srcH, static_cast<LONG>(p.D(0))});
    record.bytes.assign(dib.begin(), dib.end());
    out.push_back(std::move(record));
    return true;
  }
  // rop, usage, source height, width, y, x, destination height, width, y, x, packed DIB.
  static bool StretchDib(const WmfParams& p, std::vector<DrawRecord>& out) {
    // Two outcomes share this line. A record under 11 words returns false and ends the reading; a
    // long enough one whose colours are not RGB returns true and is passed over without drawing.
    if (p.Words() < 11 || p.W(2) != platform::DIB_RGB_COLORS) return p.Words() >= 11;
    // The DIB starts after 11 words, which is 22 bytes.
    const std::string_view dib = p.bytes.substr(22);
    if (!WholeDib(dib)) return false;
    DrawRecord record = Make(DrawRecordKind::StretchDIBits, {p.S(10), p.S(9), p.S(8), p.S(7), p.S(6), p.S(5), p.S(4),
                                                             p.S(3), static_cast<LONG>(p.D(0))});
    record.bytes.assign(dib.begin(), dib.end());
    out.push_back(std::move(record));
    return true;
  }
  bool PatternBrush(const WmfParams& p) {
    if (p.Words() < 2) return false;
    TableObject brush = ObjectOf(TableObject::Kind::Brush);
    const std::string_view dib = p.bytes.substr(4);
    // A DIB that is not whole also ends up grey instead of failing the record. Either way a brush
    // is added, so the numbers of later objects stay right.
    if (p.W(1) == platform::DIB_RGB_COLORS && WholeDib(dib)) {
      brush.brush.lbStyle = platform::BS_DIBPATTERNPT;
      brush.pattern.assign(dib.begin(), dib.end());
    } else {
      brush.brush = BrushOf(platform::BS_SOLID, 0x808080, 0);  // a pattern of palette indices: grey
    }
    return table_.Add(std::move(brush));
  }
  bool Font(const WmfParams& p) {
    if (p.Words() < 9) return false;
    TableObject font = ObjectOf(TableObject::Kind::Font);
    LOGFONT& f = font.font;
    f.lfHeight = p.S(0);
    f.lfWidth = p.S(1);
    f.lfEscapement = p.S(2);
    f.lfOrientation = p.S(3);
    f.lfWeight = p.S(4);
    ReadFontStyleBytes(p.bytes, 10, f);
    // The face name takes at most 32 bytes and may be cut off by the end of the record. With no
    // zero byte `find` returns its largest value, and the minimum then keeps the whole piece.
    std::string_view face = p.bytes.substr(18, 32);
    face = face.substr(0, std::min(face.find('\0'), face.size()));
    std::string utf8;
    for (const char16_t c : AnsiToUtf16(face)) platform::AppendUtf8(utf8, c);
    platform::SetFaceName(f, utf8);
    return table_.Add(std::move(font));
  }

  ObjectTable table_;
  POINT windowOrg_{0, 0}, windowExt_{1, 1}, viewportOrg_{0, 0}, viewportExt_{1, 1};
};

// ---- EMF ----

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// This bit in a select record's index means one of the system's stock objects and not a slot of
// the table.
constexpr std::uint32_t kStockObject = 0x80000000;
// Coordinates beyond this many pixels from the origin are taken as this far: no picture reaches
// it, and lines to it stay cheap to draw.
constexpr long kFarthestPixel = 1L << 24;

// The mapping an EMF's records set, from their logical units to the reference device's pixels.
struct EmfMapping {
  // Mapping records change these values and are not passed on; coordinates go through them while
  // being read. The extents start at 1 and must never be 0, because Scale divides by the window's.
  // The pixels per millimetre assume 96 dots per inch until the header gives better figures.
  int mode = platform::MM_TEXT;
  double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
  double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
  double pixelsPerMmX = 96 / 25.4, pixelsPerMmY = 96 / 25.4;

  // Gives the pixels per logical unit on each axis. For the metric and English modes this follows
  // from the device resolution: at 96 dots per inch MM_LOMETRIC has 10 units per mm, so 3.78 / 10
  // = 0.378 pixels per unit. The y factor is negative because y points up in those modes.
  void Scale(double& sx, double& sy) const {
    double unitsPerMm = 0;
    switch (mode) {
      case platform::MM_LOMETRIC: unitsPerMm = 10; break;
      case platform::MM_HIMETRIC: unitsPerMm = 100; break;
      case platform::MM_LOENGLISH: unitsPerMm = 100 / 25.4; break;
      case platform::MM_HIENGLISH: unitsPerMm = 1000 / 25.4; break;
      case platform::MM_TWIPS: unitsPerMm = 1440 / 25.4; break;
      default: break;
    }
    if (unitsPerMm > 0) {
      sx = pixelsPerMmX / unitsPerMm;
      sy = -pixelsPerMmY / unitsPerMm;
    } else if (mode == platform::MM_ISOTROPIC || mode == platform::MM_ANISOTROPIC) {
      sx = viewportExtX / windowExtX;
      sy = viewportExtY / windowExtY;
      if (mode == platform::MM_ISOTROPIC) {
        // Isotropic mapping uses the smaller size on both axes but keeps each axis's direction:
        // factors of 2 and -0.5 become 0.5 and -0.5.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
    } else {
      sx = sy = 1;
    }
  }
  // Takes off the window origin, scales, then adds the viewport origin. With origin 100, scale 0.5
  // and viewport origin 10, x = 300 becomes 200 * 0.5 + 10 = 110. Taking doubles lets callers pass
  // sums that would not fit a 32-bit number.
  POINT ToDevice(double x, double y) const {
    double sx = 1, sy = 1;
    Scale(sx, sy);
    const auto clamp = [](double v) { return static_cast<LONG>(std::clamp(std::lround(v), -kFarthestPixel, kFarthestPixel)); };
    return POINT{clamp((x - windowOrgX) * sx + viewportOrgX), clamp((y - windowOrgY) * sy + viewportOrgY)};
  }
  // For sizes, not positions: no origin is applied and the result is never negative. `vertical`
  // chooses the axis, which matters when the two scales differ. Callers that need the sign must
  // put it back themselves.
  LONG Length(double length, bool vertical) const {
    double sx = 1, sy = 1;
    Scale(sx, sy);
    return static_cast<LONG>(std::min(std::lround(std::fabs(length * (vertical ? sy : sx))), kFarthestPixel));
  }
};

// One EMF record's parameters (after type and size).
struct EmfParams {
  // Unlike the WMF parameters these are addressed in bytes. The 8 bytes of type and size are cut
  // off, so an offset that counts from the record's start is 8 larger than its position here.
  std::string_view bytes;
  std::size_t Size() const { return bytes.size(); }
  std::int32_t L(std::size_t at) const { return S32(bytes, at); }
  std::uint32_t D(std::size_t at) const { return U32(bytes, at); }
};

// Curves inside a path are replaced by this many straight pieces, because a path is emitted as
// plain point lists. Curves outside a path stay PolyBezier records.
constexpr int kBezierSteps = 16;

// Translates EMF records into draw records whose coordinates are already in reference-device
// pixels. Between a begin-path and a fill or stroke record, moves, lines, polygons and curves are
// gathered in `figures_` instead of being emitted, and EmitPath turns them into records at the
// end.
class EmfReader {
 public:
  EmfReader(std::size_t handles, const EmfMapping& mapping) : table_(handles), mapping_(mapping) {}

  bool Read(std::uint32_t type, const EmfParams& p, std::vector<DrawRecord>& out,
            std::vector<platform::PALETTEENTRY>& palette) {
    const auto need = [&](std::size_t bytes) { return p.Size() >= bytes; };
    const auto pointAt = [&](std::size_t at) { return mapping_.ToDevice(p.L(at), p.L(at + 4)); };
    const auto box = [&](DrawRecordKind kind) {
      if (!need(16)) return false;
      const POINT a = pointAt(0), b = pointAt(8);
      // The corners are sorted after mapping, since a negative scale swaps them. In the modes
      // where y points up, the stored top would otherwise come out below the bottom.
      out.push_back(Make(kind, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}));
      return true;
    };
    switch (type) {
      case 2: case 3: case 4: case 5: case 6: return Poly(p, type, false, out);
      // Types 85 to 89 are the same shapes with 16-bit points. Subtracting 83 brings them to kinds
      // 2 to 6: 86 becomes 3, a polygon.
      case 85: case 86: case 87: case 88: case 89: return Poly(p, type - 83, true, out);
      case 7: case 8: return PolyPoly(p, type == 8, false, out);
      case 90: case 91: return PolyPoly(p, type == 91, true, out);
      // A zero extent ends the reading at once, before any coordinate can be divided by it.
      case 9: if (!need(8)) return false; mapping_.windowExtX = p.L(0); mapping_.windowExtY = p.L(4); return ValidExtents();
      case 10: if (!need(8)) return false; mapping_.windowOrgX = p.L(0); mapping_.windowOrgY = p.L(4); return true;
      case 11: if (!need(8)) return false; mapping_.viewportExtX = p.L(0); mapping_.viewportExtY = p.L(4); return ValidExtents();
      case 12: if (!need(8)) return false; mapping_.viewportOrgX = p.L(0); mapping_.viewportOrgY = p.L(4); return true;
      case 15: {
        if (!need(12)) return false;
        const POINT at = pointAt(0);
        out.push_back(Make(DrawRecordKind::SetPixel, {at.x, at.y, static_cast<LONG>(p.D(8) & 0xFFFFFF)}));
        return true;
      }
      case 17:
        if (!need(4) || p.L(0) < platform::MM_TEXT || p.L(0) > platform::MM_ANISOTROPIC) return false;
        mapping_.mode = p.L(0);
        return true;
      case 18: return Value(p, DrawRecordKind::SetBkMode, out);
      case 19: return Value(p, DrawRecordKind::SetPolyFillMode, out);
      case 20: return Value(p, DrawRecordKind::SetROP2, out);
      case 21: return Value(p, DrawRecordKind::SetStretchBltMode, out);
      case 22: return Value(p, DrawRecordKind::SetTextAlign, out);
      case 24: if (!need(4)) return false; out.push_back(Make(DrawRecordKind::SetTextColor, {static_cast<LONG>(p.D(0) & 0xFFFFFF)})); return true;
      case 25: if (!need(4)) return false; out.push_back(Make(DrawRecordKind::SetBkColor, {static_cast<LONG>(p.D(0) & 0xFFFFFF)})); return true;
      case 27: {
        if (!need(8)) return false;
        position_ = pointAt(0);
        // Inside a path a move begins a new figure and nothing is emitted. `position_` is updated
        // in both cases, as later records may continue from it.
        if (inPath_) {
          figures_.push_back({position_});
        } else {
          out.push_back(Make(DrawRecordKind::MoveTo, {position_.x, position_.y}));
        }
        return true;
      }
      case 54: {
        if (!need(8)) return false;
        const POINT to = pointAt(0);
        if (inPath_) {
          Figure().push_back(to);
        } else {
          out.push_back(Make(DrawRecordKind::LineTo, {to.x, to.y}));
        }
        // Set last, because Figure may have to open a figure at the old position before the new
        // point is added.
        position_ = to;
        return true;
      }
      case 29: return box(DrawRecordKind::ExcludeClipRect);
      case 30: return box(DrawRecordKind::IntersectClipRect);
      case 33:
        out.push_back(Make(DrawRecordKind::SaveDC));
        // The mapping is applied here and not by the player, so the player's SaveDC cannot cover
        // it and a copy is kept alongside.
        saved_.push_back(mapping_);
        return true;
      case 34: {
        // Only relative restores are accepted, and not beyond what was saved. Negating in 64 bits
        // keeps the lowest 32-bit value from overflowing.
        if (!need(4) || p.L(0) >= 0 || static_cast<std::size_t>(-static_cast<std::int64_t>(p.L(0))) > saved_.size())
          return false;
        // With three saved states, -1 gives keep = 2 and brings back the latest; -2 gives 1,
        // brings back the second and drops the third as well.
        const std::size_t keep = saved_.size() + p.L(0);
        mapping_ = saved_[keep];
        saved_.resize(keep);
        out.push_back(Make(DrawRecordKind::RestoreDC, {p.L(0)}));
        return true;
      }
      case 37: return Select(p, out);
      case 38: {  // pen: index, style, width (x, y), colour
        if (!need(20)) return false;
        TableObject pen = ObjectOf(TableObject::Kind::Pen);
        // The width is turned into pixels with the mapping in force at creation, so later mapping
        // records do not change this pen.
        pen.pen = PenOf(p.D(4), mapping_.Length(p.L(8), false), p.D(16));
        // Index 0 is reserved for the metafile itself, so a record that creates an object there
        // fails. The other creating records in this class end with the same test.
        return table_.Put(p.D(0), std::move(pen)) && p.D(0) != 0;
      }
      case 95: {  // extended pen: index, offsets and sizes of a DIB, style, width, brush style, colour
        if (!need(36)) return false;
        TableObject pen = ObjectOf(TableObject::Kind::Pen);
        pen.pen = PenOf(p.D(20), mapping_.Length(p.L(24), false), p.D(32));
        return table_.Put(p.D(0), std::move(pen)) && p.D(0) != 0;
      }
      case 39: {  // brush: index, style, colour, hatch
        if (!need(16)) return false;
        TableObject brush = ObjectOf(TableObject::Kind::Brush);
        brush.brush = BrushOf(p.D(4), p.D(8), p.D(12));
        return table_.Put(p.D(0), std::move(brush)) && p.D(0) != 0;
      }
      case 94: return DibPatternBrush(p);
      case 93: {  // monochrome pattern brush: grey stands in for it
        if (!need(4)) return false;
        TableObject brush = ObjectOf(TableObject::Kind::Brush);
        brush.brush = BrushOf(platform::BS_SOLID, 0x808080, 0);
        return table_.Put(p.D(0), std::move(brush)) && p.D(0) != 0;
      }
      case 82: return Font(p);
      case 49: return Palette(p, palette);
      case 40: return need(4) && table_.Remove(p.D(0));
      case 42: return box(DrawRecordKind::Ellipse);
      case 43: return box(DrawRecordKind::Rectangle);
      case 44: {
        // The length is tested before `box` runs, so a short record emits nothing. The corner
        // sizes are then appended to the record `box` has just pushed, giving left, top, right,
        // bottom, corner width, corner height.
        if (!need(24) || !box(DrawRecordKind::RoundRect)) return false;
        out.back().args.push_back(mapping_.Length(p.L(16), false));
        out.back().args.push_back(mapping_.Length(p.L(20), true));
        return true;
      }
      case 45: case 46: case 47: {
        // The three shapes share one layout: the box, then a start point at byte 16 and an end
        // point at byte 24. Both points are appended after the sorted box in the same record.
        if (!need(32) || !box(type == 45 ? DrawRecordKind::Arc : type == 46 ? DrawRecordKind::Chord : DrawRecordKind::Pie))
          return false;
        const POINT start = pointAt(16), end = pointAt(24);
        out.back().args.insert(out.back().args.end(), {start.x, start.y, end.x, end.y});
        return true;
      }
      // Beginning a path throws away figures left from an earlier one. Ending it (60) only stops
      // the gathering, since the fill or stroke record comes afterwards and still needs them.
      case 59: inPath_ = true; figures_.clear(); return true;
      case 60: inPath_ = false; return true;
      case 61:
        // Closing repeats the first point at the end, so a stroke drawn as an open polyline still
        // shows the closing edge.
        if (!figures_.empty() && !figures_.back().empty()) figures_.back().push_back(figures_.back().front());
        return true;
      case 62: case 63: case 64: EmitPath(type, out); return true;
      case 68: figures_.clear(); inPath_ = false; return true;
      case 76: {  // a blit; without a source picture it fills with the brush
        if (!need(92)) return false;
        if (p.D(80) != 0) return true;
        const POINT a = pointAt(16);
        // The far corner is added up in doubles, so position plus size cannot overflow. The size
        // is the difference of two mapped corners and not a scaled length, which lets neighbouring
        // fills meet without a gap from rounding.
        const POINT b = mapping_.ToDevice(static_cast<double>(p.L(16)) + p.L(24), static_cast<double>(p.L(20)) + p.L(28));
        out.push_back(Make(DrawRecordKind::PatBlt, {a.x, a.y, b.x - a.x, b.y - a.y, static_cast<LONG>(p.D(32))}));
        return true;
      }
      case 81: return StretchDibits(p, out);
      case 83: case 84: return TextOut(p, type == 84, out);
      case 1: case 14: return true;
      // Unknown types are skipped, as in the WMF reader, so they do not cut the picture short.
      default: return true;  // records that draw nothing this player shows
    }
  }

 private:
  // Checks all four values, whichever record has just changed. The defaults are 1, so a file that
  // sets only one of the two extents passes.
  bool ValidExtents() const {
    return mapping_.windowExtX != 0 && mapping_.windowExtY != 0 && mapping_.viewportExtX != 0 &&
           mapping_.viewportExtY != 0;
  }
  static bool Value(const EmfParams& p, DrawRecordKind kind, std::vector<DrawRecord>& out) {
    if (p.Size() < 4) return false;
    out.push_back(Make(kind, {p.L(0)}));
    return true;
  }
  // A line or curve may come first in a path without a move before it. The figure then begins at
  // the current position.
  std::vector<POINT>& Figure() {
    if (figures_.empty()) figures_.push_back({position_});
    return figures_.back();
  }
  // Appends points 1 to 16 and leaves out p0, which is already the end of the figure; t = 1 lands
  // exactly on p3. For x values 0, 0, 100, 100 the eighth step has t = 0.5 and gives 37.5 + 12.5 =
  // 50.
  static void AppendBezier(std::vector<POINT>& out, POINT p0, POINT p1, POINT p2, POINT p3) {
    for (int i = 1; i <= kBezierSteps; ++i) {
      const double t = static_cast<double>(i) / kBezierSteps, u = 1 - t;
      const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
      const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
      out.push_back(POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
    }
  }
  // Bounds (16 bytes), count, points of 32 or 16 bits. Kind: 2 bezier, 3 polygon, 4 polyline,
  // 5 bezier from the current position, 6 polyline from the current position.
  bool Poly(const EmfParams& p, std::uint32_t kind, bool small, std::vector<DrawRecord>& out) {
    if (p.Size() < 20) return false;
    const std::size_t count = p.D(16), size = small ? 4 : 8;
    // Checked by division before the vector is made, so a false count can neither overflow nor ask
    // for a huge allocation.
    if (count > (p.Size() - 20) / size) return false;
    std::vector<POINT> points(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = 20 + i * size;
      points[i] = small ? mapping_.ToDevice(S16(p.bytes, at), S16(p.bytes, at + 2)) : mapping_.ToDevice(p.L(at), p.L(at + 4));
    }
    const bool fromPosition = kind == 5 || kind == 6;
    const bool bezier = kind == 2 || kind == 5;
    // A curve needs three points per piece, plus a starting point unless it continues from the
    // current position. So 4 or 7 points are valid for kind 2 and 5 are not; kind 5 takes 3, 6 or
    // none.
    if (bezier && (fromPosition ? count % 3 != 0 : (count == 0 || (count - 1) % 3 != 0))) return false;
    if (inPath_) {
      std::vector<POINT>* figure = nullptr;
      if (fromPosition) {
        // The kinds that continue extend the open figure; the others start one of their own, so
        // separate shapes in a path are not joined by a line.
        figure = &Figure();
      } else {
        figures_.push_back({});
        figure = &figures_.back();
      }
      std::size_t first = 0;
      if (!fromPosition && !points.empty()) figure->push_back(points[first++]);
      if (bezier) {
        for (std::size_t i = first; i + 2 < points.size(); i += 3) {
          const POINT start = figure->empty() ? position_ : figure->back();
          AppendBezier(*figure, start, points[i], points[i + 1], points[i + 2]);
        }
      } else {
        figure->insert(figure->end(), points.begin() + static_cast<long>(first), points.end());
      }
      // A polygon in a path repeats its first point, because the figure may be stroked as an open
      // line.
      if (kind == 3 && !figure->empty()) figure->push_back(figure->front());
    } else {
      // Outside a path the player gets complete point lists, so the current position is put in
      // front as the first point.
      if (fromPosition) points.insert(points.begin(), position_);
      DrawRecord record = Make(bezier ? DrawRecordKind::PolyBezier
                                      : kind == 3 ? DrawRecordKind::Polygon : DrawRecordKind::Polyline);
      record.points = points;
      out.push_back(std::move(record));
    }
    // Only the continuing kinds move the current position. With no points stored, the last point
    // is the position just inserted, so nothing changes.
    if (fromPosition && !points.empty()) position_ = points.back();
    return true;
  }
  // Bounds, polygon count, total points, the counts, the points.
  bool PolyPoly(const EmfParams& p, bool polygons, bool small, std::vector<DrawRecord>& out) {
    if (p.Size() < 24) return false;
    const std::size_t number = p.D(16), total = p.D(20), size = small ? 4 : 8;
    // The counts must fit in the record before memory is taken for them.
    if (number > (p.Size() - 24) / 4) return false;
    std::vector<int> counts(number);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < number; ++i) {
      // Counts are limited to the largest int, so none turns negative in the cast; such a count
      // then fails the sum or size test below.
      counts[i] = static_cast<int>(std::min<std::uint32_t>(p.D(24 + 4 * i), 0x7FFFFFFF));
      sum += static_cast<std::size_t>(counts[i]);
    }
    const std::size_t first = 24 + 4 * number;
    // The separate counts must add up to the stated total, as they are used to cut the point list
    // into pieces. With two polygons the points start at byte 24 + 8 = 32.
    if (sum != total || total > (p.Size() - first) / size) return false;
    std::vector<POINT> points(total);
    for (std::size_t i = 0; i < total; ++i) {
      const std::size_t at = first + i * size;
      points[i] = small ? mapping_.ToDevice(S16(p.bytes, at), S16(p.bytes, at + 2)) : mapping_.ToDevice(p.L(at), p.L(at + 4));
    }
    if (inPath_) {
      std::size_t at = 0;
      for (const int n : counts) {
        // Each part becomes a figure of its own, and those of a polygon set are closed by
        // repeating their first point.
        figures_.emplace_back(points.begin() + static_cast<long>(at), points.begin() + static_cast<long>(at + n));
        if (polygons && n > 0) figures_.back().push_back(figures_.back().front());
        at += static_cast<std::size_t>(n);
      }
      return true;
    }
    // Polygons stay in one record so that the fill mode can act on overlaps and holes. Lines have
    // no fill and are sent one by one.
    if (polygons) {
      DrawRecord record = Make(DrawRecordKind::PolyPolygon);
      record.points = std::move(points);
      record.counts = std::move(counts);
      out.push_back(std::move(record));
      return true;
    }
    std::size_t at = 0;
    for (const int n : counts) {
      DrawRecord record = Make(DrawRecordKind::Polyline);
      record.points.assign(points.begin() + static_cast<long>(at), points.begin() + static_cast<long>(at + n));
      out.push_back(std::move(record));
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Fill: the figures as one polygon set without outline; stroke: their lines; both: a polygon set.
  void EmitPath(std::uint32_t type, std::vector<DrawRecord>& out) {
    std::vector<std::vector<POINT>> figures;
    for (auto& figure : figures_) {
      // A figure of a single point, such as a move with nothing after it, draws nothing and is
      // dropped.
      if (figure.size() >= 2) figures.push_back(std::move(figure));
    }
    // The path is used up even when nothing is emitted, so a second fill or stroke record finds it
    // empty.
    figures_.clear();
    inPath_ = false;
    if (figures.empty()) return;
    if (type == 64) {
      for (auto& figure : figures) {
        DrawRecord record = Make(DrawRecordKind::Polyline);
        record.points = std::move(figure);
        out.push_back(std::move(record));
      }
      return;
    }
    DrawRecord record = Make(DrawRecordKind::PolyPolygon);
    for (auto& figure : figures) {
      record.counts.push_back(static_cast<int>(figure.size()));
      record.points.insert(record.points.end(), figure.begin(), figure.end());
    }
    // Filling alone must not draw an outline. The null pen is selected for this one record, and
    // `pen_` is selected again afterwards so that later shapes keep their outline.
    if (type == 62) {
      DrawRecord noPen = Make(DrawRecordKind::SelectPen);
      noPen.pen.lopnStyle = platform::PS_NULL;
      out.push_back(std::move(noPen));
      out.push_back(std::move(record));
      DrawRecord pen = Make(DrawRecordKind::SelectPen);
      pen.pen = pen_;
      out.push_back(std::move(pen));
    } else {
      out.push_back(std::move(record));
    }
  }
  bool Select(const EmfParams& p, std::vector<DrawRecord>& out) {
    if (p.Size() < 4) return false;
    const std::uint32_t index = p.D(0);
    TableObject object;
    if (index & kStockObject) {
      const std::uint32_t stock = index & ~kStockObject;
      // Stock brushes 0 to 4 run from white through three greys to black; 5 is the empty brush.
      static const platform::COLORREF brushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
      if (stock <= 4) {
        object.kind = TableObject::Kind::Brush;
        object.brush = BrushOf(platform::BS_SOLID, brushes[stock], 0);
      } else if (stock == 5) {
        object.kind = TableObject::Kind::Brush;
        object.brush = BrushOf(platform::BS_NULL, 0, 0);
      } else if (stock >= 6 && stock <= 8) {
        object.kind = TableObject::Kind::Pen;
        // Stock pens: 6 is white, 7 black and 8 draws nothing. Width 0 keeps them thin, as PenOf
        // adds the geometric bit only above 1.
        object.pen = PenOf(stock == 8 ? platform::PS_NULL : platform::PS_SOLID, 0, stock == 6 ? 0xFFFFFF : 0);
      } else {
        return true;  // stock fonts and palettes: the context's own stay
      }
    } else {
      const TableObject* found = table_.Find(index);
      if (found == nullptr) return false;
      object = *found;
    }
    if (object.kind == TableObject::Kind::Other) return true;
    // Remembered so that EmitPath can put the pen back after a fill.
    if (object.kind == TableObject::Kind::Pen) pen_ = object.pen;
    out.push_back(SelectionOf(object));
    return true;
  }
  // Index, usage, then offsets and sizes of the header and pixels within the record.
  bool DibPatternBrush(const EmfParams& p) {
    if (p.Size() < 24) return false;
    TableObject brush = ObjectOf(TableObject::Kind::Brush);
    // The four numbers are the places of header offset, header size, pixel offset and pixel size.
    // Palette-index colours or a damaged picture give a grey brush, so a later select of this
    // index still succeeds.
    const auto dib = Dib(p, 8, 12, 16, 20, 8);
    if (p.D(4) == platform::DIB_RGB_COLORS && dib) {
      brush.brush.lbStyle = platform::BS_DIBPATTERNPT;
      brush.pattern.assign(dib->begin(), dib->end());
    } else {
      brush.brush = BrushOf(platform::BS_SOLID, 0x808080, 0);
    }
    return table_.Put(p.D(0), std::move(brush)) && p.D(0) != 0;
  }
  // A packed DIB from a record's header and pixel parts (offsets count from the record's start,
  // 8 bytes before `p`); empty when they lie outside the record or do not make a picture.
  static std::optional<std::vector<platform::BYTE>> Dib(const EmfParams& p, std::size_t headerOffsetAt,
                                                        std::size_t headerSizeAt, std::size_t bitsOffsetAt,
                                                        std::size_t bitsSizeAt, std::size_t recordStart) {
    // Held in 64 bits, so that an offset plus a size cannot wrap round and pass the range test.
    const std::uint64_t headerOffset = p.D(headerOffsetAt), headerSize = p.D(headerSizeAt);
    const std::uint64_t bitsOffset = p.D(bitsOffsetAt), bitsSize = p.D(bitsSizeAt);
    const std::uint64_t whole = p.Size() + recordStart;
    if (headerOffset < recordStart || headerOffset + headerSize > whole || bitsOffset < recordStart ||
        bitsOffset + bitsSize > whole)
      return std::nullopt;
    std::vector<platform::BYTE> dib;
    const auto append = [&](std::uint64_t offset, std::uint64_t size) {
      // Offsets count from the record's start: an offset of 80 is byte 72 of the parameters.
      const std::string_view part = p.bytes.substr(offset - recordStart, size);
      dib.insert(dib.end(), part.begin(), part.end());
    };
    // Header and table first, pixels directly after, is what makes the DIB packed. Any gap between
    // the two parts in the record disappears, and WholeDib then judges the joined result.
    append(headerOffset, headerSize);
    append(bitsOffset, bitsSize);
    if (!WholeDib(std::string_view(reinterpret_cast<const char*>(dib.data()), dib.size()))) return std::nullopt;
    return dib;
  }
  // Bounds, destination x, y, source x, y, width, height, header offset and size, pixels offset
  // and size, usage, rop, destination width, height.
  bool StretchDibits(const EmfParams& p, std::vector<DrawRecord>& out) {
    if (p.Size() < 72) return false;
    if (p.D(56) != platform::DIB_RGB_COLORS) return true;
    const auto dib = Dib(p, 40, 44, 48, 52, 8);
    // A header size of 0 means that no picture was stored, which is valid; any other failure is a
    // damaged record and ends the reading.
    if (!dib) return p.D(44) == 0;  // no picture: nothing to draw
    const POINT a = mapping_.ToDevice(p.L(16), p.L(20));
    // The size is signed, so a picture stored with a negative width or height stays mirrored. The
    // source values that follow are not mapped, because they count pixels of the picture.
    const POINT b = mapping_.ToDevice(static_cast<double>(p.L(16)) + p.L(64), static_cast<double>(p.L(20)) + p.L(68));
    DrawRecord record = Make(DrawRecordKind::StretchDIBits, {a.x, a.y, b.x - a.x, b.y - a.y, p.L(24), p.L(28), p.L(32),
                                                             p.L(36), static_cast<LONG>(p.D(60))});
    record.bytes = std::move(*dib);
    out.push_back(std::move(record));
    return true;
  }
  // Index, then LOGFONTW: five longs, eight bytes, 32 UTF-16 units of face name.
  bool Font(const EmfParams& p) {
    if (p.Size() < 4 + 92) return false;
    TableObject font = ObjectOf(TableObject::Kind::Font);
    LOGFONT& f = font.font;
    // Length drops the sign, but in a font height it carries meaning: negative asks for a
    // character height, positive for a cell height. It is therefore put back.
    f.lfHeight = p.L(4) < 0 ? -mapping_.Length(p.L(4), true) : mapping_.Length(p.L(4), true);
    f.lfWidth = mapping_.Length(p.L(8), false);
    f.lfEscapement = p.L(12);
    f.lfOrientation = p.L(16);
    f.lfWeight = p.L(20);
    ReadFontStyleBytes(p.bytes, 24, f);
    std::u16string face;
    // Reads at most 32 units, since a name that fills the field has no closing zero. The last one
    // ends at byte 96, which the length test above covers.
    for (std::size_t i = 0; i < 32; ++i) {
      const char16_t c = U16(p.bytes, 32 + 2 * i);
      if (c == 0) break;
      face += c;
    }
    // A temporary record, used only to share the UTF-16 to UTF-8 conversion with its handling of
    // surrogate pairs.
    DrawRecord name{};
    SetTextFromUtf16(face, nullptr, name);
    platform::SetFaceName(f, name.text);
    return table_.Put(p.D(0), std::move(font)) && p.D(0) != 0;
  }
  // Index, version, count, entries.
  bool Palette(const EmfParams& p, std::vector<platform::PALETTEENTRY>& palette) {
    if (p.Size() < 8) return false;
    const std::size_t count = U16(p.bytes, 6);
    if (count > (p.Size() - 8) / 4) return false;
    // A later palette record replaces an earlier one, and the end record may replace it again.
    palette.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view entry = p.bytes.substr(8 + 4 * i, 4);
      palette[i] = {static_cast<platform::BYTE>(entry[0]), static_cast<platform::BYTE>(entry[1]),
                    static_cast<platform::BYTE>(entry[2]), static_cast<platform::BYTE>(entry[3])};
    }
    // The slot is taken by a placeholder, so selecting or deleting the palette by its index
    // succeeds.
    return table_.Put(p.D(0), ObjectOf(TableObject::Kind::Other)) && p.D(0) != 0;
  }
  // Bounds, graphics mode, x and y scale, then EMRTEXT: reference point, length, offset of the
  // text (from the record's start), options, rectangle, offset of the advances.
  bool TextOut(const EmfParams& p, bool wide, std::vector<DrawRecord>& out) {
    if (p.Size() < 68) return false;
    const std::size_t at = 28;
    const POINT origin = mapping_.ToDevice(p.L(at), p.L(at + 4));
    const std::uint64_t length = p.D(at + 8), textOffset = p.D(at + 12), options = p.D(at + 16);
    const std::uint64_t dxOffset = p.D(at + 36);
    const std::uint64_t unit = wide ? 2 : 1;
    // `length` counts characters, so wide text takes twice as many bytes. The sum is in 64 bits
    // and the offset is known to be at least 8, so neither side can wrap. An offset of 76 from the
    // record's start is byte 68 here.
    if (textOffset < 8 || textOffset - 8 + length * unit > p.Size()) return false;
    const std::string_view raw = p.bytes.substr(textOffset - 8, length * unit);
    std::u16string text;
    if (wide) {
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(U16(raw, 2 * i));
    } else {
      text = AnsiToUtf16(raw);
    }
    const LONG drawOptions = static_cast<LONG>(options & (platform::ETO_OPAQUE | platform::ETO_CLIPPED));
    DrawRecord record = Make(DrawRecordKind::ExtTextOut, {origin.x, origin.y, drawOptions});
    // The rectangle is always stored in an EMF record but is passed on only when a flag uses it,
    // so the record has 3 or 7 arguments just as in the WMF reader.
    if (drawOptions != 0) {
      const POINT a = mapping_.ToDevice(p.L(at + 20), p.L(at + 24)), b = mapping_.ToDevice(p.L(at + 28), p.L(at + 32));
      record.args.insert(record.args.end(), {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    // Advances that are absent or lie outside the record are left out and the text is still drawn.
    // Those present are scaled to pixels, one per character.
    if (dxOffset >= 8 && length > 0 && dxOffset - 8 + length * 4 <= p.Size()) {
      std::vector<int> advances(length);
      for (std::size_t i = 0; i < length; ++i) advances[i] = mapping_.Length(p.L(dxOffset - 8 + 4 * i), false);
      SetTextFromUtf16(text, &advances, record);
    } else {
      SetTextFromUtf16(text, nullptr, record);
    }
    out.push_back(std::move(record));
    return true;
  }

  ObjectTable table_;
  EmfMapping mapping_;
  // One entry per open SaveDC, the newest last. A restore cuts the list back to the entry it used.
  std::vector<EmfMapping> saved_;
  // The current position, already in device pixels, so a later change of mapping does not move it.
  POINT position_{0, 0};
  LOGPEN pen_;
  bool inPath_ = false;
  // Figures of the path being built, in device pixels. They outlive `inPath_`, because the fill or
  // stroke comes after the path has ended.
  std::vector<std::vector<POINT>> figures_;
};

}  // namespace

// Empty only when the header is not that of a WMF; damage further on gives a picture with
// `complete` cleared. The data must begin at the standard header of 9 words, so a placeable header
// has to be taken off first.
std::optional<WmfPicture> ReadWmfRecords(std::string_view bytes) {
  if (bytes.size() < kWmfHeaderSize) return std::nullopt;
  const std::uint16_t type = U16(bytes, 0), headerWords = U16(bytes, 2);
  if ((type != 1 && type != 2) || headerWords != 9) return std::nullopt;
  WmfPicture picture;
  // Bytes 10 and 11 give the number of object slots. A file that creates more live objects than it
  // declared fails at that record.
  WmfReader reader(U16(bytes, 10));
  std::size_t at = kWmfHeaderSize;
  while (true) {
    if (bytes.size() - at < 6) {
      picture.complete = false;  // no end record
      break;
    }
    const std::uint64_t words = U32(bytes, at);
    const std::uint16_t function = U16(bytes, at + 4);
    // The size counts words and includes the 3 words of size and function. Anything smaller could
    // leave the loop standing still. A size of 5 means 10 bytes in all, of which 4 are parameters.
    if (words < 3 || words * 2 > bytes.size() - at) {
      picture.complete = false;
      break;
    }
    if (function == kWmfEof) break;
    const WmfParams params{bytes.substr(at + 6, words * 2 - 6)};
    if (!reader.Read(function, params, picture.records)) {
      picture.complete = false;
      break;
    }
    at += words * 2;
  }
  return picture;
}

std::optional<EmfPicture> ReadEmfRecords(std::string_view bytes) {
  // The header is itself the first record: type 1, with the signature at byte 40. 88 bytes is its
  // smallest form, and the fields read below all lie within it.
  if (bytes.size() < 88 || U32(bytes, 0) != 1 || U32(bytes, 40) != kEmfSignature) return std::nullopt;
  const std::uint32_t headerSize = U32(bytes, 4);
  if (headerSize < 88 || headerSize > bytes.size() || headerSize % 4 != 0) return std::nullopt;
  EmfMapping mapping;
  const LONG deviceX = S32(bytes, 72), deviceY = S32(bytes, 76), mmX = S32(bytes, 80), mmY = S32(bytes, 84);
  // If any of these is zero or negative, the 96 dots per inch default stays, which avoids a
  // division by zero.
  if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
    mapping.pixelsPerMmX = static_cast<double>(deviceX) / mmX;
    mapping.pixelsPerMmY = static_cast<double>(deviceY) / mmY;
  }
  EmfPicture picture;
  // The frame (0.01 mm, inclusive) in the reference device's pixels; the bounds when it is empty.
  const auto frameEdge = [&](std::size_t at, double perMm) {
    // At 96 dots per inch an edge of 2540, which is 25.4 mm, comes to pixel 96.
    return static_cast<LONG>(std::lround(S32(bytes, at) * perMm / 100));
  };
  picture.frame = RECT{frameEdge(24, mapping.pixelsPerMmX), frameEdge(28, mapping.pixelsPerMmY),
                       frameEdge(32, mapping.pixelsPerMmX), frameEdge(36, mapping.pixelsPerMmY)};
  // Bounds are inclusive too; a frame wider or taller than a coordinate can say is no picture.
  const auto fits = [](std::int64_t low, std::int64_t high) {
    // Done in 64 bits, as the difference of two 32-bit edges may not fit in 32. An empty or
    // reversed range fails as well.
    return high > low && high - low <= std::numeric_limits<LONG>::max() && high <= std::numeric_limits<LONG>::max();
  };
  if (!fits(picture.frame.left, picture.frame.right) || !fits(picture.frame.top, picture.frame.bottom)) {
    // Adding 1 turns the inclusive edge into an exclusive one: bounds of 0 to 99 are 100 pixels
    // wide. The wider type keeps the largest value from overflowing.
    const std::int64_t right = std::int64_t{S32(bytes, 16)} + 1, bottom = std::int64_t{S32(bytes, 20)} + 1;
    if (!fits(S32(bytes, 8), right) || !fits(S32(bytes, 12), bottom)) return std::nullopt;
    picture.frame = RECT{S32(bytes, 8), S32(bytes, 12), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  }
  const RECT& f = picture.frame;
  // The list opens by making the frame the player's window. The coordinates that follow are pixels
  // in the same system, so the viewport alone decides the drawn size. A frame from 10 to 110 gives
  // origin 10 and extent 100.
  picture.records.push_back(Make(DrawRecordKind::SetMapMode, {platform::MM_ANISOTROPIC}));
  picture.records.push_back(Make(DrawRecordKind::SetWindowOrg, {f.left, f.top}));
  picture.records.push_back(Make(DrawRecordKind::SetWindowExt, {f.right - f.left, f.bottom - f.top}));
  EmfReader reader(U16(bytes, 56), mapping);
  std::size_t at = headerSize;
  while (true) {
    if (bytes.size() - at < 8) {
      picture.complete = false;
      break;
    }
    const std::uint32_t type = U32(bytes, at), size = U32(bytes, at + 4);
    // Sizes are in bytes here and include the 8 bytes of type and size. The lower limit makes sure
    // that the loop moves forward.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - at) {
      picture.complete = false;
      break;
    }
    if (type == 14) {  // EOF: the palette it may carry (count, offset of the entries)
      // This view keeps type and size, so the palette offset, which counts from the record's
      // start, is used without taking off 8.
      const std::string_view record = bytes.substr(at, size);
      if (size >= 20) {
        const std::uint64_t count = U32(record, 8), offset = U32(record, 12);
        if (count > 0 && offset + count * 4 <= size) {
          picture.palette.resize(count);
          std::memcpy(picture.palette.data(), record.data() + offset, count * 4);
        }
      }
      break;
    }
    const EmfParams params{bytes.substr(at + 8, size - 8)};
    if (!reader.Read(type, params, picture.records, picture.palette)) {
      picture.complete = false;
      break;
    }
    at += size;
  }
  return picture;
}

// A window given by the records wins over measuring: the first extent counts, with the first
// origin or 0, 0. Without an extent the result is the box round the coordinates, and nothing is
// returned if there are none. Line widths and the size of text are not measured.
std::optional<RECT> RecordedWindow(const std::vector<DrawRecord>& records) {
  std::optional<POINT> origin, extent;
  // The box starts inside out, so the first point sets all four sides, and a box still reversed at
  // the end means that no point was taken.
  LONG left = 0x7FFFFFFF, top = 0x7FFFFFFF, right = -0x7FFFFFFF, bottom = -0x7FFFFFFF;
  const auto take = [&](LONG x, LONG y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  };
  for (const DrawRecord& r : records) {
    switch (r.kind) {
      case DrawRecordKind::SetWindowOrg: if (!origin) origin = POINT{r.args[0], r.args[1]}; break;
      case DrawRecordKind::SetWindowExt: if (!extent) extent = POINT{r.args[0], r.args[1]}; break;
      case DrawRecordKind::Rectangle: case DrawRecordKind::Ellipse: case DrawRecordKind::RoundRect:
      case DrawRecordKind::Arc: case DrawRecordKind::Pie: case DrawRecordKind::Chord:
      case DrawRecordKind::PatBlt:
        take(r.args[0], r.args[1]);
        // A PatBlt stores width and height where the other shapes store right and bottom, so its
        // far corner has to be added up.
        take(r.kind == DrawRecordKind::PatBlt ? r.args[0] + r.args[2] : r.args[2],
             r.kind == DrawRecordKind::PatBlt ? r.args[1] + r.args[3] : r.args[3]);
        break;
      case DrawRecordKind::StretchDIBits: take(r.args[0], r.args[1]); take(r.args[0] + r.args[2], r.args[1] + r.args[3]); break;
      case DrawRecordKind::MoveTo: case DrawRecordKind::LineTo: case DrawRecordKind::SetPixel:
      case DrawRecordKind::ExtTextOut:
        take(r.args[0], r.args[1]);
        break;
      default:
        // Polygons, polylines and curves carry their coordinates in `points`. Kinds without
        // points, such as selections and modes, add nothing.
        for (const POINT& p : r.points) take(p.x, p.y);
        break;
    }
  }
  if (extent) {
    const POINT o = origin.value_or(POINT{0, 0});
    return RECT{o.x, o.y, o.x + extent->x, o.y + extent->y};
  }
  if (right < left || bottom < top) return std::nullopt;
  // The result is at least one unit each way, so a caller can divide by its size. A single point
  // at 5, 7 gives 5, 7, 6, 8.
  return RECT{left, top, std::max(right, left + 1), std::max(bottom, top + 1)};
}

}  // namespace lanvik32
