// Excel workbooks read and turned into text: a BIFF8 workbook written by python3-xlwt against
// xlrd's reading of it (cells, sheet names, shared strings across CONTINUE records, and the
// fixed-column text), and small hand-made BIFF5 workbooks for the cases a writer does not make:
// damaged records, hidden and protected worksheets, hidden columns and cells, BIFF2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/excel_format.h"
#include "lanvik32/sheets/excel_reader.h"
#include "lanvik32/sheets/excel_text.h"
#include "lanvik32/sheets/tests/excel_test_workbooks.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/global_memory.h"
#include "platform/base/locale.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"

namespace lanvik32 {
namespace {

using namespace excel_test;

class ExcelWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    folder_ = hgtest::MakeTempDir("xls");
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, bytes);
    return path;
  }

  // GetXLSFileText as a string; "<null>" for no text.
  static std::string FileText(const std::string& path) {
    platform::HGLOBAL handle = GetXLSFileText(path.c_str());
    if (handle == nullptr) return "<null>";
    std::string text(static_cast<const char*>(platform::GlobalLock(handle)));
    platform::GlobalUnlock(handle);
    platform::GlobalFree(handle);
    return text;
  }

  std::string folder_;
};

bool HavePythonPeers() {
  if (hgtest::RunShell("/usr/bin/python3 -c 'import xlwt, xlrd'") == 0) return true;
  hgtest::PeerMissing("python3-xlwt and python3-xlrd");
  return false;
}

std::string Fixture(const std::string& verb, const std::string& path) {
  return "/usr/bin/python3 " + hgtest::ShellQuote(hgtest::DataPath("xls_fixture.py")) + " " + verb + " " +
         hgtest::ShellQuote(path);
}

std::string Repr(double value) {
  // xlrd prints numbers with Python's repr: the shortest digits that read back the same.
  if (value == std::trunc(value) && std::fabs(value) < 1e16) return std::to_string(static_cast<long long>(value)) + ".0";
  char text[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// The first line where two long texts differ, so that a failure stays readable.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::string lineA, lineE;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreE = static_cast<bool>(std::getline(e, lineE));
    if (!moreA && !moreE) return {};
    if (lineA != lineE || moreA != moreE) return "line " + std::to_string(number) + ": [" + lineA + "] expected [" + lineE + "]";
  }
}

// The workbook's sheets and cells in the form xls_fixture.py prints xlrd's reading.
std::string ReadAsXlrdPrintsIt(const std::string& image) {
  const auto globals = ReadWorkbookGlobals(image, kBiff5Workbook);
  if (!globals) return "<damaged globals>";
  std::ostringstream read;
  for (int index = 0;; ++index) {
    std::uint32_t count = 0;
    const auto location = LocateWorksheet(image, index, count);
    if (!location) break;
    read << "sheet\t" << index << "\t" << location->name << "\t" << location->visibility << "\n";
    const auto sheet = ReadWorksheet(image, *globals, location->bofPosition);
    if (!sheet) return read.str() + "<damaged sheet>";
    for (const ExcelCell& cell : sheet->cells) {
      if (cell.kind == ExcelCellKind::kBlank) continue;
      const bool number = cell.kind == ExcelCellKind::kNumber;
      read << "cell\t" << cell.row << "\t" << cell.column << "\t" << (number ? 2 : 1) << "\t"
           << (number ? Repr(cell.value) : cell.text) << "\n";
    }
  }
  return read.str();
}

