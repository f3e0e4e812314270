// The record player: WPG 1 and WPG 2 primitives drawn through the scaling of the fit step,
// with the pens and brushes of the attribute records.
#include "lanvik32/documents/wpg_player.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/documents/flatten_bezier.h"
#include "lanvik32/documents/wpg_attributes.h"
#include "lanvik32/documents/wpg_records.h"
#include "lanvik32/image/library_state.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/regions.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {

namespace {

using platform::HDC;
using platform::POINT;
using platform::RECT;

// Ends the picture in both versions, beside each version's own end record.
constexpr int kEndOfRecords = 0;
constexpr int kWpg1EndOfPicture = 16;
constexpr int kWpg2EndOfPicture = 2;
// WPG 1 primitives.
constexpr int kWpg1Line = 5, kWpg1Polyline = 6, kWpg1Polygon = 8, kWpg1Ellipse = 9, kWpg1Curve = 19;
// WPG 2 primitives and text.
constexpr int kWpg2TextData = 15, kWpg2Polyline = 21, kWpg2Polyspline = 22, kWpg2Polycurve = 23,
              kWpg2Rectangle = 24, kWpg2Arc = 25, kWpg2TextBlock = 29;
// One less than the 32 characters of a LOGFONT face name, which leaves room for the terminating
// zero.
constexpr std::size_t kFaceNameRoom = 31;
// A gradient clips to the shape's region, which is rasterised whole: larger shapes (far beyond
// any device) take the plain brush instead.
constexpr int kLargestGradientShape = 16384;

// A file point after the object's transform, before the mapping to the device.
struct FilePoint {
  double x = 0;
  double y = 0;
};

// Reads values one after another within a record's data; a value past the end reads as 0 and
// marks the reader as overrun.
class DataReader {
 public:
  DataReader(std::string_view data, std::size_t at, bool doublePrecision)
      : data_(data), at_(at), doublePrecision_(doublePrecision) {}
  std::size_t CoordinateSize() const { return doublePrecision_ ? 4 : 2; }
  // The test keeps the unsigned subtraction from wrapping once the position has passed the end.
  std::size_t Left() const { return at_ < data_.size() ? data_.size() - at_ : 0; }
  bool Overrun() const { return overrun_; }
  std::uint16_t Word() {
    Need(2);
    const std::uint16_t value = Word16At(data_, at_);
    at_ += 2;
    return value;
  }
  // A signed 16-bit coordinate, or the integer part of a 16.16 value.
  int Coordinate() {
    // Single precision takes the word as signed, so 0xFFFF is -1.
    if (!doublePrecision_) return static_cast<std::int16_t>(Word());
    Need(4);
    const std::int32_t value = static_cast<std::int32_t>(Word32At(data_, at_));
    at_ += 4;
    return value >> 16;
  }
  FilePoint Point() {
    // x is stored before y, so the two reads must stay in this order.
    const int x = Coordinate();
    const int y = Coordinate();
    return FilePoint{static_cast<double>(x), static_cast<double>(y)};
  }

