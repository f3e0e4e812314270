// The text of 1-2-3, Symphony and Works sheets as the clipboard, conversion and search get it,
// and the find walk. Fixtures come from tools/make_lotus_sheets.py; wks2csv reads the same files
// as the oracle of the cell values.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lanvik32/sheets/lotus_cells.h"
#include "lanvik32/sheets/lotus_exports.h"
#include "lanvik32/sheets/lotus_text.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/files.h"

namespace lanvik32 {
namespace {

class LotusText : public SheetTest {};

TEST_F(LotusText, TwoByteHeaderSheetIsLaidOutInFixedColumns) {
  // Widths 9, 12, 9, 9, 9: lines of 48 characters; right, centred and spilling texts; the hidden
  // cell (special code 6) is left out; rows without cells stay as blank lines.
  const std::vector<std::string> expected = {
      "       42        3.14($1,234.50)  12.5%1,234,567",
      "Left            Right   Mid         7.2 1.23e+04",
      " 01/01/00       12:00   6:00PM1-January-00      ",
      "A long label spills over                        ",
      "                -0.50                           ",
      std::string(48, ' '),
      std::string(48, ' '),
      std::string(48, ' '),
      std::string(48, ' '),
      "       -7                                       ",
  };
  const std::string text = TakeText(Get123FileText(Data("values.wk1").c_str()));
  EXPECT_EQ(Lines(text), expected);
  EXPECT_EQ(block_->DocTextLength, 10 * 50 + 1);
}

TEST_F(LotusText, FormatExtensionsShowEachCellOnceInTheExtendedForm) {
  const std::vector<std::string> extended = {"      TRUEJan 2 2000          ", "   1234.50plain               ",
                                             std::string(30, ' ')};
  EXPECT_EQ(Lines(TakeText(Get123FileText(Data("extended.wr1").c_str()))), extended);
  // No marker record: the cell is still shown once, with its extension's format.
  EXPECT_EQ(TakeText(Get123FileText(Data("stray.wk1").c_str())), "Jan 2 2000          \r\n");
}

TEST_F(LotusText, WorksFormatsAlignAndName) {
  const std::vector<std::string> expected = {"      3.14  ($42.50)  FALSE   Jan 2 2000",
                                             "     Works   1234.00      1.00          ",
                                             "                              end       "};
  EXPECT_EQ(Lines(TakeText(Get123FileText(Data("works.wks").c_str()))), expected);
}

TEST_F(LotusText, MultiSheetFileGivesEveryVisibleSheetWithItsOwnWidths) {
  // Sheet 1 is hidden; sheet 0 hides column 4 and widens column 1; sheet 2 keeps the default
  // width. The formula string is left-aligned, the not-available value shows "NA", another
  // special value stays empty, and 0x82 is an e acute.
  const std::vector<std::string> expected = {
      "     1.50            10     -500 2.000000(($3.25))",
      "caf\xE9              right Error!    N/A!            ",
      "from formula         NA                           ",
      "(1,234.5)         ",
      "         third    ",
  };
  EXPECT_EQ(Lines(TakeText(Get123FileText(Data("books.wk3").c_str()))), expected);
  const std::vector<std::string> styled = {"    7      (5.00) DM       2.2", std::string(30, ' '),
                                           "styled                        "};
  EXPECT_EQ(Lines(TakeText(Get123FileText(Data("styled.wk4").c_str()))), styled);
}

TEST_F(LotusText, ProtectedOrForeignFilesGiveNoText) {
  const platform::HWND window = SheetWindow();
  for (const std::string& path : {Data("locked.wk3"), Put("other.wk1", std::string("\x03\x00\x02\x00\x06\x04", 6)),
                                  Put("empty.wk1", ""), folder_ + "/missing.wk1"}) {
    EXPECT_EQ(TakeText(Get123FileText(path.c_str())), "<none>") << path;
    EXPECT_EQ(TakeText(Find123Text(window, path.c_str())), "<none>") << path;
    EXPECT_EQ(Write123TextFile(path.c_str(), (folder_ + "/out.txt").c_str()), 0) << path;
    EXPECT_EQ(Get123Position(window, path.c_str()), 0) << path;
  }
}

TEST_F(LotusText, SelectionAndSearchTextFollowTheWindowsSheet) {
  const platform::HWND window = SheetWindow();
  PreviewState* state = FindPreviewState(window);
  state->SheetIndex = 2;
  EXPECT_EQ(TakeText(Find123Text(window, Data("books.wk3").c_str())), "(1,234.5)         \r\n         third    \r\n");
  state->SelectionKind = 1;
  state->SheetSelColumn = 1;
  state->SheetSelRow = 1;
  EXPECT_EQ(TakeText(Get123SelectionText(window, Data("books.wk3").c_str())), "                  \r\n         third    \r\n");
  state->SheetSelRow = 0;  // an empty cell
  EXPECT_EQ(TakeText(Get123SelectionText(window, Data("books.wk3").c_str())), "<none>");
  state->SheetIndex = 1;  // hidden
  EXPECT_EQ(TakeText(Find123Text(window, Data("books.wk3").c_str())), "<none>");
}

TEST_F(LotusText, FindSelectsEachMatchingCellInRowOrderThenReportsNone) {
  const platform::HWND window = SheetWindow();
  PreviewState* state = FindPreviewState(window);
  FindText("1");
  const std::string path = Data("values.wk1");
  // The host's protocol: start at (0, 0), then one column past each hit.
  std::vector<std::pair<int, int>> hits;
  state->SheetFindRow = 0;
  state->SheetFindColumn = 0;
  while (Get123Position(window, path.c_str()) != 0) {
    ASSERT_EQ(state->SelectionKind, 1);
    hits.emplace_back(state->SheetSelRow, state->SheetSelColumn);
    state->SheetFindRow = state->SheetSelRow;
    state->SheetFindColumn = static_cast<std::int16_t>(state->SheetSelColumn + 1);
  }
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4},
                                                      {2, 0}, {2, 1}, {2, 3}};
  EXPECT_EQ(hits, expected);
  // The only match lies before the start: none, until the search starts over at the top.
  FindText("Mid");
  state->SheetFindRow = 3;
  state->SheetFindColumn = 0;
  EXPECT_EQ(Get123Position(window, path.c_str()), 0);
  state->SheetFindRow = 0;
  EXPECT_NE(Get123Position(window, path.c_str()), 0);
  EXPECT_EQ(state->SheetSelRow, 1);
  EXPECT_EQ(state->SheetSelColumn, 2);
}