TEST_F(ExcelWorkbook, CellsNamesAndSharedStringsReadAsXlrdReadsThem) {
  if (!HavePythonPeers()) GTEST_SKIP() << "python3-xlwt or python3-xlrd missing";
  const std::string path = folder_ + "/written.xls";
  ASSERT_EQ(hgtest::RunShell(Fixture("write", path)), 0);
  std::string image;
  ASSERT_EQ(LoadWorkbookStream(path, image), kBiff5Workbook);
  const auto globals = ReadWorkbookGlobals(image, kBiff5Workbook);
  ASSERT_TRUE(globals);
  EXPECT_TRUE(globals->biff8);
  EXPECT_GT(globals->sharedStrings.size(), 1500u);
  std::uint32_t count = 0;
  LocateWorksheet(image, 0, count);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(FirstDifference(ReadAsXlrdPrintsIt(image), hgtest::ShellOutput(Fixture("cells", path))), "");

  // The workbooks other programs wrote, BIFF7 in a "Book" stream among them; xlrd calls the
  // date-formatted numbers dates.
  for (const char* file : {"office97.xls", "gnumeric7.xls", "gnumeric8.xls"}) {
    std::istringstream lines(hgtest::ShellOutput(Fixture("cells", hgtest::DataPath(file))));
    std::string expected;
    for (std::string line; std::getline(lines, line);) {
      // "cell<TAB>row<TAB>col<TAB>type": type 3 (date) is a number here.
      std::size_t type = 0;
      for (int tab = 0; tab < 3 && type != std::string::npos; ++tab) type = line.find('\t', type + 1);
      if (line.starts_with("cell\t") && type != std::string::npos && line.compare(type, 3, "\t3\t") == 0) line[type + 1] = '2';
      expected += line + "\n";
    }
    ASSERT_EQ(LoadWorkbookStream(hgtest::DataPath(file), image), kBiff5Workbook) << file;
    EXPECT_EQ(FirstDifference(ReadAsXlrdPrintsIt(image), expected), "") << file;
  }
}

TEST_F(ExcelWorkbook, FileTextLaysOutTheVisibleWorksheetsInFixedColumns) {
  if (!HavePythonPeers()) GTEST_SKIP() << "python3-xlwt or python3-xlrd missing";
  const std::string path = folder_ + "/written.xls";
  ASSERT_EQ(hgtest::RunShell(Fixture("write", path)), 0);
  const std::string expected = hgtest::ShellOutput(Fixture("text", path));
  ASSERT_NE(expected.find("Zeile 39"), std::string::npos);
  EXPECT_EQ(FirstDifference(FileText(path), expected), "");
  EXPECT_EQ(SettingsBlock()->DocTextLength, expected.size() + 1);

  // The same text through the atomic writer, replacing what the target held.
  const std::string target = folder_ + "/out.txt";
  hgtest::WriteFile(target, "old content that is longer than nothing");
  EXPECT_EQ(WriteXLSTextFile(path.c_str(), target.c_str()), 1);
  EXPECT_EQ(hgtest::ReadFile(target), expected);
  EXPECT_STREQ(SettingsBlock()->OutputFilePath, target.c_str());
  // A target that cannot be written reports failure.
  EXPECT_EQ(WriteXLSTextFile(path.c_str(), (folder_ + "/missing/out.txt").c_str()), 0);
}

// The CSV fields of a line: commas between fields, double quotes around those that need them.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// Workbooks other spreadsheet programs wrote (tools/make_excel_fixtures.sh): each row a format
// in column A and a value formatted with it in column B, against the writer's own CSV of the
// cells as shown. Where a writer's display departs from the format rules, the rule's text is
// expected instead, with the reason.
struct ProgramWorkbook {
  const char* file;
  bool biff8;
  std::map<int, std::pair<std::string, const char*>> ruleTexts;  // row -> (text, why)
};

class ProgramWorkbooks : public ExcelWorkbook, public ::testing::WithParamInterface<ProgramWorkbook> {};

