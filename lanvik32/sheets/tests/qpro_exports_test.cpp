// The Quattro Pro text functions as callers meet them: the whole notebook, the selected cell,
// the search text of the window's page, text files, and Find Next over the window's page.
#include <filesystem>
#include <string>

#include "platform/base/files.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

#include "lanvik32/documents/document_conversion.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/sheets/qpro_exports.h"
#include "lanvik32/sheets/qpro_services.h"
#include "lanvik32/sheets/tests/qpro_test_notebook.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"

namespace lanvik32 {
namespace {

// Calls the Quattro Pro functions on fixture notebooks and on one built in the test, and compares
// the text down to its column padding. The text calls differ in reach: the whole notebook, the
// page named by the window's SheetIndex, or a selected cell. Find Next reads its start from the
// window's PreviewState and writes the hit back there, so the caller moves the start between
// calls. The last test reaches the same text through type code 402, which needs the services
// registered first.
class QpExports : public SheetTest {};

// Pages follow one another without a separating line: three lines of the first, two of the second
// and two of the third. Lines are padded to their own page's width, here 20, 30 and 20 characters.
constexpr const char* kPagesText =
    "first page          \r\n"
    "           10.500000\r\n"
    "         7          \r\n"
    "a label wider than its column \r\n"
    "                      2.250000\r\n"
    "                    \r\n"
    "          third page\r\n";

TEST_F(QpExports, TextOfTheNotebookThePageAndTheSelectedCell) {
  const std::string pages = Data("pages.wb1");
  const std::string all = TakeText(GetQPFileText(pages.c_str()));
  EXPECT_EQ(all, kPagesText);
  // The stored length counts the terminator. Five lines of 22 bytes and two of 32, line ends
  // included, make 174, so 175 is expected.
  EXPECT_EQ(block_->DocTextLength, all.size() + 1);

  const platform::HWND window = SheetWindow(402);
  PreviewState* state = FindPreviewState(window);
  state->SheetIndex = 1;
  EXPECT_EQ(TakeText(FindQPText(window, pages.c_str())), "a label wider than its column \r\n"
                                                         "                      2.250000\r\n");
  // With no cell selected yet, the selection text is the whole page.
  EXPECT_EQ(TakeText(GetQPSelectionText(window, pages.c_str())), TakeText(FindQPText(window, pages.c_str())));
  state->SelectionKind = 1;
  // The selected cell keeps its place: row 0 becomes a blank line of full width, without its
  // label, and the number still ends at column 30.
  state->SheetSelColumn = 2;
  state->SheetSelRow = 1;
  EXPECT_EQ(TakeText(GetQPSelectionText(window, pages.c_str())), "                              \r\n"
                                                                 "                      2.250000\r\n");
  // A protected notebook, a file of another kind and a missing file are all refused alike, with no
  // text.
  for (const std::string& refused : {Data("protected.wb1"), Put("x.wb1", "not a notebook"), folder_ + "/missing.wb1"}) {
    EXPECT_EQ(TakeText(GetQPFileText(refused.c_str())), "<none>") << refused;
    EXPECT_EQ(TakeText(FindQPText(window, refused.c_str())), "<none>") << refused;
  }
}

// The label in the first column numbers the format under test, and its value normally ends at
// character 24, where the second column ends. In r17 and r18 the value starts at character 10
// instead. The 20 characters of r18 do not fit the 14 of their column and run on into the third.
TEST_F(QpExports, EveryFormatOfTheFixtureInItsColumn) {
  // Columns of 10, 14 and 10 characters (the fourth hidden); labels left, numbers right unless
  // their attribute says otherwise; the cell hidden by its format and the hidden row blank.
  EXPECT_EQ(Lines(TakeText(GetQPFileText(Data("formats.wb1").c_str()))), (std::vector<std::string>{
      "r1              3.500000          ",
      "r2                    42          ",
      "r3                  3.14          ",
      "r4              1.23e+04          ",
      "r5           ($1,234.50)          ",
      "r6                12.50%          ",
      "r7            (1,234.50)          ",
      "r8          1-January-00          ",
      "r9             1-January          ",
      "r10           January-00          ",
      "r11             01/01/00          ",
      "r12                01/01          ",
      "r13            6:00:00PM          ",
      "r14               6:00PM          ",
      "r15             18:00:00          ",
      "r16                18:00          ",
      "r17       1,234.50                ",
      "r18       01 Jan 2000 06:00 PM    ",
      "r19                    7          ",
      "r20                               ",
      "left               right  centre  ",
      "                                  ",
  }));
}

TEST_F(QpExports, TextFileGoesToTheTargetOrATemporaryFile) {
  const std::string pages = Data("pages.wb1");
  const std::string target = folder_ + "/pages.txt";
  ASSERT_EQ(WriteQPTextFile(pages.c_str(), target.c_str()), 1);
  EXPECT_EQ(hgtest::ReadFile(target), kPagesText);
  EXPECT_STREQ(block_->OutputFilePath, target.c_str());

  // An empty target asks for a temporary file, and OutputFilePath then tells where the text went.
  ASSERT_EQ(WriteQPTextFile(pages.c_str(), ""), 1);
  const std::string temporary = block_->OutputFilePath;
  EXPECT_NE(temporary, target);
  // Looks only at the file name, after the last separator of either kind, so a folder name
  // containing tmp cannot satisfy the check.
  EXPECT_EQ(temporary.compare(temporary.find_last_of("/\\") + 1, 3, "tmp"), 0) << temporary;
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(temporary, written));
  EXPECT_EQ(written, kPagesText);

