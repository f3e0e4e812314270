// Quattro Pro notebooks: which files load, how pages are counted, found and sized, and which
// damaged record chains are refused.
#include <gtest/gtest.h>

#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/qpro_reader.h"
#include "lanvik32/sheets/tests/qpro_test_notebook.h"

namespace lanvik32 {
namespace {

using namespace qptest;

class QpReader : public ::testing::Test {
 protected:
  void SetUp() override { block_ = LANVIK32Init(nullptr); ASSERT_NE(block_, nullptr); }
  std::string Write(const std::string& bytes) {
    const std::string path = hgtest::MakeTempDir("qp") + "/n.wb1";
    hgtest::WriteFile(path, bytes);
    return path;
  }
  ViewerSettingsBlock* block_ = nullptr;
};

TEST_F(QpReader, RecognisesTheTwoVersionsOnly) {
  const std::string body = Page(0, Label(0, 0, "x")) + Eof();
  const struct {
    std::string start;
    int kind;
  } cases[] = {
      {Bof(0x1001), 1},
      {Bof(0x1002), 2},
      {Bof(0x1003), 0},
      {Bof(0x0404), 0},                                  // a 1-2-3 start
      {Record(0, Word(0x1001) + "x"), 0},                // BOF longer than 2
      {Record(9, Word(0x1001)), 0},                      // not a BOF
      {"", 0},
  };
  for (const auto& c : cases) {
    platform::HGLOBAL image = reinterpret_cast<platform::HGLOBAL>(1);
    const std::string bytes = c.start + body;
    EXPECT_EQ(LoadQpNotebook(Write(bytes).c_str(), &image), c.kind) << bytes.size();
    EXPECT_EQ(image != nullptr, c.kind != 0);
    if (image != nullptr) {
      EXPECT_EQ(block_->LoadedFileSize, bytes.size());
      EXPECT_EQ(platform::GlobalSize(image), bytes.size());
      platform::GlobalFree(image);
    }
  }
  platform::HGLOBAL image = nullptr;
  EXPECT_EQ(LoadQpNotebook((hgtest::Root() + "/missing.wb1").c_str(), &image), 0);
}

TEST_F(QpReader, CountsFindsAndSizesPages) {
  // The active range puts the first page at 2; the last page has no cell, so it is not counted.
  const std::string image = Bof() + Record(6, std::string("\0\2", 2)) +
                            Page(2, Label(3, 7, "a") + Number(0, 1, 1)) + Page(3, Integer(9, 0, 5)) +
                            Page(4, PageName("empty")) + Eof();
  EXPECT_EQ(QpFirstPageNumber(image), 2);
  EXPECT_EQ(CountQpPages(image), 2);
  const std::size_t first = FindQpPage(image, 0, 0, 2);
  const std::size_t second = FindQpPage(image, 0, 1, 2);
  ASSERT_NE(first, kQpNoRecord);
  ASSERT_NE(second, kQpNoRecord);
  EXPECT_EQ(FindQpPage(image, second, 0, 2), kQpNoRecord);  // only at or after the record given
  EXPECT_EQ(FindQpPage(image, 0, 3, 2), kQpNoRecord);
  const QpPageExtent extent = ComputeQpPageExtent(image, first);
  EXPECT_EQ(extent.columns, 4);
  EXPECT_EQ(extent.rows, 8);
  const QpPageExtent next = ComputeQpPageExtent(image, second);
  EXPECT_EQ(next.columns, 10);
  EXPECT_EQ(next.rows, 1);
}

TEST_F(QpReader, RefusesChainsThatDoNotHoldTogether) {
  const std::string good = Bof() + Attribute(0x12) + Page(0, Number(0, 0, 1, 1)) + Eof();
  EXPECT_TRUE(QpRecordsAreSound(good));
  EXPECT_TRUE(QpRecordsAreSound(good + "trailing bytes after the EOF"));
  const std::string cases[] = {
      good.substr(0, good.size() - 1),                             // the EOF cut short
      Bof() + Page(0, Record(14, CellHead(0, 0, 0) + "1234")),     // a NUMBER without its 8 bytes
      Bof() + Record(206, "\x12\x00") + Eof(),                     // an attribute without its colours
      Bof() + Page(0, Label(0, 0, "x")) + Word(15) + Word(500),    // a length past the end
      Bof() + Page(0, Label(0, 0, "x")),                           // no EOF, the end in a page
  };
  for (const std::string& damaged : cases) EXPECT_FALSE(QpRecordsAreSound(damaged)) << damaged.size();
}

}  // namespace
}  // namespace lanvik32