TEST_P(ProgramWorkbooks, FormattedCellsShowAsTheWriterShowsThem) {
  const ProgramWorkbook& workbook = GetParam();
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  std::string image;
  ASSERT_EQ(LoadWorkbookStream(hgtest::DataPath(workbook.file), image), kBiff5Workbook);
  const auto globals = ReadWorkbookGlobals(image, kBiff5Workbook);
  ASSERT_TRUE(globals);
  EXPECT_EQ(globals->biff8, workbook.biff8);
  std::uint32_t count = 0;
  const auto location = LocateWorksheet(image, 0, count);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->name, "Formats");
  EXPECT_EQ(count, 2u);
  const auto sheet = ReadWorksheet(image, *globals, location->bofPosition);
  ASSERT_TRUE(sheet);
  std::map<std::pair<int, int>, std::string> shown;
  for (const ExcelCell& cell : sheet->cells) {
    const auto xf = DecodeXf(*globals, cell.xf);
    ASSERT_TRUE(xf);
    SheetLine line(60, U' ');
    const ExcelCellValue value{cell.kind == ExcelCellKind::kText, cell.text, cell.value};
    const int placed = FormatExcelCell(ExcelFormatContext{&*globals, false, {}}, value, line, 0, 40, kAlignLeft,
                                       xf->formatIndex).placed;
    std::string text;
    for (int i = 0; i < placed; ++i) text += static_cast<char>(line[i]);
    shown[{cell.row, cell.column}] = Trimmed(text);
  }
  std::istringstream csv(hgtest::ReadFile(hgtest::DataPath(std::string(workbook.file) + ".csv")));
  std::string line;
  int row = 0;
  for (; std::getline(csv, line); ++row) {
    const std::vector<std::string> fields = CsvFields(line);
    ASSERT_EQ(fields.size(), 2u) << line;
    EXPECT_EQ(shown[std::make_pair(row, 0)], fields[0]) << "row " << row;
    const auto rule = workbook.ruleTexts.find(row);
    if (rule != workbook.ruleTexts.end()) {
      EXPECT_NE(Trimmed(fields[1]), rule->second.first) << "row " << row << ": the writer now agrees; drop the exception";
      EXPECT_EQ(shown[std::make_pair(row, 1)], rule->second.first) << "row " << row << ": " << rule->second.second;
    } else {
      EXPECT_EQ(shown[std::make_pair(row, 1)], Trimmed(fields[1])) << "row " << row << " format " << fields[0];
    }
  }
  EXPECT_EQ(row, 20);
  platform::ResetUserLocaleProfile();
}

// The stored 2.675 lies a hair below the half it was typed as, and still rounds up as the office
// suite rounds it; "?" pads a missing digit, never a present one.
const std::map<int, std::pair<std::string, const char*>> kSsconvertDepartures = {
    {3, {"2.68", "a value typed as a half rounds away from zero"}},
    {10, {"1 1/4", "a fraction's \"?\" places pad only digits that are absent"}},
};

INSTANTIATE_TEST_SUITE_P(
    Writers, ProgramWorkbooks,
    ::testing::Values(ProgramWorkbook{"office97.xls", true, {}},
                      ProgramWorkbook{"gnumeric7.xls", false, kSsconvertDepartures},
                      ProgramWorkbook{"gnumeric8.xls", true, kSsconvertDepartures}),
    [](const ::testing::TestParamInfo<ProgramWorkbook>& info) {
      const std::string file = info.param.file;
      return file.substr(0, file.find('.'));
    });

TEST(ExcelRk, DecodesIntegersDoublesAndHundredths) {
  const struct {
    std::uint32_t rk;
    double value;
  } cases[] = {{0x00000002, 0}, {0x0000000E, 3}, {0x0000000F, 0.03}, {0x3FF00000, 1.0},
               {0xFFFFFFFE, -1}, {0x3FF00001, 0.01}, {(70 << 2) | 3, 0.7}};
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeRk(c.rk), c.value) << std::hex << c.rk;
  }
}

