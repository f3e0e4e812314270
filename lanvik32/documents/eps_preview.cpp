/*
 * Plays an EPS file's drawing operators straight onto a device context, without a PostScript
 * interpreter. RenderEPS loads the file into a global memory block, reads header lines until a
 * usable bounding box has set the coordinate mapping, then hands the same LineReader to PlayBody,
 * which goes on from the next line. PlayBody reduces each body line to one operator and its
 * operands, and PathPlayer collects points until a painting operator draws them. Files whose
 * creator isn't recognised go to ReadEPSPreviewImage instead. The mapping must be set before the
 * body is played, because the flip of the y axis comes from the box.
 */
#include "lanvik32/documents/eps_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lanvik32/documents/cgm_player.h"
#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_area.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kNoMemoryText = 483;
constexpr std::size_t kTerminatorProbe = 256;
constexpr std::size_t kLineLimit = 256;
constexpr std::size_t kOperandLimit = 19;

// Lines of the loaded file: the characters up to the terminator, without control characters and
// bytes above 0x7F, cut at 256 characters; the rest of a longer line is passed over.
class LineReader {
 public:
  // The reader holds only a view, so the loaded bytes must outlive it.
  LineReader(std::string_view data, char terminator) : data_(data), terminator_(terminator) {}
  // An empty line still returns true with an empty string; false means that the data is used up. A
  // last line without a terminator is returned like the others.
  bool Next(std::string& line) {
    if (position_ >= data_.size()) return false;
    line.clear();
    while (position_ < data_.size()) {
      const auto byte = static_cast<unsigned char>(data_[position_++]);
      if (byte == static_cast<unsigned char>(terminator_)) break;
      // With '\n' as the terminator, the '\r' of a CR LF pair is dropped here. Tabs are dropped as
      // well, so only blanks separate words in the lines handed on.
      if (byte < 0x20 || byte >= 0x80 || line.size() >= kLineLimit) continue;
      line += static_cast<char>(byte);
    }
    return true;
  }

 private:
  std::string_view data_;
  char terminator_;
  std::size_t position_ = 0;
};

// substr shortens the prefix length to the line, so a line shorter than the prefix simply compares
// unequal.
bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }
bool Has(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// Up to 19 numbers of the blank-separated text.
std::vector<double> Numbers(std::string_view text) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (numbers.size() < kOperandLimit) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    // For the last word find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    // atof yields 0 for a word that is no number, so such a word still takes a place in the list.
    numbers.push_back(std::atof(std::string(text.substr(at, end - at)).c_str()));
    at = end;
  }
  return numbers;
}

// Gray runs from 0 (black) to 1 (white); 0.5 becomes 127.5 before truncation, and values outside
// the range are clamped to 0 or 255.
platform::COLORREF GrayColor(double gray) {
  if (gray == 0) return platform::RGB(0, 0, 0);
  if (gray == 1) return platform::RGB(255, 255, 255);
  const auto level = static_cast<platform::BYTE>(std::clamp(TruncateToInt(gray * 255), 0, 255));
  return platform::RGB(level, level, level);
}

platform::COLORREF CmykColor(const std::array<double, kOperandLimit>& operand) {
  const auto channel = [&](int i) {
    return static_cast<platform::BYTE>(std::clamp(TruncateToInt((1 - (operand[i] + operand[3])) * 255), 0, 255));
  };
  return platform::RGB(channel(0), channel(1), channel(2));
}

// One play of a file's compact path operators: the path being built, the pen and brush, and the
// y flip of the bounding box.
class PathPlayer {
 public:
  // The context's own pen and brush are kept from here until the destructor; later colour changes
  // replace only pen_ and brush_.
  PathPlayer(platform::HDC dc, bool corelTrace) : dc_(dc), corelTrace_(corelTrace) {
    pen_ = platform::CreatePen(platform::PS_SOLID, 1, platform::RGB(0, 0, 0));
    brush_ = platform::CreateSolidBrush(platform::RGB(0, 0, 0));
    oldPen_ = platform::SelectObject(dc_, pen_);
    oldBrush_ = platform::SelectObject(dc_, brush_);
  }
  // The old objects go back first, because GDI does not delete a pen or brush that is still
  // selected into a context.
  ~PathPlayer() {
    platform::SelectObject(dc_, oldPen_);
    platform::SelectObject(dc_, oldBrush_);
    platform::DeleteObject(pen_);
    platform::DeleteObject(brush_);
  }
  PathPlayer(const PathPlayer&) = delete;
  PathPlayer& operator=(const PathPlayer&) = delete;

