// Cubic curves split into eight pieces: each piece joins the next, and the pieces' ends are the
// curve's own points at t = k/8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "lanvik32/documents/flatten_bezier.h"
#include "platform/draw/tests/drawing_test_canvas.h"

namespace lanvik32 {
namespace {

// Checks the points from FlattenBezier against At, which weighs the four control points directly.
// The points arrive as one flat list, four to a piece, so piece k fills indices 4k to 4k + 3 and
// eight pieces make 32.
BezierPoint At(const BezierCurve& c, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
  return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
}

TEST(FlattenBezierTest, EightJoinedPiecesWhoseEndsLieOnTheCurve) {
  const BezierCurve curve{BezierPoint{0, 0}, BezierPoint{800, 1600}, BezierPoint{2400, -1600}, BezierPoint{3200, 800}};
  std::vector<platform::POINT> points;
  FlattenBezier(nullptr, curve, &points);
  ASSERT_EQ(points.size(), 32u);
  for (int piece = 0; piece < 8; ++piece) {
    const platform::POINT end = points[static_cast<std::size_t>(piece * 4 + 3)];
    const BezierPoint expected = At(curve, (piece + 1) / 8.0);
    // The cast drops the fraction, as the collected points do. For the first piece, t = 1/8 gives
    // x = 171200 / 512 = 334.375, so 334.
    EXPECT_EQ(end.x, static_cast<int>(expected.x)) << piece;
    EXPECT_EQ(end.y, static_cast<int>(expected.y)) << piece;
    // The last piece has no successor; index 32 would be past the end.
    if (piece < 7) {
      EXPECT_EQ(end.x, points[static_cast<std::size_t>(piece * 4 + 4)].x);
      EXPECT_EQ(end.y, points[static_cast<std::size_t>(piece * 4 + 4)].y);
    }
  }
  EXPECT_EQ(points.front().x, 0);
  EXPECT_EQ(points.back().x, 3200);
  EXPECT_EQ(points.back().y, 800);
}

TEST(FlattenBezierTest, PointsAreCollectedInsteadOfDrawnOnlyWhenAListIsGiven) {
  platform::draw::Canvas canvas(20, 20);
  const BezierCurve curve{BezierPoint{0, 0}, BezierPoint{0, 16}, BezierPoint{16, 16}, BezierPoint{16, 0}};
  // Starts with one point, so the new ones fill indices 1 to 32.
  std::vector<platform::POINT> points{{-1, -1}};
  FlattenBezier(canvas.dc(), curve, &points);
  ASSERT_EQ(points.size(), 33u) << "appended after what the list held";
  EXPECT_EQ(points[1].x, 0);
  EXPECT_EQ(points[32].x, 16);
  EXPECT_EQ(points[32].y, 0);
  // The canvas has 20 x 20 = 400 pixels, all still white.
  EXPECT_EQ(canvas.Count(0xFFFFFF), 400) << "nothing drawn";
  FlattenBezier(canvas.dc(), curve);
  EXPECT_LT(canvas.Count(0xFFFFFF), 400);
}

TEST(FlattenBezierTest, NumbersPastACoordinatesRangeAreHeldWithinIt) {
  const BezierCurve curve{BezierPoint{-1e300, 0}, BezierPoint{0, 1e300}, BezierPoint{1e12, 0},
                          BezierPoint{std::numeric_limits<double>::quiet_NaN(), 5}};
  std::vector<platform::POINT> points;
  FlattenBezier(nullptr, curve, &points);
  ASSERT_EQ(points.size(), 32u);
  EXPECT_EQ(points.front().x, -(1 << 27));
  // A coordinate that is not a number comes out as 0, while -1e300 stops at the lower limit,
  // -134217728.
  EXPECT_EQ(points.back().x, 0);
  EXPECT_EQ(points.back().y, 5);
  for (const platform::POINT& point : points) {
    EXPECT_LE(std::abs(point.x), 1 << 27);
    EXPECT_LE(std::abs(point.y), 1 << 27);
  }
}

}  // namespace
}  // namespace lanvik32