  // A protected notebook writes nothing over an existing file, and leaves no temporary file.
  hgtest::WriteFile(target, "kept");
  EXPECT_EQ(WriteQPTextFile(Data("protected.wb1").c_str(), target.c_str()), 0);
  EXPECT_EQ(hgtest::ReadFile(target), "kept");
  // Compares counts instead of expecting zero, because the folder may already hold other .tmp
  // files, such as the one written above. The path is mapped first, since std::filesystem needs
  // the host's form of it.
  const auto temporaryFiles = [] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(platform::ToPosixPath(platform::GetTempPath())))
      count += entry.path().extension() == ".tmp" ? 1 : 0;
    return count;
  };
  const int before = temporaryFiles();
  EXPECT_EQ(WriteQPTextFile(Data("protected.wb1").c_str(), ""), 0);
  EXPECT_EQ(temporaryFiles(), before);
}

TEST_F(QpExports, FindNextSelectsMatchingCellsInRowOrder) {
  // The builders take the column before the row. The cell in row 2 is stored ahead of the one in
  // row 1, so finding row 1 first shows that hits follow the sheet's rows and not the order of the
  // records.
  const std::string path = Put("find.wb1", qptest::Bof() +
                                               qptest::Page(0, qptest::Label(1, 0, "pear") + qptest::Label(0, 2, "apple tart") +
                                                                   qptest::Label(0, 1, "apple") + qptest::Number(2, 2, 12.5)) +
                                               qptest::Page(1, qptest::Label(0, 0, "apple")) + qptest::Eof());
  const platform::HWND window = SheetWindow(402);
  PreviewState* state = FindPreviewState(window);
  FindText("apple");
  const auto next = [&] { return GetQPPosition(window, path.c_str()); };
  state->SheetFindRow = 0;
  state->SheetFindColumn = 0;
  ASSERT_EQ(next(), 1);
  EXPECT_EQ(state->SelectionKind, 1);
  EXPECT_EQ(state->SheetSelRow, 1);
  EXPECT_EQ(state->SheetSelColumn, 0);
  state->SheetFindRow = state->SheetSelRow;
  // The next search starts one column past the hit so that it does not meet the same cell again.
  // That column limits only the starting row: from row 1, column 1, the search still finds column
  // 0 of row 2.
  state->SheetFindColumn = static_cast<std::int16_t>(state->SheetSelColumn + 1);
  ASSERT_EQ(next(), 1);
  EXPECT_EQ(state->SheetSelRow, 2);
  EXPECT_EQ(state->SheetSelColumn, 0);
  state->SheetFindRow = state->SheetSelRow;
  // From row 2, column 1, only the number 12.5 is left on this page, so the search must report
  // none.
  state->SheetFindColumn = 1;
  EXPECT_EQ(next(), 0);  // the second page's apple is not on this page
  FindText("12.5");
  state->SheetFindRow = 0;
  state->SheetFindColumn = 0;
  ASSERT_EQ(next(), 1);  // numbers are searched as they are shown
  EXPECT_EQ(state->SheetSelColumn, 2);
}

TEST_F(QpExports, TypeCode402ReachesTheNotebookInConversionAndFind) {
  // Without this registration, code 402 would have no family to lead to. Conversion then goes by
  // CurrentTypeCode, while the search works on a window opened with the same code.
  RegisterQpSheetServices();
  block_->CurrentTypeCode = 402;
  const std::string pages = Data("pages.wb1");
  int replaceMode = 0;
  ASSERT_EQ(MyConvertTextFile(pages.c_str(), (folder_ + "/Pages").c_str(), &replaceMode), 1);
  EXPECT_EQ(hgtest::ReadFile(folder_ + "/pages.txt"), kPagesText);

  const platform::HWND window = SheetWindow(402);
  PreviewState* state = FindPreviewState(window);
  // Index 2 is the third page, so its text is found, while text that is only on the first page
  // must leave FindHit at zero.
  state->SheetIndex = 2;
  FindText("third page");
  FindTextinFile(window, pages.c_str());
  EXPECT_EQ(state->FindHit, 1);
  FindText("first page");  // on another page than the window's
  state->FindHit = 0;       // the host clears the hit before each search
  FindTextinFile(window, pages.c_str());
  EXPECT_EQ(state->FindHit, 0);
}

}  // namespace
}  // namespace lanvik32