  void SetFlip(int flip) { flip_ = flip; }
  void Operate(char op, const std::array<double, kOperandLimit>& operand);

 private:
  struct Point {
    double x, y;
  };
  // Turns a file coordinate into the flipped one. Everything held in current_, subpathStart_ and
  // points_ is already flipped and must not pass through here again.
  Point At(double x, double y) const { return {x, flip_ - y}; }
  void Store(Point p) {
    points_.push_back(platform::POINT{TruncateToInt(p.x), TruncateToInt(p.y)});
  }
  void FinishSubpath() {
    if (subpathPoints_ > 0) subpaths_.push_back(subpathPoints_);
    subpathPoints_ = 0;
  }
  void FlattenEPSBezier(Point p1, Point p2, Point p3, Point p4, int depth = 0);
  void Paint(char op);
  void ReplacePen(platform::COLORREF color);
  void ReplaceBrush(platform::COLORREF color);

  platform::HDC dc_;
  bool corelTrace_;
  int flip_ = 0;
  platform::HPEN pen_;
  platform::HBRUSH brush_;
  platform::HGDIOBJ oldPen_;
  platform::HGDIOBJ oldBrush_;
  std::vector<platform::POINT> points_;
  // Point counts of the finished subpaths, in the order of points_. Their sum plus subpathPoints_
  // equals the size of points_, so every Store needs a matching count; Paint relies on this to
  // split the points.
  std::vector<int> subpaths_;
  int subpathPoints_ = 0;
  Point subpathStart_{0, 0};
  Point current_{0, 0};
};

// Three levels of midpoint subdivision; each of the eight sub-curves adds its control polygon to
// the path (nothing is drawn here: the painting operator draws the path).
void PathPlayer::FlattenEPSBezier(Point p1, Point p2, Point p3, Point p4, int depth) {
  // Depth 3 is reached by 2 * 2 * 2 = 8 calls, so one curve adds 32 points, with the joints
  // between neighbours stored twice.
  if (depth == 3) {
    for (const Point& p : {p1, p2, p3, p4}) Store(p);
    subpathPoints_ += 4;
    current_ = p4;
    return;
  }
  const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  const Point p12 = mid(p1, p2), p23 = mid(p2, p3), p34 = mid(p3, p4);
  const Point p123 = mid(p12, p23), p234 = mid(p23, p34);
  const Point middle = mid(p123, p234);
  // The first half must come before the second: the points are stored in drawing order, and the
  // last leaf leaves current_ at the end of the whole curve. The points are passed by value, so
  // callers can hand in current_ although the leaves overwrite it.
  FlattenEPSBezier(p1, p12, p123, middle, depth + 1);
  FlattenEPSBezier(middle, p234, p34, p4, depth + 1);
}

void PathPlayer::ReplacePen(platform::COLORREF color) {
  // Width 0 gives a line one pixel wide whatever the mapping, whereas the constructor's pen is one
  // logical unit wide.
  const platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 0, color);
  // Selecting the new pen releases the old one, which can then be deleted. ReplaceBrush keeps the
  // same order.
  platform::SelectObject(dc_, pen);
  platform::DeleteObject(pen_);
  pen_ = pen;
}

void PathPlayer::ReplaceBrush(platform::COLORREF color) {
  const platform::HBRUSH brush = platform::CreateSolidBrush(color);
  platform::SelectObject(dc_, brush);
  platform::DeleteObject(brush_);
  brush_ = brush;
}

