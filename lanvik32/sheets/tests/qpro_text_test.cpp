// The page text of Quattro Pro notebooks: fixed columns, alignment, hidden rows and columns,
// pages, the selected cell, cells out of row order on a large page, the cell-by-cell search,
// and the values wks2csv reads from the same notebook.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/qpro_reader.h"
#include "lanvik32/sheets/qpro_text.h"
#include "lanvik32/sheets/tests/qpro_test_notebook.h"

namespace lanvik32 {
namespace {

using namespace qptest;

struct Walked {
  QpWalkResult result;
  std::string text;
};

Walked Walk(const std::string& image, const QpWalkRequest& request = {}) {
  Walked walked{};
  walked.result = WalkQpText(image, request, [&walked](std::string_view piece) {
    walked.text += piece;
    return true;
  });
  return walked;
}

// Lines without their CR LF; every line must end with one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class QpText : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LANVIK32Init(nullptr), nullptr); }
};

TEST_F(QpText, LaysOutEveryRowInFixedColumns) {
  // Three rows, two columns of 10: blank rows too, 20 characters and CR LF each.
  const Walked small = Walk(Bof() + Page(0, Label(0, 0, "a") + Label(1, 2, "b", '"')) + Eof());
  EXPECT_EQ(small.result, QpWalkResult::kDone);
  EXPECT_EQ(small.text, "a                   \r\n"
                        "                    \r\n"
                        "                   b\r\n");

  // Alignment within the column, a long label running on, a wider column, a hidden column
  // (width 0) and a hidden row, and a cell hidden by its format.
  const std::string records = ColumnWidth(1, 14) + Hidden(222, {3}) + Hidden(220, {2}) +
                              Number(0, 0, 12.5, 1) + Number(1, 0, 3, 2) + Label(2, 0, "^c", '^') +
                              Label(0, 1, "a label running on") + Label(3, 1, "hidden column") +
                              Label(0, 2, "hidden row") + Number(2, 1, 5, 3) + Label(4, 3, "end", '"');
  const Walked layout = Walk(Bof() + Attribute(0x12, 4) + Attribute(0x10, 3) + Attribute(0x04) + Page(0, records) + Eof());
  // Columns of 10, 14, 10, 0 and 10 characters.
  EXPECT_EQ(Lines(layout.text), (std::vector<std::string>{
                                    "     12.50" "      3       " "    ^c    " "          ",
                                    "a label running on" + std::string(26, ' '),
                                    std::string(44, ' '),
                                    std::string(41, ' ') + "end",
                                }));
}

TEST_F(QpText, PagesSelectionAndScope) {
  const std::string image = Bof() + Record(6, std::string("\0\5", 2)) + Page(5, Label(0, 0, "one") + Label(1, 1, "x")) +
                            Page(6, Label(0, 0, "two")) + Page(7, "") + Eof();
  EXPECT_EQ(Walk(image).text, "one                 \r\n"
                              "          x         \r\n"
                              "two       \r\n");
  QpWalkRequest page;
  page.scope = QpWalkRequest::kOnePage;
  page.pageIndex = 1;
  EXPECT_EQ(Walk(image, page).text, "two       \r\n");
  // The selected cell alone, in its place in the whole page's block.
  page.pageIndex = 0;
  page.selectionKind = 1;
  page.column = 1;
  page.row = 1;
  EXPECT_EQ(Walk(image, page).text, "                    \r\n"
                                    "          x         \r\n");
}

TEST_F(QpText, KeepsCellsOutOfRowOrderOnALargePage) {
  // 4000 rows of 22 bytes are more than one 64500-byte chunk; the last row comes first.
  const Walked walked = Walk(Bof() + Page(0, Label(1, 3999, "bottom") + Label(0, 0, "top")) + Eof());
  const std::vector<std::string> lines = Lines(walked.text);
  ASSERT_EQ(lines.size(), 4000u);
  EXPECT_EQ(lines.front(), "top                 ");
  EXPECT_EQ(lines.back(), "          bottom    ");
}

TEST_F(QpText, FindOffersCellsFromTheStartInRowOrder) {
  const std::string image = Bof() + Page(0, Label(0, 0, "apple") + Label(2, 1, "apple pie") + Label(0, 2, "apple") +
                                                Label(1, 1, "banana")) + Eof();
  std::vector<std::tuple<std::string, int, int>> offered;
  QpWalkRequest request;
  request.scope = QpWalkRequest::kOnePage;
  request.column = 1;
  request.row = 1;
  request.match = [&offered](const char* text, int column, int row) {
    offered.emplace_back(text, column, row);
    return std::string(text) == "apple";
  };
  EXPECT_EQ(Walk(image, request).result, QpWalkResult::kFound);
  // Row 0 is before the start; the rest come in row order, not in the order of their records.
  EXPECT_EQ(offered, (std::vector<std::tuple<std::string, int, int>>{
                         {"banana", 1, 1}, {"apple pie", 2, 1}, {"apple", 0, 2}}));
  request.match = [](const char*, int, int) { return false; };
  const Walked missed = Walk(image, request);
  EXPECT_EQ(missed.result, QpWalkResult::kDone);
  EXPECT_EQ(missed.text, "");
}

TEST_F(QpText, ProtectedAndDamagedNotebooksGiveNoText) {
  EXPECT_EQ(Walk(hgtest::ReadFile(hgtest::DataPath("protected.wb1"))).result, QpWalkResult::kProtected);
  const std::string good = Bof() + Page(0, Label(0, 0, "x")) + Eof();
  const std::string damaged[] = {good.substr(0, good.size() - 2), Bof() + Page(0, Record(13, CellHead(0, 0, 0))) + Eof()};
  for (const std::string& image : damaged) {
    const Walked walked = Walk(image);
    EXPECT_EQ(walked.result, QpWalkResult::kFailed);
    EXPECT_EQ(walked.text, "");
  }
  // An output that cannot take the text ends the walk.
  EXPECT_EQ(WalkQpText(good, {}, [](std::string_view) { return false; }), QpWalkResult::kFailed);
}

// Rows of comma-separated fields, quotes around a field removed.
std::vector<std::vector<std::string>> CsvRows(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');)
      fields.push_back(field.size() >= 2 && field.front() == '"' ? field.substr(1, field.size() - 2) : field);
    rows.push_back(fields);
  }
  return rows;
}