TEST_F(ExcelWorkbook, ColumnsOffsetsWidthsAndCellKindsInTheText) {
  // Columns A and B of width 10, C at character 21; a hidden column (COLINFO option bit 0), a hidden
  // row (ROW option bit 5) and a cell whose XF hides it leave nothing; booleans and errors as words.
  const std::string body =
      Dimensions(4, 5) + Record(0x007D, Word(3) + Word(3) + Word(12 * 256) + Word(0) + Word(1) + Word(0)) +
      Record(0x0208, Word(2) + Word(0) + Word(5) + Word(255) + std::string(4, '\0') + Word(0x20) + Word(0)) +
      Label(0, 2, "third") + Number(0, 3, 5) + Number(1, 0, 42) + Number(1, 1, 7, 1) +
      Record(0x0205, Word(1) + Word(2) + Word(0) + '\x01' + '\0') + Record(0x0205, Word(1) + Word(4) + Word(0) + "\x2A\x01") +
      Record(0x0205, Word(3) + Word(0) + Word(0) + std::string("\x02\x00", 2)) + Label(2, 0, "hidden row") + Number(3, 1, 0.5, 2);
  const std::string path = Write("kinds.xls", Workbook({{"One", body}}));
  EXPECT_EQ(FileText(path),
            std::string(20, ' ') + "third\r\n" + "        42          TRUE      N/A!\r\n" + "                0.50\r\n");
}

TEST_F(ExcelWorkbook, FormulaResultsShowTheirValueTextBooleanOrError) {
  std::string number(8, '\0');
  const double value = 2.5;
  std::memcpy(number.data(), &value, 8);
  const std::string body = Formula(0, 0, number) + Formula(0, 1, FormulaResult(0, 0)) +
                           Record(0x0207, Word(5) + "hello") + Formula(0, 2, FormulaResult(1, 1)) +
                           Formula(0, 3, FormulaResult(2, 0x07)) + Formula(0, 4, FormulaResult(3, 0)) +
                           Label(0, 5, "end");
  EXPECT_EQ(FileText(Write("formulas.xls", Workbook({{"F", body}}))),
            "       2.5hello     TRUE      DIV/0!              end\r\n");
}

TEST_F(ExcelWorkbook, XfAndFormatRecordsPastTheHundredthAreReached) {
  // 130 FORMAT records (indexes 164 on) and 130 XFs; XF 120 takes the 120th custom format.
  std::string globals;
  for (unsigned i = 0; i < 130; ++i) {
    const std::string format = i == 120 ? "0.000" : "0";
    globals += Record(0x001E, Word(164 + i) + static_cast<char>(format.size()) + format);
  }
  for (unsigned i = 0; i < 130; ++i) globals += Xf(164 + i);
  EXPECT_EQ(FileText(Write("many.xls", Workbook({{"S", Number(0, 0, 1.5, 120) + Number(0, 1, 1.5, 7)}}, globals))),
            "     1.500         2\r\n");
}

TEST_F(ExcelWorkbook, ChartsAreNeitherCountedNorEndTheirWorksheet) {
  // A chart sheet before the worksheet, and a chart substream inside the worksheet.
  const std::string embedded = Bof(0x0020) + Label(0, 0, "inside the chart") + Eof();
  const std::string path = Write("charts.xls", Workbook({{"Chart", Bof(0x0020) + Eof(), 0, 2},
                                                        {"Data", Label(0, 0, "before") + embedded + Label(1, 0, "after")}}));
  std::string image;
  ASSERT_EQ(LoadWorkbookStream(path, image), kBiff5Workbook);
  std::uint32_t count = 0;
  const auto first = LocateWorksheet(image, 0, count);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Data");
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(FileText(path), "before\r\nafter\r\n");
}

TEST_F(ExcelWorkbook, WorksheetsFollowEachOtherAndUnreadableOnesAreLeftOut) {
  const std::string path =
      Write("sheets.xls", Workbook({{"First", Label(0, 0, "one")},
                                   {"Hidden", Label(0, 0, "hidden"), 1},
                                   {"Locked", Record(0x0013, Word(0x1234)) + Label(0, 0, "locked")},
                                   {"Last", Label(0, 0, "two")}}));
  EXPECT_EQ(FileText(path), "one\r\ntwo\r\n");

  ExcelWalkRequest request;
  request.scope = ExcelWalkRequest::kOneSheet;
  std::string image;
  ASSERT_EQ(LoadWorkbookStream(path, image), kBiff5Workbook);
  for (int sheet : {1, 2, 4}) {
    request.sheet = sheet;
    EXPECT_FALSE(WalkExcelText(image, kBiff5Workbook, request).completed) << sheet;
  }
  request.sheet = 3;
  EXPECT_EQ(WalkExcelText(image, kBiff5Workbook, request).text, "two\r\n");
}