void PathPlayer::Paint(char op) {
  // The subpath still being built has no entry in subpaths_ yet and would otherwise be left out.
  FinishSubpath();
  const int total = static_cast<int>(points_.size());
  // Subpaths never reach past the points stored.
  int covered = 0;
  std::vector<int> counts;
  for (int count : subpaths_) {
    count = std::min(count, total - covered);
    if (count <= 0) break;
    counts.push_back(count);
    covered += count;
  }
  if (!counts.empty()) {
    const platform::POINT* points = points_.data();
    // Polyline leaves a subpath open unless 'h' has stored its start point again. The other
    // operators use polygons, which GDI closes itself.
    if (op == 'S') {
      for (int count : counts) {
        platform::Polyline(dc_, points, count);
        points += count;
      }
    } else {
      platform::HGDIOBJ keptPen = nullptr;
      platform::HGDIOBJ keptBrush = nullptr;
      // Polygons use both pen and brush, so 's' masks the brush to draw the outline alone, and 'f'
      // and 'F' mask the pen to fill alone. 'b' and 'B' keep both.
      if (op == 's') keptBrush = platform::SelectObject(dc_, platform::GetStockObject(platform::NULL_BRUSH));
      if (op == 'f' || op == 'F') keptPen = platform::SelectObject(dc_, platform::GetStockObject(platform::NULL_PEN));
      // Several subpaths go out in one call so that GDI treats them as one figure; under the
      // alternate fill mode an inner subpath then cuts a hole instead of being filled over.
      if (counts.size() > 1) {
        platform::PolyPolygon(dc_, points, counts.data(), static_cast<int>(counts.size()));
      } else {
        platform::Polygon(dc_, points, counts.front());
      }
      if (keptBrush != nullptr) platform::SelectObject(dc_, keptBrush);
      if (keptPen != nullptr) platform::SelectObject(dc_, keptPen);
    }
    // The counts are not empty here, so covered is at least 1 and the index is valid.
    const platform::POINT& last = points_[static_cast<std::size_t>(covered) - 1];
    current_ = Point{static_cast<double>(last.x), static_cast<double>(last.y)};
  }
  points_.clear();
  subpaths_.clear();
  subpathPoints_ = 0;
}

void PathPlayer::Operate(char op, const std::array<double, kOperandLimit>& operand) {
  switch (op) {
    case 'm': {
      // A new subpath keeps the one before it, closed or not.
      FinishSubpath();
      const Point p = At(operand[0], operand[1]);
      platform::MoveToEx(dc_, TruncateToInt(p.x), TruncateToInt(p.y), nullptr);
      subpathStart_ = current_ = p;
      Store(p);
      subpathPoints_ = 1;
      break;
    }
    case 'l':
    case 'L': {
      const Point p = At(operand[0], operand[1]);
      platform::MoveToEx(dc_, TruncateToInt(p.x), TruncateToInt(p.y), nullptr);
      current_ = p;
      Store(p);
      ++subpathPoints_;
      break;
    }
    case 'c':
    case 'C': {
      const Point p1 = At(operand[0], operand[1]), p2 = At(operand[2], operand[3]), p3 = At(operand[4], operand[5]);
      // For this creator the two control points and the end point become plain path corners,
      // without subdivision.
      if (corelTrace_) {
        for (const Point& p : {p1, p2, p3}) Store(p);
        subpathPoints_ += 3;
        current_ = p3;
      } else {
        FlattenEPSBezier(current_, p1, p2, p3);
      }
      platform::MoveToEx(dc_, TruncateToInt(current_.x), TruncateToInt(current_.y), nullptr);
      break;
    }
    case 'v':
    case 'V':
      // This form gives no first control point; the current point serves as both start and first
      // control point.
      FlattenEPSBezier(current_, current_, At(operand[0], operand[1]), At(operand[2], operand[3]));
      break;
    case 'y':
    case 'Y': {
      // Here the end point doubles as the second control point.
      const Point end = At(operand[2], operand[3]);
      FlattenEPSBezier(current_, At(operand[0], operand[1]), end, end);
      break;
    }
    case 'h':
    case 'H':
      // Repeating the start point closes the outline for Polyline too. subpathStart_ is already
      // flipped, so it is stored as it is.
      Store(subpathStart_);
      ++subpathPoints_;
      FinishSubpath();
      break;
    case 'S':
    case 's':
    case 'f':
    case 'F':
    case 'b':
    case 'B': Paint(op); break;
    case 'n':
    case 'N':
      // Drops the path unpainted; pen, brush and current point stay.
      points_.clear();
      subpaths_.clear();
      subpathPoints_ = 0;
      break;
    case 'g': ReplaceBrush(GrayColor(operand[0])); break;
    case 'G': ReplacePen(GrayColor(operand[0])); break;
    case 'k': ReplaceBrush(CmykColor(operand)); break;
    case 'K': ReplacePen(CmykColor(operand)); break;
    default: break;
  }
}

