/*
 * Turns a list of drawing records into the bytes of a WMF or EMF file, plus the separate header a
 * placeable WMF begins with. Each writer switches over the record kinds, appends encoded records
 * to a body string, and puts the file header in front at the end, when sizes and object counts are
 * known. Selecting a pen, brush or font becomes a create record followed by a select record, and
 * Selections says when the object it replaces can be deleted. WMF values are 16 bits wide, so a
 * record that does not fit abandons the whole file, while EMF values are 32 bits wide and its
 * Write reports no failure. Records must be written in drawing order, because saved states and
 * object numbers follow from it.
 */
#include "lanvik32/image/metafile_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "lanvik32/image/metafile_reader.h"
#include "platform/base/code_pages.h"
#include "platform/draw/device_context.h"
#include "platform/draw/dib_format.h"

namespace lanvik32 {

using platform::DrawRecord;
using platform::DrawRecordKind;
using platform::LONG;
using platform::POINT;
using platform::RECT;

namespace {

// Appends the low 16 bits, low byte first as both formats store them: 0x1234 becomes 34 12. Higher
// bits are dropped, so a negative number cast to unsigned keeps its two's complement form: -2
// becomes FE FF.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
DrawRecord Make(DrawRecordKind kind, std::vector<LONG> args) {
  DrawRecord record{};
  record.kind = kind;
  record.args = std::move(args);
  return record;
}

// The signed 16-bit range of a WMF coordinate. Callers test it before the cast to uint16_t, which
// would wrap a larger value to another position.
bool Fits16(LONG value) { return value >= -32768 && value <= 32767; }

// One character of UTF-8 text with the advance of its bytes.
struct Character {
  char32_t code;
  // The sum over all the bytes of the character, since the records keep one advance for each UTF-8
  // byte while the files want one for each character or UTF-16 unit.
  int advance;
};

// Decodes the text and gathers its advances in one pass. The bytes C3 A9 give length 2, code 0x03
// from the first byte, then (0x03 << 6) | 0x29 = 0xE9, with counts[0] + counts[1] as the advance.
// Bytes that have no entry in counts add nothing, so a record without advances yields zeros.
std::vector<Character> Characters(const DrawRecord& r) {
  std::vector<Character> out;
  const std::string& s = r.text;
  for (std::size_t i = 0; i < s.size();) {
    const auto byte = static_cast<unsigned char>(s[i]);
    // A continuation byte with no lead byte before it (0x80 to 0xBF) gets length 1 and stands for
    // its own value, so the loop moves on past malformed text.
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // Keeps only the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    char32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
    int advance = 0;
    std::size_t n = 0;
    for (; n < length && i + n < s.size(); ++n) {
      if (n > 0) code = (code << 6) | (static_cast<unsigned char>(s[i + n]) & 0x3F);
      if (i + n < r.counts.size()) advance += r.counts[i + n];
    }
    out.push_back(Character{code, advance});
    // Advances by the bytes really consumed, which is fewer than length when the text ends inside
    // a sequence. The inner loop takes at least one byte, so this cannot stall.
    i += n;
  }
  return out;
}

// Maps a code point to one byte of code page 1252. Codes below 0x80 and from 0xA0 to 0xFF have the
// same value there and skip the conversion; others are looked up, so U+20AC becomes 0x80. Codes
// above 0xFFFF do not fit the single UTF-16 unit passed on and become a question mark.
char AnsiOf(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code < 0x100)) return static_cast<char>(code);
  if (code > 0xFFFF) return '?';
  const char16_t unit = static_cast<char16_t>(code);
  char byte = '?';
  platform::WideCharToMultiByte(1252, 0, &unit, 1, &byte, 1, nullptr, nullptr);
  return byte;
}

// The text of a DrawText record, placed at its rectangle's corner.
DrawRecord AsTextOut(const DrawRecord& r) {
  DrawRecord text = r;
  text.kind = DrawRecordKind::ExtTextOut;
  // Three arguments tell the Text methods that there is no rectangle, as they look for one only
  // from seven arguments up. The advances are cleared too, which leaves the spacing to the font.
  text.args = {r.args[0], r.args[1], 0};
  text.counts.clear();
  return text;
}

