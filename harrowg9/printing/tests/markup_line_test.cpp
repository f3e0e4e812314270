// Markup lines: the parser's segments for every code, and where a printed line puts its
// centred, right-aligned and dot-led segments on paper.
#include <gtest/gtest.h>

#include <algorithm>

#include "harrowg9/printing/markup_line_parser.h"
#include "harrowg9/printing/print_unit.h"
#include "harrowg9/printing/tests/printing_test_support.h"

namespace harrowg9 {
namespace {

// The defaulted comparison covers all five fields, so a wrong alignment or flag fails a case just
// as wrong text does.
struct ParsedSegment {
  int result;
  std::string text;
  int align;
  bool leader;
  bool newLine;
  bool operator==(const ParsedSegment&) const = default;
};

// The parser keeps its place between calls, so each text gets a fresh one. The closing
// kSegmentsEnd is not recorded.
std::vector<ParsedSegment> Parse(std::string_view text) {
  GPrintTextLineParser parser;
  GPrintSegment segment;
  std::vector<ParsedSegment> out;
  for (int result = parser.NextSegment(text, segment); result != kSegmentsEnd; result = parser.NextSegment(text, segment))
    out.push_back({result, segment.text, segment.align, segment.leader, segment.newLine});
  return out;
}

TEST(MarkupLineParser, SegmentsForEveryCode) {
  struct Case {
    std::string text;
    std::vector<ParsedSegment> expected;
  };
  // A doubled code stands for the character itself, and a leader mark with no alignment code after
  // it is dropped without splitting the text. Literals are broken after some codes because a
  // following letter such as C or b would be read as part of the hex escape.
  const Case cases[] = {
      {"plain", {{2, "plain", kAlignLeft, false, false}}},
      {"L\x1F" "C\x1E" "R",
       {{2, "L", kAlignLeft, false, false}, {2, "C", kAlignCentre, false, false}, {2, "R", kAlignRight, false, false}}},
      {"Name\x1CPage 3",
       {{2, "NamePage 3", kAlignLeft, false, false}}},
      {"Name\x1C\x1EPage 3", {{2, "Name", kAlignLeft, false, false}, {2, "Page 3", kAlignRight, true, false}}},
      {"a\x1E\x1E" "b", {{2, "a\x1E" "b", kAlignLeft, false, false}}},
      {"a\x1F\x1F" "b\x1C\x1C", {{2, "a\x1F" "b\x1C", kAlignLeft, false, false}}},
      {"one\ntwo", {{3, "one", kAlignLeft, false, false}, {2, "two", kAlignLeft, false, true}}},
      {"end\n", {{3, "end", kAlignLeft, false, false}, {2, "", kAlignLeft, false, true}}},
      {"", {{2, "", kAlignLeft, false, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << testing::PrintToString(c.text);
  EXPECT_TRUE(HasLeaderMarks("a\x1C" "b"));
  EXPECT_FALSE(HasLeaderMarks("a\x1E" "b"));
  // PrintMarkupLine relies on this zero being possible and raises it to one line.
  EXPECT_EQ(CountTextLines(nullptr), 0);
  EXPECT_EQ(CountTextLines("one"), 1);
  // A trailing newline opens one more, empty line.
  EXPECT_EQ(CountTextLines("one\ntwo\n"), 3);
}

// Prints markup lines on one page of a direct job.
class MarkupJob : public printing_test::DirectUnitJob {
 public:
  explicit MarkupJob(std::vector<std::string> lines) : DirectUnitJob(50, 60), lines_(std::move(lines)) {}

 protected:
  void PrintOn(GPrintUnit& unit) override {
    unit.OpenPage();
    for (const std::string& text : lines_) {
      GPrintMarkupLine line;
      line.text = text.c_str();
      // The top is read again for each line because kMarkupFinishRow moves the position down. The
      // bottom can be 0, as PrintMarkupLine sets its own.
      line.rect = {m_rectBody.left, m_pos.y, m_rectBody.right, 0};
      line.flags = kMarkupNewPageIfNeeded | kMarkupFinishRow;
      unit.PrintMarkupLine(line);
    }
    unit.ClosePage();
  }

 private:
  std::vector<std::string> lines_;
};

using MarkupLineTest = printing_test::PrinterFixture;

TEST_F(MarkupLineTest, CentredRightAndDotLedSegmentsLandWhereAsked) {
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "poppler-utils is missing";
  MarkupJob job({"Left\x1F" "Middle\x1E" "Right", "Name\x1C\x1EPage 3"});
  ASSERT_EQ(job.Print(), kPrinted);
  const auto words = printing_test::PdfWordBoxes(SpooledPdf());
  const auto find = [&](const std::string& word) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const auto& box) { return box.word == word; });
    EXPECT_NE(it, words.end()) << word;
    // A missing word has already failed the test by now; the empty box lets the remaining checks
    // run.
    return it == words.end() ? printing_test::WordBox{} : *it;
  };
  // The body in points: the printer's 300 dots per inch and its printable area's offset.
  const double scale = 72.0 / 300.0;
  const printing_test::WordBox left = find("Left");
  const printing_test::WordBox middle = find("Middle");
  const printing_test::WordBox right = find("Right");
  // The left edge of the first word stands for the body's, so the printer's unprintable margin
  // need not be known.
  const double bodyLeft = left.xMin;
  const double bodyRight = bodyLeft + (job.m_rectBody.right - job.m_rectBody.left) * scale;
  EXPECT_NEAR((middle.xMin + middle.xMax) / 2, (bodyLeft + bodyRight) / 2, 2.0);
  EXPECT_NEAR(right.xMax, bodyRight, 2.0);
  EXPECT_NEAR(middle.yMin, left.yMin, 1.0) << "one line";

  const printing_test::WordBox name = find("Name");
  // The right-hand segment comes back as two words: "3" ends it at the body's edge, and "Page" is
  // where the dots must stop.
  const printing_test::WordBox page = find("3");
  EXPECT_NEAR(page.xMax, bodyRight, 2.0);
  EXPECT_GT(name.yMin, left.yMin) << "the second line is lower";
  // The dots fill the gap between the two segments.
  const auto dots = std::find_if(words.begin(), words.end(), [](const auto& box) {
    // More than ten characters, all of them dots, tells the leader run from ordinary punctuation.
    return box.word.size() > 10 && box.word.find_first_not_of('.') == std::string::npos;
  });
  ASSERT_NE(dots, words.end());
  EXPECT_GE(dots->xMin, name.xMax - 1);
  EXPECT_LE(dots->xMax, find("Page").xMin + 1);
  // Staying inside the gap is not enough: a run of only a few dots would pass the two checks
  // above, so it must also cover over half the body.
  EXPECT_GT(dots->xMax - dots->xMin, (bodyRight - bodyLeft) / 2);
}

}  // namespace
}  // namespace harrowg9
