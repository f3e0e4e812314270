// The unit's measures follow a change of mapping mode: heights along y, margins along x, the
// position and the body rectangle as points, and back again unchanged.
#include <gtest/gtest.h>

#include "harrowg9/printing/tests/printing_test_support.h"
#include "platform/draw/coordinate_mapping.h"

namespace harrowg9 {
namespace {

class MappingJob : public printing_test::DirectUnitJob {
 public:
  MappingJob() : DirectUnitJob(50, 60) {}
  void PrintOn(GPrintUnit& unit) override {
    unit.m_rowHeight = 300;
    unit.m_leftMargin = 150;
    unit.m_bodyLineHeight = 60;
    m_pos = {600, 900};
    m_rectBody = {0, 0, 2400, 3000};
    // Hundredths of an inch on a 300 dots-per-inch page, y growing upwards.
    EXPECT_EQ(unit.SetUnitMapMode(platform::MM_LOENGLISH), platform::MM_TEXT);
    EXPECT_EQ(unit.m_rowHeight, 100);
    EXPECT_EQ(unit.m_leftMargin, 50);
    EXPECT_EQ(unit.m_bodyLineHeight, 20);
    EXPECT_EQ(m_pos.x, 200);
    EXPECT_EQ(m_pos.y, -300);
    EXPECT_EQ(m_rectBody.right, 800);
    EXPECT_EQ(m_rectBody.bottom, -1000);

    EXPECT_EQ(unit.SetUnitMapMode(platform::MM_TEXT), platform::MM_LOENGLISH);
    EXPECT_EQ(unit.m_rowHeight, 300);
    EXPECT_EQ(unit.m_leftMargin, 150);
    EXPECT_EQ(m_pos.y, 900);
    EXPECT_EQ(m_rectBody.bottom, 3000);
  }
};

using UnitMappingTest = printing_test::PrinterFixture;

TEST_F(UnitMappingTest, MeasuresFollowTheMappingModeAndComeBack) {
  MappingJob job;
  EXPECT_EQ(job.Print(), kPrinted);
}

}  // namespace
}  // namespace harrowg9