// Which drawing objects are selected, level by level of the saved states; an object no level
// selects any more is deleted by the writer.
class Selections {
 public:
  // The values index the arrays of three below, so a new kind needs a larger array.
  enum Kind { Pen, Brush, Font };
  // The object the new one replaces, when no saved level still holds it.
  std::optional<std::uint32_t> Replace(Kind kind, std::uint32_t object) {
    // The new object is stored before Held is asked, so the old one counts as held only through a
    // saved level. An object that a saved level still holds is not returned here; Restore reports
    // it once the last level holding it is gone.
    const std::optional<std::uint32_t> old = current_[kind];
    current_[kind] = object;
    if (old && !Held(*old)) return old;
    return std::nullopt;
  }
  void Save() { saved_.push_back(current_); }
  // The objects the restored levels no longer hold.
  std::vector<std::uint32_t> Restore(LONG level) {
    std::vector<std::uint32_t> freed;
    // Works out how many saved levels remain. A negative level counts back from the newest and a
    // positive one names a level from 1: with three levels saved, -1 keeps two and 2 keeps one.
    // The widening to 64 bits lets the lowest LONG be negated without overflow.
    std::size_t keep = level < 0 ? saved_.size() - std::min<std::size_t>(saved_.size(), -static_cast<std::int64_t>(level))
                                 : std::min<std::size_t>(saved_.size(), static_cast<std::size_t>(std::max<LONG>(level - 1, 0)));
    // A level above the number saved names no state, so nothing is restored or freed.
    if (keep == saved_.size()) return freed;
    // The candidates are the current objects and those of the levels above the restored one. They
    // are copied out before resize destroys those levels; level keep itself becomes current and so
    // needs no check.
    std::vector<std::optional<std::uint32_t>> dropped(current_.begin(), current_.end());
    current_ = saved_[keep];
    for (std::size_t i = keep + 1; i < saved_.size(); ++i) dropped.insert(dropped.end(), saved_[i].begin(), saved_[i].end());
    saved_.resize(keep);
    for (const auto& object : dropped) {
      // Held runs against the state after the restore, so an object still selected or saved
      // survives. One that several dropped levels shared is listed once, which gives it a single
      // delete record.
      if (object && !Held(*object) && std::find(freed.begin(), freed.end(), *object) == freed.end()) freed.push_back(*object);
    }
    return freed;
  }

 private:
  bool Held(std::uint32_t object) const {
    for (const auto& level : saved_)
      for (const auto& held : level)
        if (held == object) return true;
    for (const auto& held : current_)
      if (held == object) return true;
    return false;
  }
  // What is selected now, by Kind; empty until the first selection of that kind, when there is
  // nothing to replace.
  std::array<std::optional<std::uint32_t>, 3> current_;
  std::vector<std::array<std::optional<std::uint32_t>, 3>> saved_;
};

// ---- WMF ----

