// The 1-2-3 family as the library's tables reach it by type code: the clipboard's text, text
// conversion and the search text of FindTextinFile.
#include <string>

#include "lanvik32/documents/document_conversion.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/sheets/lotus_exports.h"
#include "lanvik32/sheets/lotus_services.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/files.h"
#include "platform/kernel/clipboard.h"

namespace lanvik32 {
namespace {

// Takes 1-2-3 and Works files through the shared clipboard, conversion and search calls, where a
// numeric type code decides which family reads the file. SetUp registers the family on top of the
// base fixture, and the lookups depend on that registration. Whole-file calls go by
// CurrentTypeCode in the library block, while the preview calls take the sheet, selection and hit
// from the window's PreviewState. Results are compared with Get123FileText or with literal text,
// and the clipboard is read back to see what a copy put there.
class LotusServices : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    RegisterLotusSheetServices();
  }
  // Gives marker strings instead of failing, so a clipboard that did not open and one without text
  // can be told apart in a comparison. The text is copied into a std::string before the unlock,
  // since the locked pointer must not be used afterwards. The handle belongs to the clipboard and
  // is not freed here.
  static std::string ClipboardText() {
    if (!platform::OpenClipboard(0)) return "<closed>";
    const auto handle = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT));
    std::string text = handle == nullptr ? "<none>" : static_cast<const char*>(platform::GlobalLock(handle));
    if (handle != nullptr) platform::GlobalUnlock(handle);
    platform::CloseClipboard();
    return text;
  }
};

TEST_F(LotusServices, ClipboardAndConversionByTypeCode) {
  for (const std::uint16_t code : {400, 403}) EXPECT_NE(FindSheetServices(code), nullptr) << code;
  EXPECT_EQ(FindSheetServices(404), nullptr);

  block_->CurrentTypeCode = 403;
  const std::string works = Data("works.wks");
  ASSERT_EQ(MyClipFile(works.c_str()), 1);
  EXPECT_EQ(ClipboardText(), TakeText(Get123FileText(works.c_str())));

  block_->CurrentTypeCode = 404;  // a sheet code without a family puts nothing
  EXPECT_EQ(MyClipFile(works.c_str()), 0);

  block_->CurrentTypeCode = 400;
  int replaceMode = 0;
  // The target goes in as Values without an extension and is read back as values.txt, so the file
  // name the conversion builds is checked too.
  const std::string target = folder_ + "/Values";
  ASSERT_EQ(MyConvertTextFile(Data("values.wk1").c_str(), target.c_str(), &replaceMode), 1);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(folder_ + "/values.txt", written));
  EXPECT_EQ(written, TakeText(Get123FileText(Data("values.wk1").c_str())));
}

TEST_F(LotusServices, CopyInASheetPreviewPutsTheSelectedCellsText) {
  const platform::HWND window = SheetWindow(400);
  PreviewState* state = FindPreviewState(window);
  const std::string path = Data("books.wk3");
  // std::string::copy writes no terminator, so the path ends where the bytes already in
  // PreviewPath are zero.
  path.copy(state->PreviewPath, sizeof state->PreviewPath - 1);
  state->SheetIndex = 2;
  state->SelectionKind = 1;
  state->SheetSelColumn = 1;
  state->SheetSelRow = 1;
  ASSERT_EQ(MyPreviewClip(window), 1);
  // Row 1, column 1 comes out in its place on the sheet: a blank line for row 0, then nine blanks
  // for column 0 before the text. Other cells' text is left out.
  EXPECT_EQ(ClipboardText(), "                  \r\n         third    \r\n");
  // An empty cell and a sheet code without a family put nothing; the clipboard keeps its text.
  state->SheetSelRow = 0;
  EXPECT_EQ(MyPreviewClip(window), 0);
  state->SheetSelRow = 1;
  state->TypeCode = 404;
  EXPECT_EQ(MyPreviewClip(window), 0);
  EXPECT_EQ(ClipboardText(), "                  \r\n         third    \r\n");
}

TEST_F(LotusServices, FindInASheetPreviewSearchesTheCurrentSheetsText) {
  const platform::HWND window = SheetWindow(400);
  PreviewState* state = FindPreviewState(window);
  const std::string path = Data("books.wk3");
  state->SheetIndex = 2;
  FindText("third");
  FindTextinFile(window, path.c_str());
  EXPECT_EQ(state->FindHit, 1u);
  EXPECT_EQ(state->AuxHandle, nullptr) << "the search text is freed after the search";
  // Clears the first search's hit, so the zero expected below speaks for the second search alone.
  state->FindHit = 0;
  FindText("right");  // on sheet 0 only
  FindTextinFile(window, path.c_str());
  EXPECT_EQ(state->FindHit, 0u);
}

}  // namespace
}  // namespace lanvik32