TEST_F(ExcelWorkbook, SelectionAndFindWalkOnlyWhatTheyAreAsked) {
  std::string body;
  for (unsigned row = 0; row < 7; ++row) {
    for (unsigned column = 0; column < 4; ++column) body += Label(row, column, "r" + std::to_string(row) + "c" + std::to_string(column));
  }
  const std::string path = Write("grid.xls", Workbook({{"Grid", body}}));
  std::string image;
  ASSERT_EQ(LoadWorkbookStream(path, image), kBiff5Workbook);

  ExcelWalkRequest selection;
  selection.scope = ExcelWalkRequest::kOneSheet;
  selection.selectionKind = 1;
  selection.column = 2;
  selection.row = 3;
  EXPECT_EQ(WalkExcelText(image, kBiff5Workbook, selection).text, std::string(20, ' ') + "r3c2\r\n");

  // A find from row 5, column 3 sees no cell before it; the first it accepts ends the walk.
  std::vector<std::string> offered;
  ExcelWalkRequest find;
  find.scope = ExcelWalkRequest::kOneSheet;
  find.column = 3;
  find.row = 5;
  find.matcher = [&offered](const std::string& text, int, int) {
    offered.push_back(text);
    return text == "r6c1";
  };
  const ExcelWalkResult result = WalkExcelText(image, kBiff5Workbook, find);
  EXPECT_TRUE(result.found);
  EXPECT_EQ(offered, (std::vector<std::string>{"r5c3", "r6c0", "r6c1"}));
}

// A BIFF3 or BIFF4 file: one worksheet whose substream holds its own FORMAT and XF records.
std::string SingleSheetFile(bool biff4, const std::string& cells) {
  std::string formats;
  for (const std::string format : {"General", "0.00", "0%"}) {
    formats += biff4 ? Record(0x041E, Word(0) + static_cast<char>(format.size()) + format)
                     : Record(0x001E, static_cast<char>(format.size()) + format);
  }
  // XFs: font, format, protection (bit 1 hidden), used attributes, alignment, fill, borders.
  const auto xf = [biff4](unsigned format, unsigned protection, unsigned alignment) {
    return Record(biff4 ? 0x0443 : 0x0243, std::string{'\0', static_cast<char>(format), static_cast<char>(protection), '\0'} +
                                               Word(alignment) + std::string(6, '\0'));
  };
  return Record(biff4 ? 0x0409 : 0x0209, Word(0) + Word(0x10) + Word(0)) + formats + xf(0, 0, 0) +
         xf(1, 0, 3) + xf(2, 0, 0) + xf(1, 2, 0) + xf(7, 0, 0) + Dimensions(3, 3) + cells + Eof();
}

TEST_F(ExcelWorkbook, SingleSheetFilesOfBiff3AndBiff4CountTheirFormats) {
  // 1.5 as "0.00" right-aligned, 0.25 as "0%" (general: right), a hidden cell, and a format index
  // without a FORMAT record, which shows nothing but still makes its line.
  const std::string cells = Number(0, 0, 1.5, 1) + Label(0, 1, "left") + Number(1, 0, 0.25, 2) + Number(1, 1, 9, 3) +
                            Number(2, 2, 4, 4);
  for (const bool biff4 : {false, true}) {
    const std::string path = Write(biff4 ? "four.xls" : "three.xls", SingleSheetFile(biff4, cells));
    std::string image;
    EXPECT_EQ(LoadWorkbookStream(path, image), biff4 ? kBiff4Workbook : kBiff3Workbook);
    EXPECT_EQ(FileText(path), "      1.50left\r\n       25%\r\n\r\n") << biff4;
    // The settings block tells the host the formats and the line: three columns of 10 and 10 more.
    EXPECT_EQ(SettingsBlock()->SheetFormatCount, 3u);
    EXPECT_EQ(SettingsBlock()->TextLineLength, 40u);
  }
}