class WmfWriter {
 public:
  // Encodes one record and returns false when a value does not fit its 16-bit field, after which
  // the output should be given up. Arguments are read by fixed position, so args must hold as many
  // as the kind needs.
  bool Write(const DrawRecord& r) {
    const auto& a = r.args;
    switch (r.kind) {
      case DrawRecordKind::SetMapMode: return Simple(0x0103, {a[0]});
      // WMF records store the parameters of a GDI call last to first, so y comes before x here,
      // and the rectangles and arcs below run from their last argument to their first.
      case DrawRecordKind::SetWindowOrg: return Simple(0x020B, {a[1], a[0]});
      case DrawRecordKind::SetWindowExt: return Simple(0x020C, {a[1], a[0]});
      case DrawRecordKind::SetViewportOrg: return Simple(0x020D, {a[1], a[0]});
      case DrawRecordKind::SetViewportExt: return Simple(0x020E, {a[1], a[0]});
      case DrawRecordKind::SaveDC: selections_.Save(); return Simple(0x001E, {});
      case DrawRecordKind::RestoreDC: {
        if (!Simple(0x0127, {a[0]})) return false;
        // The deletes follow the restore record, because until it plays these objects may still be
        // selected in the device context.
        for (const std::uint32_t object : selections_.Restore(a[0])) Delete(object);
        return true;
      }
      case DrawRecordKind::SetROP2: return Simple(0x0104, {a[0]});
      case DrawRecordKind::SetBkMode: return Simple(0x0102, {a[0]});
      // The colour is split into two words, low word first: 0x00FF8040 is written as 0x8040 and
      // 0x00FF. The second mask drops the top byte, which is not part of the RGB value.
      case DrawRecordKind::SetBkColor: return Simple(0x0201, {a[0] & 0xFFFF, (a[0] >> 16) & 0xFF});
      case DrawRecordKind::SetTextColor: return Simple(0x0209, {a[0] & 0xFFFF, (a[0] >> 16) & 0xFF});
      case DrawRecordKind::SetTextAlign: return Simple(0x012E, {a[0] & 0xFFFF});
      case DrawRecordKind::SetPolyFillMode: return Simple(0x0106, {a[0]});
      case DrawRecordKind::SetStretchBltMode: return Simple(0x0107, {a[0]});
      case DrawRecordKind::SelectPen: {
        std::string p;
        Put16(p, r.pen.lopnStyle & platform::PS_STYLE_MASK);
        // A width out of range is clamped instead of failing the file. The word after it is the y
        // part of the width, which pens do not use.
        Put16(p, static_cast<std::uint32_t>(std::clamp<LONG>(r.pen.lopnWidth.x, 0, 32767)));
        Put16(p, 0);
        Put32(p, r.pen.lopnColor & 0xFFFFFF);
        return Select(Selections::Pen, 0x02FA, p);
      }
      case DrawRecordKind::SelectBrush: {
        std::string p;
        if (r.brush.lbStyle == platform::BS_DIBPATTERNPT) {
          Put16(p, 5);  // BS_DIBPATTERN
          Put16(p, platform::DIB_RGB_COLORS);
          p.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
          // Record sizes are counted in 16-bit words, so a bitmap with an odd number of bytes gets
          // a padding byte.
          if (p.size() % 2) p += '\0';
          return Select(Selections::Brush, 0x0142, p);
        }
        Put16(p, r.brush.lbStyle);
        Put32(p, r.brush.lbColor & 0xFFFFFF);
        Put16(p, static_cast<std::uint32_t>(r.brush.lbHatch));
        return Select(Selections::Brush, 0x02FC, p);
      }
      case DrawRecordKind::SelectFont: {
        const platform::LOGFONT& f = r.font;
        // All five metrics are tested before anything is written, since a wrapped height or angle
        // would give a different font.
        for (const LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
          if (!Fits16(v)) return false;
        std::string p;
        for (const LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
          Put16(p, static_cast<std::uint16_t>(v));
        for (const platform::BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                                       f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
          p += static_cast<char>(b);
        DrawRecord face{};
        face.text.assign(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName));
        std::string name;
        for (const Character& c : Characters(face)) name += AnsiOf(c.code);
        // The face name field has a fixed length of 32 bytes: shorter names are filled with zeros
        // and longer ones are cut.
        name.resize(32, '\0');
        p += name;
        return Select(Selections::Font, 0x02FB, p);
      }
      case DrawRecordKind::IntersectClipRect: return Simple(0x0416, {a[3], a[2], a[1], a[0]});
      case DrawRecordKind::ExcludeClipRect: return Simple(0x0415, {a[3], a[2], a[1], a[0]});
      case DrawRecordKind::MoveTo: return Simple(0x0214, {a[1], a[0]});
      case DrawRecordKind::LineTo: return Simple(0x0213, {a[1], a[0]});
      case DrawRecordKind::Polyline:
      case DrawRecordKind::PolyBezier:  // as its control polygon's line: the format has no curves
        return Points(0x0325, r.points);
      case DrawRecordKind::Polygon: return Points(0x0324, r.points);
      case DrawRecordKind::PolyPolygon: {
        // The layout is the number of polygons, the point count of each, then all points in one
        // run, x before y; point lists are not reversed as call parameters are.
        std::vector<LONG> words{static_cast<LONG>(r.counts.size())};
        for (const int n : r.counts) words.push_back(n);
        for (const POINT& p : r.points) words.insert(words.end(), {p.x, p.y});
        return r.counts.size() <= 0xFFFF && Simple(0x0538, words);
      }
      case DrawRecordKind::Rectangle: return Simple(0x041B, {a[3], a[2], a[1], a[0]});
      case DrawRecordKind::Ellipse: return Simple(0x0418, {a[3], a[2], a[1], a[0]});
      case DrawRecordKind::RoundRect: return Simple(0x061C, {a[5], a[4], a[3], a[2], a[1], a[0]});
      case DrawRecordKind::Arc: return Simple(0x0817, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]});
      case DrawRecordKind::Pie: return Simple(0x081A, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]});
      case DrawRecordKind::Chord: return Simple(0x0830, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]});
      case DrawRecordKind::ExtTextOut: return Text(r);
      case DrawRecordKind::DrawText: return Text(AsTextOut(r));
      // The raster operation is a 32-bit code and takes two words, low word first: 0x00F00021
      // gives 0x0021 and 0x00F0.
      case DrawRecordKind::PatBlt: return Simple(0x061D, {a[4] & 0xFFFF, (a[4] >> 16) & 0xFFFF, a[3], a[2], a[1], a[0]});
      case DrawRecordKind::StretchDIBits: {
        std::string p;
        Put32(p, static_cast<std::uint32_t>(a[8]));
        Put16(p, platform::DIB_RGB_COLORS);
        // Going down from a[7] writes source height, width, y and x, then destination height,
        // width, y and x, the reverse of the order in the drawing record. The bitmap follows with
        // its header and colour table in front of the pixels.
        for (const LONG v : {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]}) {
          if (!Fits16(v)) return false;
          Put16(p, static_cast<std::uint16_t>(v));
        }
        p.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        if (p.size() % 2) p += '\0';
        return Record(0x0F43, p);
      }
      case DrawRecordKind::SetPixel: return Simple(0x041F, {a[2] & 0xFFFF, (a[2] >> 16) & 0xFF, a[1], a[0]});
    }
    return true;
  }

  // Ends the body and builds the header. The closing record is written first so that the file size
  // and the largest record include it: with no other records the file is (18 + 6) / 2 = 12 words
  // long. Call it once, after the last Write.
  std::optional<std::string> Finish() {
    Record(0x0000, {});
    std::string file;
    Put16(file, 1);      // in memory
    Put16(file, 9);      // header words
    Put16(file, 0x0300);
    const std::uint64_t words = (kWmfHeaderSize + body_.size()) / 2;
    if (words > 0xFFFFFFFF || slots_.size() > 0xFFFF) return std::nullopt;
    Put32(file, static_cast<std::uint32_t>(words));
    // The size of the slot table, which is the highest number of objects alive at one time and not
    // the number created, because freed slots are used again.
    Put16(file, static_cast<std::uint32_t>(slots_.size()));
    Put32(file, largest_);
    Put16(file, 0);
    return file + body_;
  }

 private:
  // Appends size, function and parameters. The size is in words and includes its own two and the
  // function's one, so a record with one parameter is 4 words long. The parameters must have an
  // even byte count, or the odd byte would be missing from the size.
  bool Record(std::uint16_t function, const std::string& params) {
    const std::uint64_t words = 3 + params.size() / 2;
    if (words > 0xFFFFFFFF) return false;
    Put32(body_, static_cast<std::uint32_t>(words));
    Put16(body_, function);
    body_ += params;
    largest_ = std::max(largest_, static_cast<std::uint32_t>(words));
    return true;
  }
  bool Simple(std::uint16_t function, std::initializer_list<LONG> words) {
    return Simple(function, std::vector<LONG>(words));
  }
  bool Simple(std::uint16_t function, const std::vector<LONG>& words) {
    std::string p;
    for (const LONG v : words) {
      // The range covers signed and unsigned words alike, because half of a colour or raster
      // operation can exceed 32767, as 0x8040 = 32832 does.
      if (v < -32768 || v > 65535) return false;
      Put16(p, static_cast<std::uint16_t>(v));
    }
    return Record(function, p);
  }
  bool Points(std::uint16_t function, const std::vector<POINT>& points) {
    // The limit of 16383 points keeps the count in one word and the coordinates, two words a
    // point, below 32767 words.
    if (points.size() > 0x3FFF) return false;
    std::vector<LONG> words{static_cast<LONG>(points.size())};
    for (const POINT& p : points) {
      if (!Fits16(p.x) || !Fits16(p.y)) return false;
      words.insert(words.end(), {p.x, p.y});
    }
    return Simple(function, words);
  }
  // Writes y, x, length and options, then the rectangle if there is one, the characters and their
  // advances. Length and advances go by ANSI byte, one for each decoded character, so a two-byte
  // UTF-8 letter counts as one with both its advances added.
  bool Text(const DrawRecord& r) {
    const auto& a = r.args;
    std::string bytes;
    std::vector<LONG> advances;
    for (const Character& c : Characters(r)) {
      bytes += AnsiOf(c.code);
      advances.push_back(c.advance);
    }
    if (bytes.size() > 0x7FFF || !Fits16(a[0]) || !Fits16(a[1])) return false;
    // Only the opaque and clipped flags are kept, as they are what gives the rectangle a meaning.
    // With neither set the rectangle is left out, since a player expects those four words only
    // when an option asks for them.
    const LONG options = a.size() >= 7 ? a[2] & (platform::ETO_OPAQUE | platform::ETO_CLIPPED) : 0;
    std::vector<LONG> head{a[1], a[0], static_cast<LONG>(bytes.size()), options};
    if (options != 0) head.insert(head.end(), {a[3], a[4], a[5], a[6]});
    std::string p;
    for (const LONG v : head) {
      if (!Fits16(v) && v != head[2]) return false;
      Put16(p, static_cast<std::uint16_t>(v));
    }
    p += bytes;
    // The padding keeps the advances on a word boundary; it is not counted in the length written
    // above.
    if (p.size() % 2) p += '\0';
    if (!r.counts.empty()) {
      for (const LONG v : advances) Put16(p, static_cast<std::uint16_t>(std::clamp<LONG>(v, -32768, 32767)));
    }
    return Record(0x0A32, p);
  }
  // Creates an object, selects it, then deletes the one it replaces. The delete must come last,
  // because the old object is in use until the new one is selected; for that moment both occupy
  // slots.
  bool Select(Selections::Kind kind, std::uint16_t create, const std::string& params) {
    const std::uint32_t slot = FreeSlot();
    if (!Record(create, params)) return false;
    slots_[slot] = true;
    std::string p;
    Put16(p, slot);
    Record(0x012D, p);
    if (const auto old = selections_.Replace(kind, slot)) Delete(*old);
    return true;
  }
  void Delete(std::uint32_t slot) {
    std::string p;
    Put16(p, slot);
    Record(0x01F0, p);
    slots_[slot] = false;
  }
  // WMF create records carry no object number: a player puts each new object in the lowest free
  // slot, and this search has to match that. With pen A in slot 0, pen B takes 1, A is deleted,
  // and pen C takes 0 again.
  std::uint32_t FreeSlot() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i]) return i;
    slots_.push_back(false);
    return static_cast<std::uint32_t>(slots_.size() - 1);
  }

  std::string body_;
  // True where an object is alive; the index is the number that select and delete records use.
  std::vector<bool> slots_;
  // In words, the unit of the header field it ends up in.
  std::uint32_t largest_ = 0;
  Selections selections_;
};