TEST_F(LotusText, TextFileEqualsTheTextInMemoryAndMayGoToATemporaryFile) {
  const std::string path = Data("works.wks");
  const std::string inMemory = TakeText(Get123FileText(path.c_str()));
  ASSERT_EQ(Write123TextFile(path.c_str(), ""), 1);
  const std::string temporary = block_->OutputFilePath;
  EXPECT_NE(temporary.find("tmp"), std::string::npos);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(temporary, written));
  EXPECT_EQ(written, inMemory);
  const std::string target = folder_ + "/books.txt";
  ASSERT_EQ(Write123TextFile(Data("books.wk3").c_str(), target.c_str()), 1);
  EXPECT_EQ(std::string(block_->OutputFilePath), target);
  ASSERT_TRUE(platform::ReadWholeFile(target, written));
  EXPECT_EQ(written, TakeText(Get123FileText(Data("books.wk3").c_str())));
  std::remove(temporary.c_str());
}

std::string Record(std::uint16_t opcode, const std::string& data) {
  std::string out;
  out += static_cast<char>(opcode & 0xFF);
  out += static_cast<char>(opcode >> 8);
  out += static_cast<char>(data.size() & 0xFF);
  out += static_cast<char>(data.size() >> 8);
  return out + data;
}

std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

std::string Label(unsigned column, unsigned row, const std::string& text) {
  return Record(0x000F, std::string(1, '\x71') + Word(column) + Word(row) + "'" + text + '\0');
}

TEST_F(LotusText, CellStoredAfterALaterRowKeepsItsLine) {
  const std::string sheet = Record(0x0000, Word(0x0406)) + Record(0x0006, Word(0) + Word(0) + Word(0) + Word(2)) +
                            Label(0, 2, "third") + Label(0, 0, "first") + Record(0x0001, "");
  EXPECT_EQ(TakeText(Get123FileText(Put("order.wk1", sheet).c_str())),
            "first     \r\n          \r\nthird     \r\n");
}

TEST_F(LotusText, LongSheetsEndWithTheChunkHoldingTheLastCell) {
  // 2000 rows of one 100-character column: 102-byte lines, 632 to a chunk. The last cell in row
  // 700 lies in the second chunk, so 1264 lines come out.
  const std::string sheet = Record(0x0000, Word(0x0406)) + Record(0x0006, Word(0) + Word(0) + Word(0) + Word(1999)) +
                            Record(0x0008, Word(0) + std::string(1, '\x64')) + Label(0, 700, "late") +
                            Record(0x0001, "");
  const std::string text = TakeText(Get123FileText(Put("long.wk1", sheet).c_str()));
  EXPECT_EQ(text.size(), 1264u * 102);
  EXPECT_EQ(text.substr(700 * 102, 4), "late");
}