// Damaged images of the office workbook and of a hand-made one with continued shared strings:
// bytes changed and the image cut at many places; every walk must end, whatever it gives.
TEST_F(ExcelWorkbook, DamagedImagesAreWalkedWithoutFault) {
  std::string office;
  ASSERT_EQ(LoadWorkbookStream(hgtest::DataPath("office97.xls"), office), kBiff5Workbook);
  const std::string sst = Record(0x00FC, Dword(2) + Dword(2) + Word(6) + '\0' + "abc") +
                          Record(0x003C, std::string("\x01" "d\0e\0f\0", 7) + Word(2) + '\x0C' + Word(1) + Dword(4) +
                                             "xy" + Dword(0) + Dword(0));
  const std::string made = Workbook({{"S", Record(0x00FD, Word(0) + Word(0) + Word(0) + Dword(1)) + Number(1, 1, 2.5, 2)}},
                                    Xf() + Xf(0, true) + Xf(2) + sst);
  ExcelWalkRequest find;
  find.scope = ExcelWalkRequest::kOneSheet;
  find.matcher = [](const std::string&, int, int) { return false; };
  for (const std::string& sample : {office, made}) {
    for (unsigned seed = 0; seed < 400; ++seed) {
      std::string damaged = sample;
      const std::string noise = hgtest::RandomBytes(12, seed);
      for (std::size_t i = 0; i + 3 < noise.size(); i += 4) {
        const std::size_t at = (static_cast<unsigned char>(noise[i]) | static_cast<unsigned char>(noise[i + 1]) << 8) %
                               damaged.size();
        damaged[at] = noise[i + 2];
      }
      if (seed % 3 == 0) damaged.resize(seed * 7919 % damaged.size());
      WalkExcelText(damaged, kBiff5Workbook, ExcelWalkRequest{});
      WalkExcelText(damaged, kBiff5Workbook, find);
    }
  }
}

class ExcelExports : public SheetTest {};

TEST_F(ExcelExports, FindSelectsMatchingCellsInRowOrderAndSelectionTextTakesTheSelectedCell) {
  std::string body;
  for (unsigned row = 0; row < 7; ++row) {
    for (unsigned column = 0; column < 4; ++column) {
      body += Label(row, column, (row + column) % 3 == 0 ? "match " + std::to_string(row) : "other");
    }
  }
  const std::string path = Put("find.xls", Workbook({{"Grid", body}}));
  const platform::HWND window = SheetWindow(401);
  PreviewState* state = FindPreviewState(window);
  FindText("MATCH");
  // The host's protocol: start at (5, 3), then one column past each hit.
  std::vector<std::pair<int, int>> hits;
  state->SheetFindRow = 5;
  state->SheetFindColumn = 3;
  while (GetXLSPosition(window, path.c_str()) == 1) {
    ASSERT_EQ(state->SelectionKind, 1);
    hits.emplace_back(state->SheetSelRow, state->SheetSelColumn);
    state->SheetFindRow = state->SheetSelRow;
    state->SheetFindColumn = static_cast<std::int16_t>(state->SheetSelColumn + 1);
  }
  EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{6, 0}, {6, 3}}));

  state->SheetSelRow = 1;
  state->SheetSelColumn = 2;
  EXPECT_EQ(TakeText(GetXLSSelectionText(window, path.c_str())), std::string(20, ' ') + "match 1\r\n");
  EXPECT_EQ(Lines(TakeText(FindXLSText(window, path.c_str()))).size(), 7u);
  state->SheetIndex = 1;  // no such worksheet
  EXPECT_EQ(TakeText(FindXLSText(window, path.c_str())), "<none>");
}

