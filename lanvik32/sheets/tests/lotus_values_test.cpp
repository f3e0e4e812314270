// The two number engines of 1-2-3 and Works cells: one table per engine (value, type,
// decimals or special code -> text), the currency symbols by country and the calendar.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/lotus_values.h"
#include "lanvik32/sheets/sheet_values.h"
#include "platform/base/locale.h"
#include "platform/base/state_root.h"

namespace {

// Feeds tables of value, type and code to the classic and the extended number formatter and
// compares the text they write. Whether a value is real and which country's currency applies are
// not arguments: they travel through fields of the shared library block, which must be set before
// each formatting call. The fixture fixes the United States locale so that separators and symbols
// are predictable, and undoes it after each test. Later tests change the country, the settings
// file, the locale and the buffer size one at a time.
struct EngineCase {
  double value;
  int type;
  int code;  // special code, or decimals for types 0 to 4
  bool real;
  const char* expected;
};

class LotusValues : public ::testing::Test {
 protected:
  // A failed ASSERT_NE here makes gtest skip the test body, so the helpers do not run with a null
  // block_. TearDown still runs in that case.
  void SetUp() override {
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  }
  void TearDown() override {
    platform::ResetUserLocaleProfile();
    lanvik32::DetachLibrary();
  }
  // The code is passed in both last places, first as the special code and then as the decimals, so
  // one table column can serve types that need either.
  std::string Classic(const EngineCase& c) {
    block_->SheetValueIsReal = c.real ? 1 : 0;
    char text[lanvik32::kSheetValueTextSize];
    lanvik32::FormatClassicNumber(text, sizeof text, c.value, c.type, c.code, c.code);
    return text;
  }
  std::string Extended(const EngineCase& c) {
    block_->SheetValueIsReal = c.real ? 1 : 0;
    char text[lanvik32::kSheetValueTextSize];
    lanvik32::FormatExtendedNumber(text, sizeof text, c.value, c.type, c.code, c.code);
    return text;
  }
  ViewerSettingsBlock* block_ = nullptr;
};

// Day serials: 36526 is 1 January 2000; 60 the 29 February 1900 the sheets count.
TEST_F(LotusValues, ClassicEngineTable) {
  // Serials 59, 60 and 61 pin the calendar around the extra day: 02/28, 02/29, then 03/01. Times
  // come from the fraction alone, so 36526.25 gives 6:00:00AM, and 61 seconds past noon give
  // 12:01:01. Sixteen decimals give no text for type 1 but six decimals for type 0. With code 1,
  // the real flag decides between "42" and "42.250000".
  const EngineCase cases[] = {
      {-1234.5, 4, 2, true, "(1,234.50)"},
      {-1234.5, 2, 2, true, "($1,234.50)"},
      {1234567.891, 2, 2, true, "$1,234,567.89"},
      {0.125, 3, 1, true, "12.5%"},
      {12345.678, 1, 2, true, "1.23e+04"},
      {12345.678, 1, 16, true, ""},
      {2.5, 0, 16, true, "2.500000"},
      {3.14159, 0, 3, true, "3.142"},
      {36526, 7, 9, false, "01/01/00"},
      {36526, 7, 10, false, "01/01"},
      {36526, 7, 2, false, "1-January-00"},
      {36557, 7, 3, false, "1-February"},
      {36526, 7, 4, false, "January-00"},
      {59, 7, 9, false, "02/28/00"},
      {60, 7, 9, false, "02/29/00"},
      {61, 7, 9, false, "03/01/00"},
      {1, 7, 2, false, "1-January-00"},
      {73051, 7, 9, false, "01/01/00"},  // 2100: beyond the 32-bit Unix clock
      {0.5, 7, 12, true, "12:00"},
      {0.75, 7, 8, true, "6:00PM"},
      {36526.25, 7, 7, true, "6:00:00AM"},
      {0.5 + 1.0 / 86400 * 61, 7, 11, true, "12:01:01"},
      {-1, 7, 9, false, ""},
      {7, 7, 14, true, "7.00"},
      {7, 7, 15, false, "7"},
      {42, 7, 1, false, "42"},
      {42.25, 7, 1, true, "42.250000"},
  };
  for (const EngineCase& c : cases) {
    EXPECT_EQ(Classic(c), c.expected) << c.value << " type " << c.type << " code " << c.code;
  }
}

TEST_F(LotusValues, ExtendedEngineTable) {
  // The same type number means something else here than in the classic table: type 7 with code 2
  // is a weekday, not a date. Serial 36527 is 2 January 2000, a Sunday, so 36528 must give Monday.
  // The value -3 shows TRUE, so truth does not require exactly 1.
  const EngineCase cases[] = {
      {0, 5, 1, false, "FALSE"},
      {-3, 5, 1, false, "TRUE"},
      {2.5, 5, 0, true, "2.50"},
      {0.75, 5, 2, true, "6:00PM"},
      {0.75, 5, 3, true, "6:00:00PM"},
      {0.75, 5, 4, true, "18:00"},
      {0.75, 5, 5, true, "18:00:00"},
      {36527, 6, 0, false, "1/2/00"},
      {36527, 6, 1, false, "Jan 2 2000"},
      {36527, 6, 2, false, "1/00"},
      {36527, 6, 3, false, "Jan 2000"},
      {36527, 6, 4, false, "1/2"},
      {36527, 6, 5, false, "Jan 2"},
      {36527, 6, 6, false, "Jan"},
      {36527, 6, 7, false, "January"},
      {36527, 7, 0, false, "00"},
      {36527, 7, 1, false, "2000"},
      {36527, 7, 2, false, "Sun"},
      {36528, 7, 3, false, "Monday"},
      {-1234.5, 4, 1, true, "(1,234.5)"},
      {5, 8, 0, true, ""},
  };
  for (const EngineCase& c : cases) {
    EXPECT_EQ(Extended(c), c.expected) << c.value << " type " << c.type << " code " << c.code;
  }
}

TEST_F(LotusValues, CountrySymbolsBuiltInAndFromTheSettingsFile) {
  block_->SheetValueIsReal = 1;
  // The country decides the side as well as the symbol: 14 puts it after the amount, even behind
  // the closing parenthesis, while 6 and 7 put it in front.
  block_->SheetCurrencyCountry = 14;
  EXPECT_EQ(Classic({-5, 2, 2, true, ""}), "(5.00) DM");
  block_->SheetCurrencyCountry = 6;
  EXPECT_EQ(Classic({5, 2, 2, true, ""}), "\xA3" "5.00");
  block_->SheetCurrencyCountry = 7;
  EXPECT_EQ(Classic({1234, 2, 0, true, ""}), "C$1,234");

  // An ofstream creates the file but not its folder, so the folder has to exist first.
  ASSERT_TRUE(platform::EnsureFolder(platform::UserConfigDir()));
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // next format call. Country 14 has already been shown as DM, so EUR below proves that the file
  // still takes effect after earlier calls. The quotes keep the blank before EUR, while the
  // unquoted blank after OS is dropped. Position 1 sets the symbol behind the amount, 0 in front.
  std::ofstream(lanvik32::CurrencySettingsPath()) << "[SYM_CURRENCIES]\nModified_Sym=3;14\nCountry14_Sym=\" EUR\"\n"
                                                     "Country14_Pos=1\nCountry3_Sym=OS \nCountry3_Pos=0\n";
  block_->SheetCurrencyCountry = 14;
  EXPECT_EQ(Classic({-5, 2, 2, true, ""}), "(5.00) EUR");
  block_->SheetCurrencyCountry = 3;
  EXPECT_EQ(Classic({5, 2, 0, true, ""}), "OS5");
}

TEST_F(LotusValues, GroupedTypesFollowTheLocaleAndPlainNumbersDoNot) {
  platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
  // Type 4 takes both separators from the locale and type 3 its decimal comma, but type 0 keeps
  // the point.
  EXPECT_EQ(Classic({1234.5, 4, 1, true, ""}), "1.234,5");
  EXPECT_EQ(Classic({1234.5, 0, 1, true, ""}), "1234.5");
  EXPECT_EQ(Classic({0.125, 3, 1, true, ""}), "12,5%");
}

TEST_F(LotusValues, HugeValuesAreCutToTheBuffer) {
  char text[lanvik32::kSheetValueTextSize];
  // Over 300 digits cannot fit, and the result must fill the buffer up to its terminator: the text
  // is cut, not dropped.
  lanvik32::FormatClassicNumber(text, sizeof text, -1e300, 2, 0, 15);
  EXPECT_EQ(std::string(text).size(), sizeof text - 1);
  // Six bytes hold five characters and the terminator, so "Jan 2 2000" is cut to "Jan 2".
  char small[6];
  lanvik32::FormatExtendedNumber(small, sizeof small, 36527, 6, 1, 0);
  EXPECT_STREQ(small, "Jan 2");
}

}  // namespace