// ---- EMF ----

class EmfWriter {
 public:
  // Encodes one record. Coordinates keep the order x, y of the drawing record, unlike in WMF, and
  // go out as 32-bit values, so no range test is needed.
  void Write(const DrawRecord& r) {
    const auto& a = r.args;
    switch (r.kind) {
      case DrawRecordKind::SetMapMode: Longs(17, {a[0]}); break;
      case DrawRecordKind::SetWindowOrg: Longs(10, {a[0], a[1]}); break;
      case DrawRecordKind::SetWindowExt: Longs(9, {a[0], a[1]}); break;
      case DrawRecordKind::SetViewportOrg: Longs(12, {a[0], a[1]}); break;
      case DrawRecordKind::SetViewportExt: Longs(11, {a[0], a[1]}); break;
      case DrawRecordKind::SaveDC: selections_.Save(); Longs(33, {}); break;
      case DrawRecordKind::RestoreDC:
        Longs(34, {a[0] < 0 ? a[0] : -1});
        // Selections receives the level that was written to the file, so that its saved states and
        // the player's move together. As in WMF, objects are deleted only after the restore has
        // taken them out of the device context.
        for (const std::uint32_t object : selections_.Restore(a[0] < 0 ? a[0] : -1)) Longs(40, {static_cast<LONG>(object)});
        break;
      case DrawRecordKind::SetROP2: Longs(20, {a[0]}); break;
      case DrawRecordKind::SetBkMode: Longs(18, {a[0]}); break;
      case DrawRecordKind::SetBkColor: Longs(25, {a[0]}); break;
      case DrawRecordKind::SetTextColor: Longs(24, {a[0]}); break;
      case DrawRecordKind::SetTextAlign: Longs(22, {a[0]}); break;
      case DrawRecordKind::SetPolyFillMode: Longs(19, {a[0]}); break;
      case DrawRecordKind::SetStretchBltMode: Longs(21, {a[0]}); break;
      case DrawRecordKind::SelectPen: {
        const std::uint32_t index = NextHandle();
        Longs(38, {static_cast<LONG>(index), static_cast<LONG>(r.pen.lopnStyle & platform::PS_STYLE_MASK),
                   r.pen.lopnWidth.x, 0, static_cast<LONG>(r.pen.lopnColor & 0xFFFFFF)});
        Select(Selections::Pen, index);
        break;
      }
      case DrawRecordKind::SelectBrush: {
        const std::uint32_t index = NextHandle();
        if (r.brush.lbStyle == platform::BS_DIBPATTERNPT) {
          // The bytes must hold a packed DIB: header, colour table, then pixels. The table size is
          // read from that header to divide the bytes into the two parts the record describes.
          const platform::BITMAPINFOHEADER* header = reinterpret_cast<const platform::BITMAPINFOHEADER*>(r.bytes.data());
          const std::size_t table = platform::draw::DibHeaderAndTableBytes(*header);
          std::string p;
          // Offsets count from the start of the record: 8 bytes of type and size and six values of
          // 4 bytes put the header at 32. The pixels begin right after the colour table, so with a
          // 40-byte header and no table they are at 72.
          for (const std::uint32_t v : {index, static_cast<std::uint32_t>(platform::DIB_RGB_COLORS), 32u,
                                        static_cast<std::uint32_t>(table), static_cast<std::uint32_t>(32 + table),
                                        static_cast<std::uint32_t>(r.bytes.size() - table)})
            Put32(p, v);
          p.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
          Record(94, p);
        } else {
          Longs(39, {static_cast<LONG>(index), static_cast<LONG>(r.brush.lbStyle), static_cast<LONG>(r.brush.lbColor & 0xFFFFFF),
                     static_cast<LONG>(r.brush.lbHatch)});
        }
        Select(Selections::Brush, index);
        break;
      }
      case DrawRecordKind::SelectFont: {
        const std::uint32_t index = NextHandle();
        const platform::LOGFONT& f = r.font;
        std::string p;
        Put32(p, index);
        for (const LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight}) Put32(p, static_cast<std::uint32_t>(v));
        for (const platform::BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                                       f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
          p += static_cast<char>(b);
        DrawRecord face{};
        face.text.assign(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName));
        std::size_t units = 0;
        for (const Character& c : Characters(face)) {
          // Stops at 31 characters so that the 32-unit field always ends in a zero. A character
          // outside the 16-bit range becomes a question mark, which keeps one unit for each
          // character.
          if (units == 31) break;
          Put16(p, c.code > 0xFFFF ? u'?' : static_cast<char16_t>(c.code));
          ++units;
        }
        for (; units < 32; ++units) Put16(p, 0);
        Record(82, p);
        Select(Selections::Font, index);
        break;
      }
      case DrawRecordKind::IntersectClipRect: Longs(30, {a[0], a[1], a[2], a[3]}); break;
      case DrawRecordKind::ExcludeClipRect: Longs(29, {a[0], a[1], a[2], a[3]}); break;
      case DrawRecordKind::MoveTo: Longs(27, {a[0], a[1]}); break;
      case DrawRecordKind::LineTo: Longs(54, {a[0], a[1]}); break;
      case DrawRecordKind::Polyline: Points(4, r.points); break;
      case DrawRecordKind::Polygon: Points(3, r.points); break;
      case DrawRecordKind::PolyBezier: Points(2, r.points); break;
      case DrawRecordKind::PolyPolygon: {
        // The first four values are a bounding box left empty, with right and bottom at -1. Then
        // come the number of polygons, the total number of points, the count of each polygon and
        // the points.
        std::vector<LONG> values{0, 0, -1, -1, static_cast<LONG>(r.counts.size()), static_cast<LONG>(r.points.size())};
        for (const int n : r.counts) values.push_back(n);
        for (const POINT& p : r.points) values.insert(values.end(), {p.x, p.y});
        Longs(8, values);
        break;
      }
      case DrawRecordKind::Rectangle: Longs(43, {a[0], a[1], a[2], a[3]}); break;
      case DrawRecordKind::Ellipse: Longs(42, {a[0], a[1], a[2], a[3]}); break;
      case DrawRecordKind::RoundRect: Longs(44, {a[0], a[1], a[2], a[3], a[4], a[5]}); break;
      case DrawRecordKind::Arc: Longs(45, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}); break;
      case DrawRecordKind::Chord: Longs(46, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}); break;
      case DrawRecordKind::Pie: Longs(47, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}); break;
      case DrawRecordKind::ExtTextOut: Text(r); break;
      case DrawRecordKind::DrawText: Text(AsTextOut(r)); break;
      // 0x3F800000 is the bit pattern of the float 1.0; the two of them make the source transform
      // the identity. The zeros at the end are the offsets and sizes of a bitmap that is not
      // there.
      case DrawRecordKind::PatBlt:
        // A blit without a source: bounds, destination, rop, then an empty source part.
        Longs(76, {0, 0, -1, -1, a[0], a[1], a[2], a[3], a[4], 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0});
        break;
      case DrawRecordKind::StretchDIBits: {
        const auto* header = reinterpret_cast<const platform::BITMAPINFOHEADER*>(r.bytes.data());
        const std::size_t table = platform::draw::DibHeaderAndTableBytes(*header);
        std::string p;
        // Destination position and source rectangle come first; the destination size, a[2] and
        // a[3], is the last pair of the fixed part. That part is 8 + 18 * 4 = 80 bytes long, which
        // is the offset given for the bitmap header.
        for (const LONG v : {0L, 0L, -1L, -1L, static_cast<long>(a[0]), static_cast<long>(a[1]), static_cast<long>(a[4]),
                             static_cast<long>(a[5]), static_cast<long>(a[6]), static_cast<long>(a[7])})
          Put32(p, static_cast<std::uint32_t>(v));
        for (const std::uint32_t v : {80u, static_cast<std::uint32_t>(table), static_cast<std::uint32_t>(80 + table),
                                      static_cast<std::uint32_t>(r.bytes.size() - table),
                                      static_cast<std::uint32_t>(platform::DIB_RGB_COLORS), static_cast<std::uint32_t>(a[8]),
                                      static_cast<std::uint32_t>(a[2]), static_cast<std::uint32_t>(a[3])})
          Put32(p, v);
        p.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        Record(81, p);
        break;
      }
      case DrawRecordKind::SetPixel: Longs(15, {a[0], a[1], a[2]}); break;
    }
  }

  // Writes the end record, then builds the header around the finished body, so that the file size
  // covers both. The frame is in pixels of the current screen, whose size and resolution also go
  // into the header to let a player work out the physical size.
  std::string Finish(const RECT& frame) {
    Longs(14, {0, 16, 20});
    const platform::ScreenMetrics screen = platform::GetScreenMetrics();
    // The screen's width in millimetres: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508. The
    // minimum of 1 keeps a tiny result from rounding to a zero size.
    const LONG mmX = std::max(1L, std::lround(screen.width * 25.4 / screen.dpiX));
    const LONG mmY = std::max(1L, std::lround(screen.height * 25.4 / screen.dpiY));
    // Converts pixels to hundredths of a millimetre: on that screen 96 pixels are 96 * 508 * 100 /
    // 1920 = 2540, one inch. The product is formed in double because it could overflow a LONG.
    const auto hundredths = [](LONG pixels, LONG mm, LONG device) {
      return static_cast<LONG>(std::lround(static_cast<double>(pixels) * mm * 100 / device));
    };
    std::string header;
    // The bounds in pixels include their right and bottom edges, hence the - 1: a frame from 0 to
    // 100 has bounds from 0 to 99. The frame in hundredths of a millimetre is taken from the outer
    // edges.
    for (const LONG v : {1L, static_cast<long>(kEmfHeaderSize), static_cast<long>(frame.left), static_cast<long>(frame.top),
                         static_cast<long>(frame.right - 1), static_cast<long>(frame.bottom - 1),
                         static_cast<long>(hundredths(frame.left, mmX, screen.width)),
                         static_cast<long>(hundredths(frame.top, mmY, screen.height)),
                         static_cast<long>(hundredths(frame.right, mmX, screen.width)),
                         static_cast<long>(hundredths(frame.bottom, mmY, screen.height))})
      Put32(header, static_cast<std::uint32_t>(v));
    Put32(header, 0x464D4520);
    Put32(header, 0x10000);
    Put32(header, static_cast<std::uint32_t>(kEmfHeaderSize + body_.size()));
    Put32(header, records_ + 1);
    // Index 0 is reserved for the metafile itself and counts as a handle, so the number is one
    // more than the highest index given out.
    Put16(header, std::min<std::uint32_t>(handles_ + 1, 0xFFFF));
    Put16(header, 0);
    for (const LONG v : {0L, 0L, 0L, static_cast<long>(screen.width), static_cast<long>(screen.height), static_cast<long>(mmX),
                         static_cast<long>(mmY), 0L, 0L, 0L, static_cast<long>(mmX * 1000), static_cast<long>(mmY * 1000)})
      Put32(header, static_cast<std::uint32_t>(v));
    return header + body_;
  }

 private:
  // Fills the parameters up to a multiple of 4 bytes, as EMF records need, and adds 8 to the size
  // for the type and size fields: a MoveTo with two values is 16 bytes long.
  void Record(std::uint32_t type, std::string params) {
    while (params.size() % 4) params += '\0';
    Put32(body_, type);
    Put32(body_, static_cast<std::uint32_t>(params.size() + 8));
    body_ += params;
    ++records_;
  }
  void Longs(std::uint32_t type, const std::vector<LONG>& values) {
    std::string p;
    for (const LONG v : values) Put32(p, static_cast<std::uint32_t>(v));
    Record(type, p);
  }
  void Points(std::uint32_t type, const std::vector<POINT>& points) {
    std::vector<LONG> values{0, 0, -1, -1, static_cast<LONG>(points.size())};
    for (const POINT& p : points) values.insert(values.end(), {p.x, p.y});
    Longs(type, values);
  }
  void Text(const DrawRecord& r) {
    const auto& a = r.args;
    std::u16string units;
    std::vector<LONG> advances;
    for (const Character& c : Characters(r)) {
      if (c.code > 0xFFFF) {
        // Splits a code above 0xFFFF into a surrogate pair: U+1F600 gives v = 0xF600, and from it
        // 0xD83D and 0xDE00. The first unit carries the whole advance and the second gets 0, so
        // there is one advance for each unit and the total stays the same.
        const char32_t v = c.code - 0x10000;
        units += static_cast<char16_t>(0xD800 + (v >> 10));
        units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        advances.insert(advances.end(), {c.advance, 0});
      } else {
        units += static_cast<char16_t>(c.code);
        advances.push_back(c.advance);
      }
    }
    const bool withRect = a.size() >= 7;
    // The string starts after the type and size (8 bytes) and the 17 values written below (68
    // bytes), so a field added there must be added here.
    const std::uint32_t textOffset = 8 + 68;
    // The string's length rounded up to 4 bytes, the same padding that is added after it below.
    // Three units take 6 bytes and are padded to 8, which puts the advances at 76 + 8 = 84.
    const std::uint32_t stringBytes = static_cast<std::uint32_t>((units.size() * 2 + 3) / 4 * 4);
    std::string p;
    for (const LONG v : {0L, 0L, -1L, -1L}) Put32(p, static_cast<std::uint32_t>(v));
    Put32(p, 1);  // compatible graphics mode
    Put32(p, 0);
    Put32(p, 0);
    Put32(p, static_cast<std::uint32_t>(a[0]));
    Put32(p, static_cast<std::uint32_t>(a[1]));
    Put32(p, static_cast<std::uint32_t>(units.size()));
    Put32(p, textOffset);
    Put32(p, static_cast<std::uint32_t>(withRect ? a[2] : 0));
    for (const LONG v : withRect ? std::vector<LONG>{a[3], a[4], a[5], a[6]} : std::vector<LONG>{0, 0, -1, -1})
      Put32(p, static_cast<std::uint32_t>(v));
    Put32(p, r.counts.empty() ? 0 : textOffset + stringBytes);
    for (const char16_t u : units) Put16(p, u);
    while (p.size() % 4) p += '\0';
    if (!r.counts.empty())
      for (const LONG v : advances) Put32(p, static_cast<std::uint32_t>(v));
    Record(84, p);
  }
  // Returns the lowest free index from 1 up and marks it used at once. The first call adds entry
  // 0, which is never given out, and returns 1. Unlike in WMF, create records carry this index, so
  // no player rule has to be matched.
  std::uint32_t NextHandle() {
    for (std::uint32_t i = 1; i < used_.size(); ++i)
      if (!used_[i]) {
        used_[i] = true;
        return i;
      }
    if (used_.empty()) used_.push_back(true);
    used_.push_back(true);
    handles_ = std::max<std::uint32_t>(handles_, static_cast<std::uint32_t>(used_.size() - 1));
    return static_cast<std::uint32_t>(used_.size() - 1);
  }
  // The old object's index is released only after the new one is selected and the old one deleted,
  // so the two never share an index.
  void Select(Selections::Kind kind, std::uint32_t index) {
    Longs(37, {static_cast<LONG>(index)});
    if (const auto old = selections_.Replace(kind, index)) {
      Longs(40, {static_cast<LONG>(*old)});
      used_[*old] = false;
    }
  }

  std::string body_;
  std::uint32_t records_ = 1;  // the header
  // The highest index given out so far; it does not drop when objects are deleted.
  std::uint32_t handles_ = 0;
  std::vector<bool> used_;
  Selections selections_;
};

}  // namespace