// strchr also finds the terminating zero, so a zero character would count as a match; LineReader
// drops control characters, so its lines contain none.
bool IsPathOperatorStart(char c) { return std::strchr("BFHNSbfhns", c) != nullptr; }
bool IsOperandOperator(char c) { return std::strchr("CGKLVYcgklmvy", c) != nullptr; }

// The operator of a body line (0: none); its numbers go to the operand list.
char ReadOperator(std::string_view line, std::array<double, kOperandLimit>& operand) {
  if (line.empty()) return 0;
  // The first character alone decides, before any number is read, so these operators take no
  // operands.
  if (IsPathOperatorStart(line[0])) return line[0];
  if (line.size() > 1 && line[0] == '_' && std::strchr("BFbf", line[1]) != nullptr) return line[1];
  std::size_t count = 0;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return 0;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    // For "100 200 m" the loop stores 100 and 200, then returns 'm' at the third word. Whatever
    // follows the operator on that line is not read.
    if (IsOperandOperator(line[at])) return line[at];
    // Numbers past the limit are dropped, but the scan continues to the operator. Slots that this
    // line doesn't fill keep their earlier values, since the caller passes the same array each
    // time.
    if (count < kOperandLimit) operand[count++] = std::atof(std::string(line.substr(at, end - at)).c_str());
    at = end;
  }
}

// The mapping of the bounding box line's numbers; false for a box without four numbers or with
// no extent.
bool MapBoundingBox(platform::HDC dc, std::string_view line, bool intoMetafile, int& flip) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::vector<double> box = Numbers(line.substr(colon + 1));
  // A box given as "(atend)" yields one number and fails here; RenderEPS then goes on to look for
  // a later box line.
  if (box.size() < 4) return false;
  const int llx = TruncateToInt(box[0]), lly = TruncateToInt(box[1]);
  const int urx = TruncateToInt(box[2]), ury = TruncateToInt(box[3]);
  if (urx == llx || ury == lly) return false;
  ViewerSettingsBlock& block = *SettingsBlock();
  // The mode comes first, because window and viewport extents take effect only in these two modes.
  // In the isotropic mode the window extent must also be set before the viewport extent.
  platform::SetMapMode(dc, intoMetafile ? platform::MM_ANISOTROPIC : platform::MM_ISOTROPIC);
  platform::SetWindowOrgEx(dc, llx, lly, nullptr);
  platform::SetWindowExtEx(dc, urx - llx, ury - lly, nullptr);
  block.MetafileBounds[0] = llx;
  block.MetafileBounds[1] = lly;
  block.MetafileBounds[2] = urx;
  block.MetafileBounds[3] = ury;
  if (!intoMetafile) {
    // Must run before the viewport calls, which read the preview area from the settings block.
    FitPreviewAreaToAspect(urx - llx, ury - lly);
    platform::SetViewportOrgEx(dc, block.PreviewAreaLeft, block.PreviewAreaTop, nullptr);
    platform::SetViewportExtEx(dc, block.PreviewAreaWidth, block.PreviewAreaHeight, nullptr);
  }
  // Mirrors y within the box: for 20 to 220 the flip is 240, so y 220 becomes 20, the window
  // origin, and y 20 becomes 220.
  flip = ury + lly;
  return true;
}

struct Creator {
  bool corelTrace = false;
  bool illustrator = false;
  bool Known() const { return corelTrace || illustrator; }
};