 private:
  // Only marks the overrun; the read still happens and the position still moves on. Callers that
  // need complete data test Overrun once, after their last read.
  void Need(std::size_t bytes) {
    if (Left() < bytes) overrun_ = true;
  }
  std::string_view data_;
  std::size_t at_;
  bool doublePrecision_;
  bool overrun_ = false;
};

// The smallest box around the points added so far, with the outermost points on its edges.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  void Add(const POINT& p) {
    // The first point replaces the zeros; otherwise the box would stretch to (0, 0).
    if (!any) {
      left = right = p.x;
      top = bottom = p.y;
      any = true;
      return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// The y scale is negative, so a file box's lower corner maps to the larger device y. GDI boxes and
// the width and height sums here need ordered edges.
RECT Normalized(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A filled area in device units.
struct Shape {
  enum class Kind { Polygon, Rectangle, RoundRect, Ellipse };
  Kind kind = Kind::Polygon;
  std::vector<POINT> points;  // a polygon's corners
  RECT box{};                 // the other kinds' box
  // Full width and height of the ellipse that rounds the corners, twice the radii.
  int cornerWidth = 0;
  int cornerHeight = 0;
  int fillMode = platform::ALTERNATE;
};

Shape PolygonShape(std::vector<POINT> points, int fillMode) {
  Shape shape;
  shape.points = std::move(points);
  shape.fillMode = fillMode;
  return shape;
}

Shape BoxShape(Shape::Kind kind, const RECT& box, int cornerWidth = 0, int cornerHeight = 0) {
  Shape shape;
  shape.kind = kind;
  shape.box = box;
  shape.cornerWidth = cornerWidth;
  shape.cornerHeight = cornerHeight;
  return shape;
}

// The caller deletes the region. It is used to clip a gradient, and null means that it could not
// be made.
platform::HRGN RegionOf(const Shape& shape) {
  const RECT& b = shape.box;
  switch (shape.kind) {
    case Shape::Kind::Polygon:
      return platform::CreatePolygonRgn(shape.points.data(), static_cast<int>(shape.points.size()), shape.fillMode);
    case Shape::Kind::Rectangle: return platform::CreateRectRgn(b.left, b.top, b.right, b.bottom);
    case Shape::Kind::RoundRect:
      return platform::CreateRoundRectRgn(b.left, b.top, b.right, b.bottom, shape.cornerWidth, shape.cornerHeight);
    case Shape::Kind::Ellipse: return platform::CreateEllipticRgn(b.left, b.top, b.right, b.bottom);
  }
  return nullptr;
}

// Plays one picture. The handlers share the settings block, where each WPG 2 object's attributes
// are put before its points are read, and the device context, whose selected pen and brush carry
// over from the attribute records to the objects that follow.
class WpgPlayer {
 public:
  WpgPlayer(std::string_view file, HDC hdc, const WpgScaling& scaling)
      : file_(file), hdc_(hdc), scaling_(scaling), block_(*SettingsBlock()), version1_(IsWpg1(file)) {}

  void Play() {
    // Gives the picture its starting pen and brush, so objects before the first attribute record
    // do not draw with whatever was selected before.
    ResetWpgAttributes(hdc_, objects_);
    std::size_t at = Word32At(file_, kWpgFirstRecordOffset);
    const int endType = version1_ ? kWpg1EndOfPicture : kWpg2EndOfPicture;
    while (const std::optional<WpgRecord> record = ReadWpgRecord(file_, at, version1_)) {
      // The breaks leave only the loop, so the release below runs however the picture ends.
      if (record->type == kEndOfRecords || record->type == endType) break;
      if (version1_) {
        PlayVersion1(*record);
      } else {
        PlayVersion2(*record);
      }
      // A record that runs past the end of the file was the last one.
      if (record->cut) break;
      at = record->next;
    }
    ReleaseWpgAttributes(hdc_, objects_);
  }

 private:
  // File units to device units.
  POINT Map(const FilePoint& p) const {
    // With deviceY 400, pictureY 0 and yScale -0.5, a file y of 200 lands at 400 - 100 = 300, and
    // larger values land higher up.
    return POINT{TruncateToInt(scaling_.deviceX + (p.x - scaling_.pictureX) * scaling_.xScale),
                 TruncateToInt(scaling_.deviceY + (p.y - scaling_.pictureY) * scaling_.yScale)};
  }

  // The object's transform, then its translation.
  FilePoint Transform(FilePoint p) const {
    // A and B are the diagonal, C and D the mixed terms. With A = B = 0, C = -1 and D = 1 the
    // point (10, 0) becomes (0, 10), a quarter turn. Both results are computed before p changes,
    // since each needs the old x and y.
    if (block_.WPGObjectTransform != 0) {
      const double x = p.x * block_.WPGMatrixA + p.y * block_.WPGMatrixC;
      const double y = p.x * block_.WPGMatrixD + p.y * block_.WPGMatrixB;
      p = FilePoint{x, y};
    }
    if (block_.WPGObjectTranslate != 0) {
      // The setting holds the raw 16-bit word, so the cast restores the sign: 0xFFF6 moves by -10.
      p.x += static_cast<std::int16_t>(block_.WPGTranslateX);
      p.y += static_cast<std::int16_t>(block_.WPGTranslateY);
    }
    return p;
  }

  // For WPG 2 points. WPG 1 points go through Map alone, as the settings may still hold the
  // transform of an earlier WPG 2 object.
  POINT Place(const FilePoint& p) const { return Map(Transform(p)); }

  // Set from the start record by the fit step, which therefore has to run on the same file before
  // Play.
  bool DoublePrecision() const { return block_.WPGDoublePrecision != 0; }
  // This and the flags below describe the object whose attributes ReadWPG2ObjectAttributes read
  // last.
  bool Filled() const { return block_.WPGObjectFilled != 0; }
  bool Closed() const { return block_.WPGObjectClosed != 0; }
  bool Framed() const { return block_.WPGObjectFramed != 0; }
  int FillMode() const { return block_.WPGObjectWinding != 0 ? platform::WINDING : platform::ALTERNATE; }

  // ---- WPG 1 ----

  void PlayVersion1(const WpgRecord& record) {
    switch (record.type) {
      case kWpg1FillAttributes:
      case kWpg1LineAttributes:
      case kWpg1ColorMap: PlayWpg1Attribute(hdc_, objects_, record.type, record.data); break;
      case kWpg1Line: Line1(record.data); break;
      case kWpg1Polyline: Polyline1(record.data, false); break;
      case kWpg1Polygon: Polyline1(record.data, true); break;
      case kWpg1Ellipse: Ellipse1(record.data); break;
      // Four bytes before the nodes are not used.
      case kWpg1Curve: Curve(record.data.substr(std::min<std::size_t>(4, record.data.size())), false); break;
      default: break;
    }
  }

  POINT Map1(int x, int y) const { return Map(FilePoint{static_cast<double>(x), static_cast<double>(y)}); }

  void Line1(std::string_view data) {
    // Two points of two words each; a shorter record draws nothing.
    if (data.size() < 8) return;
    const POINT from = Map1(Word16At(data, 0), Word16At(data, 2));
    const POINT to = Map1(Word16At(data, 4), Word16At(data, 6));
    platform::MoveToEx(hdc_, from.x, from.y, nullptr);
    platform::LineTo(hdc_, to.x, to.y);
  }

  // Points of a count-prefixed list, as many as the data holds.
  std::vector<POINT> PointList(DataReader& reader, bool transformed) {
    const std::size_t count = std::min<std::size_t>(reader.Word(), reader.Left() / (2 * reader.CoordinateSize()));
    std::vector<POINT> points;
    // The count is already limited by the data left, so a large count in a short record cannot
    // reserve much memory.
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const FilePoint p = reader.Point();
      points.push_back(transformed ? Place(p) : Map(p));
    }
    return points;
  }

  void Polyline1(std::string_view data, bool polygon) {
    DataReader reader(data, 0, false);
    const std::vector<POINT> points = PointList(reader, false);
    if (points.empty()) return;
    const int count = static_cast<int>(points.size());
    if (!polygon) {
      platform::Polyline(hdc_, points.data(), count);
      return;
    }
    // Painted first and without a pen, so that the outline drawn next lies on top. Fewer than
    // three points enclose no area.
    if (count > 2) Paint(PolygonShape(points, platform::ALTERNATE));
    platform::Polyline(hdc_, points.data(), count);
    // Polyline leaves the side from the last point to the first open, and it neither uses nor
    // moves the current position, so this side needs its own move and line.
    platform::MoveToEx(hdc_, points.back().x, points.back().y, nullptr);
    platform::LineTo(hdc_, points.front().x, points.front().y);
  }

  void Ellipse1(std::string_view data) {
    // Eight words: centre, radii, rotation, start and end angle, flags.
    if (data.size() < 16) return;
    const auto value = [&](std::size_t i) { return static_cast<std::int16_t>(Word16At(data, i * 2)); };
    const int cx = value(0), cy = value(1), rx = value(2), ry = value(3);
    const int rotation = value(4), startAngle = value(5), endAngle = value(6), flags = value(7);
    if (rotation != 0) return;
    // A centre x of 100 with a radius of 30 spans 70 to 130 in file units before mapping.
    const RECT box = Normalized(Map1(cx - rx, cy - ry), Map1(cx + rx, cy + ry));
    // A full turn may be given as ending at 360 or at 359.
    if (startAngle == 0 && (endAngle == 360 || endAngle == 359)) {
      if ((flags & 3) != 0) {
        Paint(BoxShape(Shape::Kind::Ellipse, box));
      }
      // Ellipse also fills with the selected brush; the hollow one keeps an unfilled ellipse open
      // and leaves a filled one as painted.
      const StockSelection hollow(hdc_, platform::NULL_BRUSH);
      platform::Ellipse(hdc_, box.left, box.top, box.right, box.bottom);
      return;
    }
    const POINT centre = Map1(cx, cy);
    // GDI takes an arc's ends as points on rays from the centre, and their distance does not
    // matter. The long ray of 10000 keeps the angle accurate after truncation to whole units.
    // Subtracting from 360 mirrors the angle because device y grows downwards: 90 degrees becomes
    // 270, whose sine is -1, so the ray points up.
    const auto end = [&](int angle) {
      const double radians = (360 - angle) * 0.01745329252;
      return POINT{static_cast<int>(centre.x + std::cos(radians) * 10000),
                   static_cast<int>(centre.y + std::sin(radians) * 10000)};
    };
    const POINT from = end(startAngle), to = end(endAngle);
    // The same two bits that ask for a filled full ellipse: 1 closes the arc through the centre, 2
    // with a straight line, and other values draw the bare arc.
    switch (flags & 3) {
      case 1: platform::Pie(hdc_, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y); break;
      case 2: platform::Chord(hdc_, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y); break;
      default: platform::Arc(hdc_, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y); break;
    }
  }

  // ---- WPG 2 ----

  void PlayVersion2(const WpgRecord& record) {
    switch (record.type) {
      case kWpg2TextData: TextData(record.data); break;
      case kWpg2Polyline:
      case kWpg2Polyspline: Polyline2(record.data); break;  // drawn through its points
      case kWpg2Polycurve: {
        // Has to run before Curve: it sets the flags and the transform that Curve uses, and
        // returns where the object's own data begins.
        const std::size_t own = ReadWPG2ObjectAttributes(record.data);
        Curve(record.data.substr(own), true);
        break;
      }
      case kWpg2Rectangle: Rectangle2(record.data); break;
      case kWpg2Arc: Arc2(record.data); break;
      case kWpg2TextBlock: TextBlock(record.data); break;
      default:
        // Types without a drawing handler go to the attribute side, which ignores nothing here on
        // the player's behalf and gets the x scale for its pen widths.
        PlayWpg2Attribute(hdc_, objects_, record.recordClass, record.type, record.data, scaling_.xScale);
        break;
    }
  }

  // Needs a defined gradient of a non-zero kind and a box of 2 to 16384 units each way. Fill falls
  // back to the plain brush otherwise.
  bool GradientWanted(const RECT& box) const {
    const int width = box.right - box.left, height = box.bottom - box.top;
    return block_.WPGGradientDefined != 0 && block_.WPGGradientKind != 0 && width > 1 && height > 1 &&
           width <= kLargestGradientShape && height <= kLargestGradientShape;
  }

  // Paints the shape with the current brush. It is drawn with a null pen rather than painted as
  // a region, so that a recording keeps it too.
  void Paint(const Shape& shape) {
    const StockSelection noPen(hdc_, platform::NULL_PEN);
    const RECT& b = shape.box;
    switch (shape.kind) {
      case Shape::Kind::Polygon: {
        // The context's own fill mode is put back, as the context outlives the shape.
        const int previous = platform::SetPolyFillMode(hdc_, shape.fillMode);
        platform::Polygon(hdc_, shape.points.data(), static_cast<int>(shape.points.size()));
        platform::SetPolyFillMode(hdc_, previous);
        break;
      }
      // With a null pen GDI leaves out the last column and row, so the box grows by one. A box
      // from 10 to 20 is filled from 10 to 19, the same extent as its outline, which is drawn
      // without the extra unit.
      case Shape::Kind::Rectangle: platform::Rectangle(hdc_, b.left, b.top, b.right + 1, b.bottom + 1); break;
      case Shape::Kind::RoundRect:
        platform::RoundRect(hdc_, b.left, b.top, b.right + 1, b.bottom + 1, shape.cornerWidth, shape.cornerHeight);
        break;
      case Shape::Kind::Ellipse: platform::Ellipse(hdc_, b.left, b.top, b.right + 1, b.bottom + 1); break;
    }
  }

  // Fills the shape with the gradient over the box when one is wanted, else paints it.
  void Fill(const Shape& shape, const RECT& box) {
    if (!GradientWanted(box)) {
      Paint(shape);
      return;
    }
    const platform::HRGN region = RegionOf(shape);
    if (region == nullptr) return;
    // The saved state brings the old clip region back after the gradient. Combining with RGN_AND
    // keeps the drawing inside a clip that was already set.
    const int saved = platform::SaveDC(hdc_);
    platform::ExtSelectClipRgn(hdc_, region, platform::RGN_AND);
    const int width = box.right - box.left, height = box.bottom - box.top;
    // Kind 1 is linear; any other non-zero kind is drawn as radial.
    if (block_.WPGGradientKind == 1) {
      FillLinearGradient(hdc_, box.left, box.top, width, height, block_.WPGGradientRefX, block_.WPGGradientRefY,
                         block_.WPGGradientAngle);
    } else {
      FillRadialGradient(hdc_, box.left, box.top, width, height, block_.WPGGradientRefX, block_.WPGGradientRefY);
    }
    platform::RestoreDC(hdc_, saved);
    // GDI clips with its own copy of the region, so this one still has to be deleted here.
    platform::DeleteObject(region);
  }

  // The outline of a WPG 2 object: open ones as a polyline, closed and framed ones as a polygon.
  void Outline(const std::vector<POINT>& points) {
    if (points.empty()) return;
    // Polygon would otherwise fill the inside again and cover a gradient already drawn there.
    const StockSelection hollow(hdc_, platform::NULL_BRUSH);
    const int count = static_cast<int>(points.size());
    if (!Closed()) {
      // An open object gets its line whether or not it is marked as framed; the frame flag matters
      // only for closed ones.
      platform::Polyline(hdc_, points.data(), count);
    } else if (Framed()) {
      platform::Polygon(hdc_, points.data(), count);
    }
  }

  void Polyline2(std::string_view data) {
    // The attribute block varies in length, so the points start where it ends. Reading it also
    // sets the transform and the flags used below.
    DataReader reader(data, ReadWPG2ObjectAttributes(data), DoublePrecision());
    const std::vector<POINT> points = PointList(reader, true);
    // Taken from the mapped points, since the gradient's reference point is a fraction of the box
    // in device units.
    Box box;
    for (const POINT& p : points) box.Add(p);
    if (Filled() && points.size() > 2) {
      Fill(PolygonShape(points, FillMode()), RECT{box.left, box.top, box.right, box.bottom});
    }
    // Drawn after the fill so that the line stays visible.
    Outline(points);
  }

  // Nodes of in-control, point and out-control; each pair of nodes is one cubic curve, and a
  // closed object's last node runs back to its first.
  void Curve(std::string_view data, bool version2) {
    // The data starts at the node count. WPG 1 nodes are read with 16 bits whatever the precision
    // setting says.
    DataReader reader(data, 0, version2 && DoublePrecision());
    const std::size_t count = std::min<std::size_t>(reader.Word(), reader.Left() / (6 * reader.CoordinateSize()));
    struct Node {
      POINT in, point, out;
    };
    std::vector<Node> nodes;
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      // Each node is three points stored in this order, and the declarations read them one after
      // another.
      const FilePoint in = reader.Point(), point = reader.Point(), out = reader.Point();
      nodes.push_back(version2 ? Node{Place(in), Place(point), Place(out)} : Node{Map(in), Map(point), Map(out)});
    }
    if (nodes.empty()) return;
    const bool filled = version2 && Filled();
    const bool closed = version2 && Closed();
    std::vector<POINT> collected;
    // The curve between two nodes leaves along the first one's out-control and arrives along the
    // second one's in-control. Its points are collected only when there is an area to fill.
    const auto piece = [&](const Node& from, const Node& to) {
      const auto at = [](const POINT& p) { return BezierPoint{static_cast<double>(p.x), static_cast<double>(p.y)}; };
      FlattenBezier(hdc_, BezierCurve{at(from.point), at(from.out), at(to.in), at(to.point)}, filled ? &collected : nullptr);
    };
    // Four nodes give three curves, and a closed object adds a fourth. The sum on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) piece(nodes[i], nodes[i + 1]);
    if (closed) piece(nodes.back(), nodes.front());
    if (!filled) return;
    block_.WPGPointCount = static_cast<std::uint32_t>(collected.size());
    // Curved shapes take the plain brush through Paint, not a gradient.
    if (collected.size() > 2) Paint(PolygonShape(collected, FillMode()));
    // The painting may have covered the line, so the outline is drawn again from the collected
    // points.
    Outline(collected);
  }

  void Rectangle2(std::string_view data) {
    DataReader reader(data, ReadWPG2ObjectAttributes(data), DoublePrecision());
    const FilePoint first = reader.Point(), second = reader.Point();
    double rx = reader.Coordinate(), ry = reader.Coordinate();
    // Tested after both corners and both radii, so an incomplete record draws nothing.
    if (reader.Overrun()) return;
    // The radii are lengths, not points, so they take only the diagonal of the matrix and no
    // translation.
    if (block_.WPGObjectTransform != 0) {
      rx *= block_.WPGMatrixA;
      ry *= block_.WPGMatrixB;
    }
    const RECT rect = Normalized(Place(first), Place(second));
    // The radii are corner radii; the rounded shapes take the corner ellipse's size.
    const int cornerWidth = 2 * TruncateToInt(std::fabs(scaling_.xScale) * rx + 0.5);
    // The scale's sign only turns the axis, so its size is used. A radius of 10 at a scale of 0.26
    // gives 2.6, rounded to 3, and so a corner ellipse 6 units high.
    const int cornerHeight = 2 * TruncateToInt(std::fabs(scaling_.yScale) * ry + 0.5);
    // If either size rounds to 0 the corners are square, and the plain rectangle below is drawn,
    // which can also take a gradient.
    if (cornerWidth != 0 && cornerHeight != 0) {
      if (Filled()) Paint(BoxShape(Shape::Kind::RoundRect, rect, cornerWidth, cornerHeight));
      if (Framed()) {
        const StockSelection hollow(hdc_, platform::NULL_BRUSH);
        platform::RoundRect(hdc_, rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight);
      }
      return;
    }
    if (Filled()) Fill(BoxShape(Shape::Kind::Rectangle, rect), rect);
    if (Framed()) {
      const StockSelection hollow(hdc_, platform::NULL_BRUSH);
      platform::Rectangle(hdc_, rect.left, rect.top, rect.right, rect.bottom);
    }
  }

  void Arc2(std::string_view data) {
    DataReader reader(data, ReadWPG2ObjectAttributes(data), DoublePrecision());
    const FilePoint centre = reader.Point();
    const double rx = reader.Coordinate(), ry = reader.Coordinate();
    const FilePoint start = reader.Point(), end = reader.Point();
    const int arcType = reader.Word();
    if (reader.Overrun()) return;
    // The radii span the box around the centre, and both corners go through the object's
    // transform.
    const RECT box = Normalized(Place(FilePoint{centre.x - rx, centre.y - ry}),
                                Place(FilePoint{centre.x + rx, centre.y + ry}));
    // The record gives the arc's ends relative to the centre, so the centre is added before the
    // transform.
    const POINT from = Place(FilePoint{centre.x + start.x, centre.y + start.y});
    const POINT to = Place(FilePoint{centre.x + end.x, centre.y + end.y});
    // Ends that meet in the same device point stand for the whole ellipse, which can take a
    // gradient.
    if (from.x == to.x && from.y == to.y) {
      if (Filled()) Fill(BoxShape(Shape::Kind::Ellipse, box), box);
      if (Framed()) {
        const StockSelection hollow(hdc_, platform::NULL_BRUSH);
        platform::Ellipse(hdc_, box.left, box.top, box.right, box.bottom);
      }
      return;
    }
    if (!Closed()) return;
    // Pie and Chord draw inside and border in one call, so the part that is not wanted is switched
    // off by a stock object. The optionals keep it selected until the function ends and then put
    // the old one back.
    std::optional<StockSelection> hollow, noPen;
    if (!Filled()) hollow.emplace(hdc_, platform::NULL_BRUSH);
    if (!Framed()) noPen.emplace(hdc_, platform::NULL_PEN);
    if (arcType != 0) {
      platform::Chord(hdc_, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
    } else {
      platform::Pie(hdc_, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
    }
  }

  // ---- text ----

  void TextBlock(std::string_view data) {
    DataReader reader(data, ReadWPG2ObjectAttributes(data), DoublePrecision());
    const FilePoint first = reader.Point(), second = reader.Point();
    if (reader.Overrun()) return;
    // Corners in either order make the same box.
    const RECT corners = Normalized(Place(first), Place(second));
    std::int32_t* box = block_.MetafileBounds;
    box[0] = corners.left;
    box[1] = corners.top;
    // Keeps the box from reaching past the right edge of the target rectangle.
    box[2] = std::min(corners.right, scaling_.rightLimit);
    box[3] = corners.bottom;
  }

  void TextData(std::string_view data) {
    const std::int32_t* box = block_.MetafileBounds;
    const RECT textBox{box[0], box[1], box[2], box[3]};
    // No text is drawn without a box that has some width and height.
    if (textBox.right <= textBox.left || textBox.bottom <= textBox.top) return;
    platform::LOGFONT font{};
    // 8 points as the starting size: at 96 pixels per inch 8 * 96 / 72 is 10.67, rounded to 11.
    // The negative sign asks for the character height instead of the cell height.
    font.lfHeight = -static_cast<int>(std::lround(8.0 * block_.ScreenPixelsPerInchY / 72));
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "MS Sans Serif");
    platform::UINT align = platform::TA_LEFT;
    std::size_t at = 0;
    while (at < data.size()) {
      const std::uint8_t code = ByteAt(data, at);
      // Codes from 0xD0 up are formatting functions in front of the text; the first lower byte
      // starts the run to draw.
      if (code < 0xD0) break;
      if (code >= 0xF0) {
        // A fixed-length function runs to the next byte of its own code.
        const std::size_t close = data.find(static_cast<char>(code), at + 1);
        // A function without its closing byte takes up the rest of the data, which ends the
        // search.
        at = close == std::string_view::npos ? data.size() : close + 1;
        continue;
      }
      const std::string_view function = data.substr(at);
      const std::uint8_t subfunction = ByteAt(function, 1);
      const std::uint16_t length = Word16At(function, 2);
      if (code == 0xD4 && subfunction == 0x1B && function.size() >= 12) {
        // The word counts 3600ths of an inch: 600 at 96 pixels per inch gives 16 pixels.
        const int size = static_cast<int>(static_cast<long>(block_.ScreenPixelsPerInchY) * Word16At(function, 10) / 3600);
        font.lfHeight = -size;
        // A width other than 0 is what allows the run to be narrowed to its box further down.
        font.lfWidth = size;
      } else if (code == 0xD4 && subfunction == 0x1A && Word16At(function, 40) != 0 && ByteAt(function, 42) != 0) {
        // Cut to the function's own length, so the name cannot run on into the bytes behind it.
        ReadFaceName(function.substr(0, std::min<std::size_t>(function.size(), length)), font);
      } else if (code == 0xD3 && subfunction == 5 && function.size() > 7) {
        const std::uint8_t wanted = ByteAt(function, 7);
        if (wanted == 2) align = platform::TA_CENTER;
        if (wanted == 3) align = platform::TA_RIGHT;
      }
      const std::size_t lengthField = at + 2;
      // The length counts from the function's code byte: at 10 with length 20 the next one starts
      // at 12 + 20 - 2 = 30. A length of 2 or less still moves on by two bytes, so the loop cannot
      // stand still.
      at = length > 2 ? lengthField + length - 2 : lengthField;
    }
    // The functions used up the data, or a length led past its end, so there is no text.
    if (at >= data.size()) {
      platform::SetTextAlign(hdc_, platform::TA_LEFT);
      return;
    }
    std::size_t end = at + 1;
    while (end < data.size() && ByteAt(data, end) >= 0x20 && ByteAt(data, end) <= 0x7F) ++end;
    const std::string run(data.substr(at, end - at));
    platform::SetTextAlign(hdc_, align);
    platform::HFONT made = platform::CreateFontIndirect(&font);
    platform::HGDIOBJ previous = platform::SelectObject(hdc_, made);
    platform::SIZE extent{};
    // Measured with the font selected, since the extent depends on it.
    platform::GetTextExtentPoint32(hdc_, run.c_str(), static_cast<int>(run.size()), &extent);
    const int boxWidth = textBox.right - textBox.left;
    // Scales the character width by the box's share of the run: a run 200 wide in a box of 100
    // takes a width of 20 down to 10.
    if (extent.cx > boxWidth && font.lfWidth != 0) {
      font.lfWidth = static_cast<int>(static_cast<double>(boxWidth) / extent.cx * font.lfWidth);
      if (font.lfWidth == 0) font.lfWidth = 1;  // 0 would mean the natural width again
      // A font must not be deleted while it is selected, so the old one goes back before the
      // narrower font replaces this one.
      platform::SelectObject(hdc_, previous);
      platform::DeleteObject(made);
      made = platform::CreateFontIndirect(&font);
      previous = platform::SelectObject(hdc_, made);
    }
    platform::ExtTextOut(hdc_, textBox.left, textBox.top, 0, &textBox, run.c_str(), static_cast<platform::UINT>(run.size()),
                         nullptr);
    // Selected out first for the same reason, and then deleted, as the font was made for this run
    // alone.
    platform::SelectObject(hdc_, previous);
    platform::DeleteObject(made);
    platform::SetTextAlign(hdc_, platform::TA_LEFT);
  }

  // The face from offset 42 (16-bit characters, low bytes), upper case, within the function
  // and the face-name room; its style words set italic and bold.
  static void ReadFaceName(std::string_view function, platform::LOGFONT& font) {
    std::string face;
    for (std::size_t at = 42; at < function.size() && face.size() < kFaceNameRoom; at += 2) {
      const std::uint8_t c = ByteAt(function, at);
      if (c == 0) break;
      face.push_back(static_cast<char>(std::toupper(c)));
    }
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    // The name is upper case by now, so one spelling of each style word is enough. The words also
    // stay in the face name.
    if (face.find("ITALIC") != std::string::npos) font.lfItalic = 1;
    if (face.find("BOLD") != std::string::npos) font.lfWeight = 700;
  }

  // A view, not a copy: the file's bytes must stay valid until Play returns.
  std::string_view file_;
  HDC hdc_;
  WpgScaling scaling_;
  ViewerSettingsBlock& block_;
  bool version1_;
  // The picture's own pens and brushes, made and deleted between the reset and the release in
  // Play.
  WpgDrawingObjects objects_;
};

}  // namespace

// Reads the attribute block in front of a WPG 2 object and returns its length. Everything is reset
// first, so an object without a transform, translation or fill takes none from the one before. The
// optional fields follow each other in a fixed order, so each present one has to move the position
// by its full size even when its value is not used.
std::size_t ReadWPG2ObjectAttributes(std::string_view data) {
  ViewerSettingsBlock& block = *SettingsBlock();
  block.WPGObjectTransform = block.WPGObjectTranslate = 0;
  block.WPGObjectFilled = block.WPGObjectClosed = block.WPGObjectWinding = block.WPGObjectFramed = 0;
  block.WPGMatrixA = block.WPGMatrixB = block.WPGMatrixC = block.WPGMatrixD = 0;
  block.WPGTranslateX = block.WPGTranslateY = 0;
  const std::uint8_t flags = ByteAt(data, 0);
  const std::uint8_t shape = ByteAt(data, 1);
  std::size_t at = 2;
  // A signed 16.16 number with its fraction kept: 0x00018000 gives 1.5.
  const auto fixed = [&]() {
    const double value = static_cast<std::int32_t>(Word32At(data, at)) / 65536.0;
    at += 4;
    return value;
  };
  if ((flags & 0x80) != 0) at += 4;
  if ((flags & 0x20) != 0) at += 2;
  // The full form takes 20 bytes: four that are skipped and then the factors in the order A, B, C,
  // D. The shorter forms are looked at only without it.
  if ((flags & 0x10) != 0) {
    at += 4;
    block.WPGMatrixA = fixed();
    block.WPGMatrixB = fixed();
    block.WPGMatrixC = fixed();
    block.WPGMatrixD = fixed();
    block.WPGObjectTransform = 1;
  } else {
    if ((flags & 0x08) != 0) {
      block.WPGMatrixA = fixed();
      block.WPGMatrixB = fixed();
      block.WPGObjectTransform = 1;
    }
    if ((flags & 0x04) != 0) {
      block.WPGMatrixC = fixed();
      block.WPGMatrixD = fixed();
      block.WPGObjectTransform = 1;
    }
  }
  // Of these 12 bytes only the words at 2 and 8 are kept; Transform reads them as signed.
  if ((flags & 0x02) != 0) {
    block.WPGObjectTranslate = 1;
    block.WPGTranslateX = Word16At(data, at + 2);
    block.WPGTranslateY = Word16At(data, at + 8);
    at += 12;
  }
  // The winding and frame bits count only when the object is filled or closed. 0xE0 is filled,
  // closed and framed with the alternate rule, while 0x80 alone sets nothing.
  if ((shape & 0x60) != 0) {
    block.WPGObjectWinding = (shape & 0x10) != 0 ? 1 : 0;
    block.WPGObjectFilled = (shape & 0x20) != 0 ? 1 : 0;
    block.WPGObjectClosed = (shape & 0x40) != 0 ? 1 : 0;
    block.WPGObjectFramed = (shape & 0x80) != 0 ? 1 : 0;
  }
  if ((flags & 0x01) != 0) at += 8;
  // Kept within the data, so that callers can use the result as a substr offset, which would throw
  // beyond the end.
  return std::min(at, data.size());
}

// Data without a WPG header draws nothing, and the context is left untouched.
void PlayWPG(std::string_view file, HDC hdc, const WpgScaling& scaling) {
  if (!IsWpgHeader(file)) return;
  WpgPlayer(file, hdc, scaling).Play();
}

void PlayWPG(platform::HGLOBAL file, HDC hdc, const WpgScaling& scaling) {
  // The player works on the locked bytes directly, so the block stays locked until the whole
  // picture has been played.
  const void* bytes = platform::GlobalLock(file);
  if (bytes == nullptr) return;
  PlayWPG(std::string_view(static_cast<const char*>(bytes), platform::GlobalSize(file)), hdc, scaling);
  platform::GlobalUnlock(file);
}

}  // namespace lanvik32