TEST_F(LotusText, DamagedRecordsEndTheWalkAtTheEndOfTheData) {
  // A label whose length runs past the file, and a format entry run naming 300 columns.
  std::string truncated = Record(0x0000, Word(0x0406)) + Record(0x0006, Word(0) + Word(0) + Word(1) + Word(0)) +
                          Label(0, 0, "kept");
  truncated += Record(0x000F, std::string(1, '\x71') + Word(1) + Word(0) + "'lost" + '\0').substr(0, 9);
  truncated[truncated.size() - 7] = '\x7F';
  EXPECT_EQ(TakeText(Get123FileText(Put("cut.wk1", truncated).c_str())), "kept                \r\n");

  std::string header(26, '\0');
  header[1] = '\x10';
  header[11] = 2;  // three columns
  std::string run = std::string(1, '\0') + '\0' + Word(0);
  for (int i = 0; i < 300; ++i) run += std::string("\x02\x00\x00\x00", 4);
  const std::string wide = Record(0x0000, header) + Record(0x0013, run) +
                           Record(0x0018, Word(0) + '\0' + '\x02' + Word(0x0014)) + Record(0x0001, "");
  EXPECT_EQ(TakeText(Get123FileText(Put("wide.wk3", wide).c_str())), std::string(25, ' ') + "10.00\r\n");
}

TEST_F(LotusText, SheetWhoseLinesWouldNotFitGivesNoText) {
  // A damaged range of 65,536 columns, all 65,535 wide: one line alone would take 4 GB.
  const std::string huge = Record(0x0000, Word(0x0406)) +
                           Record(0x0006, Word(0) + Word(0) + Word(0xFFFF) + Word(1)) +
                           Record(0x0007, std::string(6, '\0') + Word(0xFFFF)) + Label(0, 0, "first") +
                           Label(0, 1, "second") + Record(0x0001, "");
  const std::string path = Put("huge.wk1", huge);
  EXPECT_EQ(Get123FileText(path.c_str()), nullptr);
  EXPECT_EQ(Write123TextFile(path.c_str(), (folder_ + "/huge.txt").c_str()), 0);

  // Lines that fit the grid but not what the output still takes end the walk the same way.
  const std::string wide = Record(0x0000, Word(0x0406)) + Record(0x0006, Word(0) + Word(0) + Word(255) + Word(1)) +
                           Record(0x0007, std::string(6, '\0') + Word(240)) + Label(0, 0, "first") +
                           Label(0, 1, "second") + Record(0x0001, "");
  SheetFileImage image;
  ASSERT_NE(LoadSheetFile(Put("wide.wk1", wide).c_str(), image), 0);
  for (const std::size_t limit : {std::size_t{256 * 240 + 1}, std::size_t{2 * (256 * 240 + 2)}}) {
    SheetTextOutput output(0);
    output.LimitTo(limit);
    EXPECT_EQ(WalkSheetText(image, {}, &output), limit > 2 * (256 * 240 + 1) ? 1 : 0) << limit;
  }
}

// The cells of the first sheet as (row, column) -> text, through the reader.
std::map<std::pair<int, int>, std::string> CellTexts(const std::string& path) {
  std::map<std::pair<int, int>, std::string> cells;
  SheetFileImage image;
  if (LoadSheetFile(path.c_str(), image) == 0) return cells;
  if (image.kind == kLotusWk3 || image.kind == kLotusWk4) {
    const std::optional<MultiSheetFacts> facts = ReadMultiSheetFacts(image);
    LotusSheetLayout layout;
    if (!facts || !ReadMultiSheetLayout(image, *facts, 0, layout)) return cells;
    LotusRecordWalk walk(image.View());
    LotusRecord record;
    while (walk.Next(record)) {
      const std::optional<MultiSheetCell> cell = DecodeMultiSheetCell(image, *facts, record, layout);
      if (cell && !cell->hidden && cell->cell.sheet == 0) cells[{cell->cell.row, cell->cell.column}] = LotusCellText(cell->cell, image.kind);
    }
    return cells;
  }
  struct Collector : ClassicSheetEvents {
    std::map<std::pair<int, int>, std::string>* cells;
    int kind;
    bool Cell(const LotusCell& cell, const LotusSheetLayout&) override {
      (*cells)[{cell.row, cell.column}] = LotusCellText(cell, kind);
      return true;
    }
  } collector;
  collector.cells = &cells;
  collector.kind = image.kind;
  WalkClassicRecords(image, collector);
  return cells;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& text, bool namedColumns = true) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  if (namedColumns) std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        row.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// A number shown with grouping, currency, parentheses or a percent sign, as a plain value, with