// The body of a file: 1 when it played to its end or to "%%Trailer", 0 when it stopped early.
int PlayBody(platform::HDC dc, LineReader& lines, Creator& creator, int flip, std::string_view file) {
  PathPlayer player(dc, creator.corelTrace);
  player.SetFlip(flip);
  // Lives across all lines of the body, starting with zeros.
  std::array<double, kOperandLimit> operand{};
  std::string line;
  enum class Skip { None, ProcSet, Setup } skip = Skip::None;
  while (lines.Next(line)) {
    if (StartsWith(line, ";") || StartsWith(line, "*")) continue;
    // Tested before the skip states, so the trailer ends the play even inside a skipped section.
    if (StartsWith(line, "%%Trailer")) return 1;
    // Gets the whole file rather than the remaining lines, and its result becomes the result of
    // the play.
    if (!creator.Known() && Has(line, "image")) return ReadEPSPreviewImage(file);
    if (skip == Skip::ProcSet) {
      if (StartsWith(line, "%%EndProcSet") || StartsWith(line, "%%EndProlog")) skip = Skip::None;
      continue;
    }
    if (skip == Skip::Setup) {
      if (StartsWith(line, "%%EndSetup")) skip = Skip::None;
      continue;
    }
    if (StartsWith(line, "%%BeginProcSet")) {
      // Only a procedure set with one of these names is accepted; it also marks the creator as
      // known, so a file without a matching creator line can still be played.
      if (!Has(line, "Illustrator") && !Has(line, "A&L")) return 0;
      creator.illustrator = true;
      skip = Skip::ProcSet;
      continue;
    }
    if (StartsWith(line, "%%BeginSetup")) {
      skip = Skip::Setup;
      continue;
    }
    if (StartsWith(line, "%") || StartsWith(line, "/")) continue;
    // A file of another program is not played; its picture, when it draws one, is looked for.
    if (!creator.Known()) return ReadEPSPreviewImage(file);
    if (const char op = ReadOperator(line, operand)) player.Operate(op, operand);
  }
  return 1;
}

}  // namespace

// On success the caller owns the block and must free it. On failure the block is null and the
// terminator is left untouched. The terminator is '\n' if one occurs in the first 256 bytes,
// otherwise '\r'.
int LoadEPSFile(std::string_view path, platform::HGLOBAL* block, char* terminator) {
  *block = nullptr;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return 0;
  SettingsBlock()->LoadedFileSize = static_cast<std::uint32_t>(bytes.size());
  if (bytes.empty()) return 0;
  const platform::HGLOBAL memory = platform::GlobalAlloc(platform::GMEM_MOVEABLE, bytes.size());
  void* data = platform::GlobalLock(memory);
  // A failed allocation arrives here too, since locking a null handle gives null.
  if (data == nullptr) {
    platform::GlobalFree(memory);
    ShowViewerError(kNoMemoryText);
    return 0;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  platform::GlobalUnlock(memory);
  *block = memory;
  *terminator = bytes.substr(0, kTerminatorProbe).find('\n') != std::string::npos ? '\n' : '\r';
  return 1;
}

int RenderEPS(platform::HDC dc, std::string_view path, bool intoMetafile) {
  platform::HGLOBAL memory = nullptr;
  char terminator = '\n';
  if (!LoadEPSFile(path, &memory, &terminator)) return 0;
  const auto* data = static_cast<const char*>(platform::GlobalLock(memory));
  // This view and the reader built on it point into the locked block, so the unlock has to wait
  // until PlayBody has returned.
  const std::string_view file(data, platform::GlobalSize(memory));
  LineReader lines(file, terminator);
  std::string line;
  // Lines up to and including the one with "EPSF" are passed over. Without such a line the reader
  // runs dry, and the next loop ends at once.
  while (lines.Next(line) && !Has(line, "EPSF")) {
  }
  Creator creator;
  int flip = 0;
  bool mapped = false;
  // Stays 1 when no usable bounding box turns up: nothing is drawn, yet the call reports success.
  int result = 1;
  while (!mapped && lines.Next(line)) {
    if (line.size() < 3 || StartsWith(line, ";") || StartsWith(line, "*")) continue;
    // Creator lines count only before the bounding box, because the loop ends once the mapping is
    // set.
    if (Has(line, "%%Creator")) {
      if (Has(line, "Corel TRACE")) creator.corelTrace = true;
      if (Has(line, "Illustrator") || Has(line, "A&L")) creator.illustrator = true;
    } else if (Has(line, "%%BoundingBox")) {
      mapped = MapBoundingBox(dc, line, intoMetafile, flip);
    }
  }
  if (mapped) result = PlayBody(dc, lines, creator, flip, file);
  platform::GlobalUnlock(memory);
  platform::GlobalFree(memory);
  return result;
}

int ShowEPS(platform::HWND window, std::string_view path) {
  // Passing false fits the picture to the preview area and keeps its proportions.
  return DrawInPreviewArea(window, [&](platform::HDC dc) { return RenderEPS(dc, path, false); });
}

}  // namespace lanvik32
