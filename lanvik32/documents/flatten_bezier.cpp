/*
 * Turns a cubic curve into straight lines by halving it repeatedly. FlattenBezier starts the
 * recursion, Split halves down to the last level, and EmitPiece draws each piece or appends its
 * corners to the caller's list. Pieces come out in order from the curve's start to its end.
 */
#include "lanvik32/documents/flatten_bezier.h"

#include "lanvik32/documents/drawing_numbers.h"
#include "platform/draw/drawing.h"

namespace lanvik32 {

namespace {

constexpr int kSplitLevels = 3;

BezierPoint Middle(const BezierPoint& a, const BezierPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Applied only on output; the halving keeps fractions, so rounding doesn't build up from level to
// level.
platform::POINT Truncated(const BezierPoint& point) {
  return platform::POINT{TruncateToInt(point.x), TruncateToInt(point.y)};
}

void EmitPiece(platform::HDC hdc, const BezierCurve& piece, std::vector<platform::POINT>* collected) {
  if (collected != nullptr) {
    // Neighbouring pieces share a corner, which is appended twice: one curve adds 8 * 4 = 32
    // points.
    for (const BezierPoint& point : piece) collected->push_back(Truncated(point));
    return;
  }
  const platform::POINT start = Truncated(piece[0]);
  platform::MoveToEx(hdc, start.x, start.y, nullptr);
  for (int i = 1; i < 4; ++i) {
    const platform::POINT next = Truncated(piece[static_cast<std::size_t>(i)]);
    platform::LineTo(hdc, next.x, next.y);
  }
}

// de Casteljau at one half: the first half's corners, then the second half's.
void Split(platform::HDC hdc, const BezierCurve& curve, int levelsLeft, std::vector<platform::POINT>* collected) {
  if (levelsLeft == 0) {
    EmitPiece(hdc, curve, collected);
    return;
  }
  // For x values 0, 0, 8, 8 the steps give ab 0, bc 4, cd 8, then abc 2, bcd 6 and middle 4.
  const BezierPoint ab = Middle(curve[0], curve[1]);
  const BezierPoint bc = Middle(curve[1], curve[2]);
  const BezierPoint cd = Middle(curve[2], curve[3]);
  const BezierPoint abc = Middle(ab, bc);
  const BezierPoint bcd = Middle(bc, cd);
  const BezierPoint middle = Middle(abc, bcd);
  Split(hdc, BezierCurve{curve[0], ab, abc, middle}, levelsLeft - 1, collected);
  Split(hdc, BezierCurve{middle, bcd, cd, curve[3]}, levelsLeft - 1, collected);
}

}  // namespace

void FlattenBezier(platform::HDC hdc, const BezierCurve& curve, std::vector<platform::POINT>* collected) {
  Split(hdc, curve, kSplitLevels, collected);
}

}  // namespace lanvik32