// half the unit of its last shown digit.
struct ShownValue {
  double value = 0;
  double halfUnit = 0;
};
std::optional<ShownValue> ShownNumber(const std::string& text) {
  std::string digits;
  bool negative = false;
  bool percent = false;
  for (const char c : text) {
    if (c == '(' || c == '-') negative = true;
    if (c == '%') percent = true;
    if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+') digits += c;
  }
  if (digits.empty() || text.find_first_of("/:") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  const std::size_t exponentAt = digits.find_first_of("eE");
  const std::string mantissa = digits.substr(0, exponentAt);
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = exponentAt == std::string::npos ? 0 : std::atoi(digits.c_str() + exponentAt + 1);
  const double scale = percent ? 100 : 1;
  return ShownValue{(negative ? -value : value) / scale, 0.5 * std::pow(10.0, exponent - decimals) / scale};
}

bool Agrees(const std::string& ours, const std::string& peer) {
  if (ours == peer) return true;
  std::string lowerOurs = ours;
  std::string lowerPeer = peer;
  for (char& c : lowerOurs) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : lowerPeer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lowerOurs == lowerPeer) return true;
  const std::optional<ShownValue> a = ShownNumber(ours);
  const std::optional<ShownValue> b = ShownNumber(peer);
  // Each side rounds to its own last digit.
  return a && b && std::fabs(a->value - b->value) <= a->halfUnit + b->halfUnit + 1e-9;
}

TEST_F(LotusText, CellValuesAgreeWithWks2csvWhereItReadsTheKind) {
  if (!hgtest::HaveProgram("wks2csv")) GTEST_SKIP() << "wks2csv is not installed";
  struct Known {
    const char* file;
    std::set<std::pair<int, int>> differ;  // cells the peer shows otherwise, on purpose
  };
  const Known files[] = {
      // Times with seconds and 24 hours, the long date, and the cell hidden by its format.
      {"values.wk1", {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      // The peer's own date picture.
      {"works.wks", {{0, 3}}},
      // The peer keeps code page 850 bytes, has no text for error and not-available cells and
      // shows special values as "nan"; the hidden column.
      {"books.wk3", {{1, 0}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {0, 4}}},
      {"styled.wk4", {}},
  };
  for (const Known& known : files) {
    const std::string csv = hgtest::ShellOutput("wks2csv " + hgtest::ShellQuote(Data(known.file)) + " 2>/dev/null");
    const auto peer = ReadCsv(csv);
    ASSERT_FALSE(peer.empty()) << known.file;
    const auto ours = CellTexts(Data(known.file));
    int compared = 0;
    for (std::size_t row = 0; row < peer.size(); ++row) {
      for (std::size_t column = 0; column < peer[row].size(); ++column) {
        const std::pair<int, int> place{static_cast<int>(row), static_cast<int>(column)};
        const auto found = ours.find(place);
        const std::string mine = found == ours.end() ? "" : found->second;
        if (known.differ.contains(place)) {
          EXPECT_FALSE(Agrees(mine, peer[row][column])) << known.file << " " << row << "," << column;
          continue;
        }
        EXPECT_TRUE(Agrees(mine, peer[row][column]))
            << known.file << " row " << row << " column " << column << ": ours '" << mine << "', peer '"
            << peer[row][column] << "'";
        compared += peer[row][column].empty() ? 0 : 1;
      }
    }
    EXPECT_GT(compared, 2) << known.file;
  }
}

// The answers of ssconvert and LibreOffice, made by tools/make_lotus_answers.sh: where the two
// agree on a cell, ours agrees with them.
TEST_F(LotusText, CellValuesAgreeWithTheCommittedPeerAnswersWhereTheyAgree) {
  struct Known {
    const char* file;
    std::set<std::pair<int, int>> differ;
  };
  // The cell hidden by its format; both peers show it.
  const Known files[] = {{"values.wk1", {{2, 4}}}, {"works.wks", {}}, {"styled.wk4", {}}};
  for (const Known& known : files) {
    const auto gnumeric = ReadCsv(hgtest::ReadFile(Data(std::string(known.file) + ".ssconvert.csv")), false);
    const auto office = ReadCsv(hgtest::ReadFile(Data(std::string(known.file) + ".soffice.csv")), false);
    const auto ours = CellTexts(Data(known.file));
    int compared = 0;
    for (std::size_t row = 0; row < gnumeric.size() && row < office.size(); ++row) {
      for (std::size_t column = 0; column < gnumeric[row].size() && column < office[row].size(); ++column) {
        if (!Agrees(gnumeric[row][column], office[row][column])) continue;
        const std::pair<int, int> place{static_cast<int>(row), static_cast<int>(column)};
        const auto found = ours.find(place);
        const std::string mine = found == ours.end() ? "" : found->second;
        if (known.differ.contains(place)) {
          EXPECT_FALSE(Agrees(mine, office[row][column])) << known.file << " " << row << "," << column;
          continue;
        }
        EXPECT_TRUE(Agrees(mine, office[row][column]))
            << known.file << " row " << row << " column " << column << ": ours '" << mine << "', peers '"
            << office[row][column] << "'";
        compared += office[row][column].empty() ? 0 : 1;
      }
    }
    EXPECT_GT(compared, 2) << known.file;
  }
}

}  // namespace
}  // namespace lanvik32
