// The "Print Image" choices between the settings store and the block the library prints from.
#include "harrowg9/dialogs/print_image_settings.h"

#include <gtest/gtest.h>

#include "harrowg9/dialogs/tests/settings_fixture.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

using PrintImageSettingsTest = SettingsTest;

// The checks are non-fatal, so one wrong field does not hide another; a failure is reported at a
// line in here, not at the caller's.
void ExpectChoices(const ViewerSettingsBlock& block, std::uint16_t option, std::uint16_t scaleX, std::uint16_t scaleY,
                   std::uint32_t header) {
  EXPECT_EQ(block.PrintImageOption, option);
  EXPECT_EQ(block.PrintScaleX, scaleX);
  EXPECT_EQ(block.PrintScaleY, scaleY);
  EXPECT_EQ(block.PrintHeader, header);
}

// An index from 0 to 3 stands for option 3701 plus the index: a stored 2 loads as 3703 and is
// saved as 2 again.
TEST_F(PrintImageSettingsTest, TheStoreKeepsTheRadioIndexAndTheBlockTheButton) {
  const struct {
    int storedIndex;
    std::uint16_t option;
    int indexWrittenBack;
  } cases[] = {
      {0, 3701, 0}, {1, 3702, 1}, {2, 3703, 2}, {3, 3704, 3},
      // No button has these: best fit, as with nothing stored.
      {4, 3701, 0}, {-1, 3701, 0}, {3701, 3701, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedIndex);
    platform::WriteProfileInt("Print Options", "Option", c.storedIndex);
    ViewerSettingsBlock block{};
    LoadImagePrintSettings(block);
    EXPECT_EQ(block.PrintImageOption, c.option);
    ASSERT_TRUE(SaveImagePrintSettings(block));
    // For rows without a button the save must replace the number: a stored 4 loads as 3701 and
    // goes back as 0, so a save that wrote nothing would leave 4 here.
    EXPECT_EQ(static_cast<int>(platform::GetProfileInt("Print Options", "Option", 99)), c.indexWrittenBack);
  }
  // The reverse mapping has its own fallback: 0 is what a zeroed block holds, and 3705 is one past
  // the last option.
  EXPECT_EQ(PrintImageIndexFromOption(0), 0);
  EXPECT_EQ(PrintImageIndexFromOption(3705), 0);
}

TEST_F(PrintImageSettingsTest, NothingStoredIsBestFitAtScaleOneWithHeaders) {
  ViewerSettingsBlock block{};
  LoadImagePrintSettings(block);
  ExpectChoices(block, kPrintImageBestFit, 1, 1, 1);
}

TEST_F(PrintImageSettingsTest, ChoicesSurviveTheStoreAndScalesStayInTheDialogsRange) {
  ViewerSettingsBlock chosen{};
  chosen.PrintImageOption = kPrintImageScale;
  chosen.PrintScaleX = 3;
  chosen.PrintScaleY = 100;
  chosen.PrintHeader = 0;
  ASSERT_TRUE(SaveImagePrintSettings(chosen));
  ViewerSettingsBlock loaded{};
  LoadImagePrintSettings(loaded);
  ExpectChoices(loaded, kPrintImageScale, 3, 100, 0);

  // The limits must apply while the number is still a signed int: cut to 16 bits first, -3 would
  // become 65533 and end up as 100 instead of 1.
  const struct {
    int stored;
    std::uint16_t scale;
  } scales[] = {{0, 1}, {-3, 1}, {101, 100}, {70000, 100}};
  for (const auto& c : scales) {
    platform::WriteProfileInt("Print Options", "Scale X", c.stored);
    platform::WriteProfileInt("Print Options", "Scale Y", c.stored);
    LoadImagePrintSettings(loaded);
    EXPECT_EQ(loaded.PrintScaleX, c.scale) << c.stored;
    EXPECT_EQ(loaded.PrintScaleY, c.scale) << c.stored;
  }
}

}  // namespace
}  // namespace harrowg9