TEST_F(ExcelExports, TextFileMayGoToATemporaryFile) {
  const std::string path = Put("temp.xls", Workbook({{"One", Label(0, 0, "kept")}}));
  ASSERT_EQ(WriteXLSTextFile(path.c_str(), ""), 1);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(block_->OutputFilePath, written));  // a Windows-form path
  EXPECT_EQ(written, "kept\r\n");
  platform::DeleteFile(block_->OutputFilePath);
  block_->PrintJobActive = 1;  // no text files while a print runs
  EXPECT_EQ(WriteXLSTextFile(path.c_str(), (folder_ + "/during.txt").c_str()), 0);
  block_->PrintJobActive = 0;
}

TEST_F(ExcelWorkbook, DamagedAndRefusedWorkbooksGiveNoText) {
  const std::string good = Workbook({{"One", Label(0, 0, "fine")}});
  // The label's length points past its record; a record's length past the image; a MULRK whose
  // length is no whole number of entries; an encrypted workbook; BIFF2; an empty file.
  std::string longLabel = Workbook({{"One", Record(0x0204, Word(0) + Word(0) + Word(0) + Word(200) + "abc")}});
  std::string cut = good.substr(0, good.size() - 6);
  std::string mulrk = Workbook({{"One", Record(0x00BD, Word(0) + Word(0) + Word(0) + Dword(2))}});
  std::string encrypted = Workbook({{"One", Label(0, 0, "secret")}}, Xf() + Record(0x002F, Word(1) + Dword(0)));
  std::string biff2 = Record(0x0009, Word(2) + Word(0x10)) + Label(0, 0, "old") + Eof();
  const std::pair<const char*, std::string> cases[] = {{"label", longLabel}, {"cut", cut},      {"mulrk", mulrk},
                                                       {"encrypted", encrypted}, {"biff2", biff2}, {"empty", ""}};
  EXPECT_EQ(FileText(Write("good.xls", good)), "fine\r\n");
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(FileText(Write(std::string(name) + ".xls", bytes)), "<null>") << name;
  }
  EXPECT_EQ(SettingsBlock()->SheetFileKind, 0);
}

TEST_F(ExcelWorkbook, SharedStringsSplitAcrossContinueRecordsAndPhoneticBlocks) {
  // "abcdef" whose characters go on in a CONTINUE record as 16-bit ones (its fresh option byte);
  // "xy" with a rich-text run and a phonetic block stepped over; "end" after them. An index
  // equal to the count shows nothing.
  const std::string sst = Record(0x00FC, Dword(3) + Dword(3) + Word(6) + '\0' + "abc");
  const std::string more = Record(0x003C, std::string("\x01" "d\0e\0f\0", 7) + Word(2) + '\x0C' + Word(1) + Dword(4) +
                                              "xy" + Word(1) + Word(5) + Dword(0) + Word(3) + '\0' + "end");
  std::string body;
  for (unsigned index = 0; index < 4; ++index) body += Record(0x00FD, Word(0) + Word(index) + Word(0) + Dword(index));
  const std::string path = Write("sst.xls", Workbook({{"S", body}}, Xf() + sst + more));
  EXPECT_EQ(FileText(path), "abcdef    xy        end\r\n");
  // The rich string keeps its run for the painter: font 5 from its second character.
  std::string image;
  ASSERT_EQ(LoadWorkbookStream(path, image), kBiff5Workbook);
  const auto globals = ReadWorkbookGlobals(image, kBiff5Workbook);
  ASSERT_TRUE(globals);
  ASSERT_EQ(globals->sharedStringRuns.size(), 3u);
  ASSERT_EQ(globals->sharedStringRuns[1].size(), 1u);
  EXPECT_EQ(globals->sharedStringRuns[1][0].firstCharacter, 1);
  EXPECT_EQ(globals->sharedStringRuns[1][0].fontIndex, 5);
  EXPECT_TRUE(globals->sharedStringRuns[0].empty());
  // A count of strings the table does not hold is damage, not an empty cell.
  const std::string shortSst = Record(0x00FC, Dword(9) + Dword(9) + Word(3) + '\0' + "abc");
  EXPECT_EQ(FileText(Write("short.xls", Workbook({{"S", body}}, Xf() + shortSst))), "<null>");
}

}  // namespace
}  // namespace lanvik32
