// The Excel family as the library's tables reach it by type code 401: the clipboard's text,
// text conversion and the search text of FindTextinFile.
#include <string>

#include "lanvik32/documents/document_conversion.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/excel_services.h"
#include "lanvik32/sheets/tests/excel_test_workbooks.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/files.h"
#include "platform/kernel/clipboard.h"

namespace lanvik32 {
namespace {

using namespace excel_test;

// Fixture that registers the Excel services and stores a two-worksheet workbook, so that each test
// reaches the Excel code through the general entry points instead of calling it directly.
class ExcelServices : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    RegisterExcelSheetServices();
    path_ = Put("Book.xls", Workbook({{"First", Label(0, 0, "alpha") + Number(0, 1, 3)}, {"Second", Label(0, 0, "beta")}}));
  }
  // Returns the clipboard's CF_TEXT, or a marker that shows in a failed comparison whether the
  // clipboard did not open or held no text.
  static std::string ClipboardText() {
    if (!platform::OpenClipboard(0)) return "<closed>";
    const auto handle = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT));
    // The clipboard owns this memory, so the text is copied while it is locked and the handle is
    // never freed here.
    std::string text = handle == nullptr ? "<none>" : static_cast<const char*>(platform::GlobalLock(handle));
    if (handle != nullptr) platform::GlobalUnlock(handle);
    platform::CloseClipboard();
    return text;
  }
  std::string path_;
};

TEST_F(ExcelServices, ClipboardAndConversionByTypeCode) {
  ASSERT_NE(FindSheetServices(401), nullptr);
  // MyClipFile receives only a path; the type code is set in the settings block beforehand.
  block_->CurrentTypeCode = 401;
  ASSERT_EQ(MyClipFile(path_.c_str()), 1);
  // Columns are 10 characters wide: "alpha" plus 5 spaces, then 9 spaces and the right-aligned 3.
  // The second worksheet follows without a separator.
  EXPECT_EQ(ClipboardText(), "alpha              3\r\nbeta\r\n");
  int replaceMode = 0;
  ASSERT_EQ(MyConvertTextFile(path_.c_str(), (folder_ + "/Converted").c_str(), &replaceMode), 1);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(folder_ + "/converted.txt", written));
  EXPECT_EQ(written, "alpha              3\r\nbeta\r\n");
}

TEST_F(ExcelServices, FindInAWorkbookPreviewSearchesTheCurrentWorksheet) {
  const platform::HWND window = SheetWindow(401);
  PreviewState* state = FindPreviewState(window);
  // Worksheet indexes start at 0, so 1 is "Second", which holds "beta".
  state->SheetIndex = 1;
  FindText("beta");
  FindTextinFile(window, path_.c_str());
  EXPECT_EQ(state->FindHit, 1u);
  // Cleared so that the first search's hit cannot be mistaken for one from the next.
  state->FindHit = 0;
  FindText("alpha");  // on the first worksheet only
  FindTextinFile(window, path_.c_str());
  EXPECT_EQ(state->FindHit, 0u);
}

}  // namespace
}  // namespace lanvik32