std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Every cell the walker offers on the page has the peer's value (numbers compared as numbers)
// at its place, and the peer has no cell the walker lacks.
void ExpectCellsAgree(const std::string& image, int page, const std::vector<std::vector<std::string>>& peer) {
  QpWalkRequest request;
  request.scope = QpWalkRequest::kOnePage;
  request.pageIndex = page;
  std::vector<std::tuple<int, int, std::string>> ours;
  request.match = [&ours](const char* text, int column, int row) {
    ours.emplace_back(column, row, text);
    return false;
  };
  ASSERT_EQ(Walk(image, request).result, QpWalkResult::kDone);
  std::size_t peerCells = 0;
  for (const auto& row : peer)
    for (const std::string& field : row) peerCells += field.empty() ? 0 : 1;
  EXPECT_EQ(ours.size(), peerCells) << "page " << page;
  for (const auto& [column, row, text] : ours) {
    ASSERT_LT(static_cast<std::size_t>(row), peer.size()) << text;
    ASSERT_LT(static_cast<std::size_t>(column), peer[static_cast<std::size_t>(row)].size()) << text;
    const std::string& theirs = peer[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '\0') {
      EXPECT_DOUBLE_EQ(value, std::strtod(theirs.c_str(), nullptr)) << text;
    } else {
      EXPECT_EQ(text, theirs);
    }
  }
}

TEST_F(QpText, CellValuesAgreeWithWks2csv) {
  if (!hgtest::HaveProgram("wks2csv")) GTEST_SKIP() << "wks2csv (libwps-tools) is not installed";
  const std::string path = hgtest::DataPath("values.wb1");
  const std::string image = hgtest::ReadFile(path);
  for (int page = 0; page < 2; ++page) {
    const std::vector<std::string> lines =
        NonEmptyLines(hgtest::ShellOutput("wks2csv -n " + std::to_string(page + 1) + " " + hgtest::ShellQuote(path)));
    // wks2csv repeats the earlier pages' rows before a later page's: the page is the last rows.
    const int rows = ComputeQpPageExtent(image, FindQpPage(image, 0, page, 0)).rows;
    ASSERT_GE(lines.size(), static_cast<std::size_t>(rows));
    ExpectCellsAgree(image, page, CsvRows(std::vector<std::string>(lines.end() - rows, lines.end())));
  }
}

// The answers LibreOffice gave once (tools/make_qpro_peer_answers.sh), one file per page.
TEST_F(QpText, CellValuesAgreeWithLibreOfficeAnswers) {
  for (const auto& [name, pages] : {std::pair<std::string, int>{"values", 2}, {"pages", 3}}) {
    const std::string image = hgtest::ReadFile(hgtest::DataPath(name + ".wb1"));
    for (int page = 0; page < pages; ++page) {
      SCOPED_TRACE(name + " page " + std::to_string(page));
      std::istringstream in(hgtest::ReadFile(hgtest::DataPath(name + "." + std::to_string(page) + ".lo.csv")));
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      ExpectCellsAgree(image, page, CsvRows(lines));
    }
  }
}

}  // namespace
}  // namespace lanvik32