// One record that cannot be written in 16 bits gives up the file, as leaving it out would change
// the picture. The result starts at the METAHEADER; the bytes of PlaceableHeaderBytes go in front
// for a placeable file.
std::optional<std::string> WmfFileBytes(const std::vector<DrawRecord>& records) {
  WmfWriter writer;
  for (const DrawRecord& record : records)
    if (!writer.Write(record)) return std::nullopt;
  return writer.Finish();
}

// Maps the window the records use onto the frame: a window 1000 units wide on a frame 200 pixels
// wide plays at 0.2 pixels a unit. An empty or inverted frame gives nothing.
std::optional<std::string> EmfFileBytes(const std::vector<DrawRecord>& records, const RECT& frame) {
  if (frame.right <= frame.left || frame.bottom <= frame.top) return std::nullopt;
  const RECT window = RecordedWindow(records).value_or(frame);
  // Only a zero extent is refused, as it cannot be scaled. A negative one passes, so a picture
  // whose y axis points up keeps its direction.
  if (window.right == window.left || window.bottom == window.top) return std::nullopt;
  EmfWriter writer;
  // The mapping mode must come before the extents, because GDI ignores extents while a fixed mode
  // such as MM_TEXT is set.
  writer.Write(Make(DrawRecordKind::SetMapMode, {platform::MM_ANISOTROPIC}));
  writer.Write(Make(DrawRecordKind::SetWindowOrg, {window.left, window.top}));
  writer.Write(Make(DrawRecordKind::SetWindowExt, {window.right - window.left, window.bottom - window.top}));
  writer.Write(Make(DrawRecordKind::SetViewportOrg, {frame.left, frame.top}));
  writer.Write(Make(DrawRecordKind::SetViewportExt, {frame.right - frame.left, frame.bottom - frame.top}));
  for (const DrawRecord& record : records) {
    // The picture's own window was written above, in front of the viewport that places it.
    if (record.kind == DrawRecordKind::SetViewportOrg || record.kind == DrawRecordKind::SetViewportExt) continue;
    writer.Write(record);
  }
  return writer.Finish(frame);
}

// Builds the 22 bytes that precede a placeable WMF: the key, an unused handle, the box, the units
// per inch, a reserved field and the checksum. Box edges beyond 16 bits are clamped.
std::string PlaceableHeaderBytes(const RECT& box, std::uint16_t unitsPerInch) {
  std::string header;
  Put32(header, kPlaceableKey);
  Put16(header, 0);
  for (const LONG v : {box.left, box.top, box.right, box.bottom}) Put16(header, static_cast<std::uint16_t>(std::clamp<LONG>(v, -32768, 32767)));
  Put16(header, unitsPerInch);
  Put32(header, 0);
  std::uint16_t checksum = 0;
  // The checksum is the XOR of the ten words before it. A box of 0, 0, 100, 100 at 96 units per
  // inch gives 0xCDD7 ^ 0x9AC6 = 0x5711, the two 100s cancel out, and ^ 0x60 leaves 0x5771. The
  // casts to unsigned char stop bytes from 0x80 up from being sign-extended.
  for (std::size_t i = 0; i < 20; i += 2)
    checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(header[i]) | static_cast<unsigned char>(header[i + 1]) << 8);
  Put16(header, checksum);
  return header;
}

}  // namespace lanvik32
