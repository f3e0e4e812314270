// RTF reading, and the text views on the headless rich text child: what each open shows, what
// a failed open leaves, and the text written back out, copied and converted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/document_conversion.h"
#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/rtf_reader.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace lanvik32 {
namespace {

TEST(RtfReader, TextFormatsAndSkippedGroups) {
  const RtfDocument document = ReadRtf(hgtest::ReadFile(hgtest::DataPath("report.rtf")));
  ASSERT_TRUE(document.valid);
  // PlainTextOf gives UTF-8 with "\n" at each line end, so the accented e is expected as C3 A9 and
  // the snowman as E2 98 83, whatever escapes the file writes them with.
  EXPECT_EQ(PlainTextOf(document.runs),
            "Quarterly Report\n"
            "The first line of the caf\xC3\xA9 text.\n"
            "A red word and underlined text\n"
            "7 pages\n"
            "Snow \xE2\x98\x83man and tab\tend\n"
            "Last line with {braces} and \\ slash\n");
  // Finds the first run holding the text. The pointer goes into document.runs, so it is good only
  // while the document lives, and a word split over two runs is not found. The null result is why
  // each lookup is asserted before it is used.
  const auto runWith = [&](const std::string& text) -> const platform::RichTextRun* {
    for (const platform::RichTextRun& run : document.runs) {
      if (run.text.find(text) != std::string::npos) return &run;
    }
    return nullptr;
  };
  const platform::RichTextRun* heading = runWith("Quarterly");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->effects, platform::CFE_BOLD);
  // Half points: 48 is a 24 point heading.
  EXPECT_EQ(heading->halfPoints, 48);
  EXPECT_EQ(heading->face, "Arial");
  ASSERT_NE(runWith("first"), nullptr);
  EXPECT_EQ(runWith("first")->effects, platform::CFE_ITALIC);
  ASSERT_NE(runWith("red"), nullptr);
  // Colours are held with red in the low byte, so 0x0000FF is red and not blue.
  EXPECT_EQ(runWith("red")->colour, 0x0000FF);
  ASSERT_NE(runWith("underlined"), nullptr);
  EXPECT_EQ(runWith("underlined")->effects, platform::CFE_UNDERLINE);

  // The valid flag matters to StreamRtfFileIntoEdit, which shows a file without an RTF header as
  // plain text instead.
  EXPECT_FALSE(ReadRtf("plain text").valid);
  // Unbalanced and deeply nested groups end without harm.
  EXPECT_EQ(PlainTextOf(ReadRtf("{\\rtf1 a}}}b{{{").runs), "ab");
  // The text sits 5000 groups down and must still come out, so the reader may neither give up at a
  // depth nor run out of stack.
  EXPECT_EQ(PlainTextOf(ReadRtf("{\\rtf1 " + std::string(5000, '{') + "deep" + std::string(5000, '}') + "}").runs),
            "deep");
}

TEST(RtfReader, ParagraphFormatsAndPageBreaks) {
  // Each paragraph keeps the layout in force where its text is; \pard resets it, a group's end
  // restores the one before, and a page break marks the text after it.
  const RtfDocument document = ReadRtf(
      "{\\rtf1 \\qc\\sb120\\sa240 Centred\\par"
      "\\pard\\qj\\li720\\ri360\\fi-360 Hanging\\par"
      "{\\qr Right\\par}"
      "After group\\par"
      "\\pard Plain\\page Next page\\par"
      "{\\*\\skipped \\page} Same page}");
  ASSERT_TRUE(document.valid);
  // Returns a copy of the format. A lambda with a result cannot use the ASSERT macros, so a
  // missing run is recorded with ADD_FAILURE and a default format goes back to let the other cases
  // run.
  const auto formatOf = [&](const std::string& text) {
    for (const platform::RichTextRun& run : document.runs) {
      if (run.text.find(text) != std::string::npos) return run.paragraph;
    }
    ADD_FAILURE() << text;
    return platform::ParagraphFormat{};
  };
  using platform::ParagraphFormat;
  // Expected twice: "After group" must have these values again, because \qr was set inside braces
  // and ends with them. The centring and the 120 and 240 spacing are absent since \pard cleared
  // them.
  const ParagraphFormat hanging{
      .alignment = platform::PFA_JUSTIFY, .startIndent = 720, .rightIndent = 360, .firstLineOffset = -360};
  // "Right" keeps the hanging indents, as a group starts from the format around it and changes
  // only the alignment. "Plain" stands before \page and so is unmarked, and the \page inside the
  // skipped group must not mark "Same page".
  const struct {
    const char* text;
    ParagraphFormat format;
  } kCases[] = {
      {"Centred", {.alignment = platform::PFA_CENTER, .spaceBefore = 120, .spaceAfter = 240}},
      {"Hanging", hanging},
      {"Right", {.alignment = platform::PFA_RIGHT, .startIndent = 720, .rightIndent = 360, .firstLineOffset = -360}},
      {"After group", hanging},
      {"Plain", {}},
      {"Next page", {.pageBreakBefore = true}},
      {"Same page", {}},
  };
  for (const auto& item : kCases) EXPECT_TRUE(formatOf(item.text) == item.format) << item.text;
}

// Gives each test its own parent window with a PreviewState attached, and a new folder. The open
// functions store the child in ContentWindow over whatever was there, so a test that opens several
// files destroys the child and zeroes the field between them.
class TextViews : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    state_ = AttachPreviewState(window_);
    ASSERT_NE(state_, nullptr);
    folder_ = hgtest::MakeTempDir();
  }
  void TearDown() override {
    // The child goes first, while the state still holds its handle; the state is then freed before
    // the window it is attached to.
    if (state_->ContentWindow != 0) platform::DestroyMessageTarget(state_->ContentWindow);
    FreePreviewState(window_);
    platform::DestroyMessageTarget(window_);
  }
  std::string Shown() const { return platform::GetWindowText(state_->ContentWindow); }

  platform::HWND window_ = 0;
  PreviewState* state_ = nullptr;
  std::string folder_;
};

TEST_F(TextViews, OpenTextShowsTheFileAndFailuresLeaveNoChild) {
  const std::string path = folder_ + "/a.txt";
  hgtest::WriteFile(path, "first\r\nsecond caf\xE9\r\n");  // Windows-1252 bytes convert
  ASSERT_EQ(OpenText(window_, path.c_str()), 1);
  EXPECT_EQ(state_->DisplayKind, kDisplayRichEdit);
  // The byte E9 followed by a line end is not valid UTF-8, so the whole file is read as
  // Windows-1252 and the letter comes back as C3 A9.
  EXPECT_EQ(Shown(), "first\nsecond caf\xC3\xA9\n");
  // Two line ends make three lines: the empty one after the last break counts.
  EXPECT_EQ(platform::SendMessage(state_->ContentWindow, platform::EM_GETLINECOUNT, 0, 0), 3);
  platform::DestroyMessageTarget(state_->ContentWindow);
  // Zeroed so that TearDown does not destroy the window again.
  state_->ContentWindow = 0;

  const std::string empty = folder_ + "/empty.txt";
  hgtest::WriteFile(empty, "");
  // An empty file, an empty path and a missing file. OpenText creates the child before it reads,
  // so each case reaches the clean-up and must undo both the handle and the display kind.
  for (const std::string& failing : {empty, std::string(), folder_ + "/missing.txt"}) {
    EXPECT_EQ(OpenText(window_, failing.c_str()), 0) << failing;
    EXPECT_EQ(state_->ContentWindow, 0u);
    EXPECT_EQ(state_->DisplayKind, kDisplayPainted);
  }
}

// Text files with a byte-order mark, as editors save them under "Unicode": the mark names the
// encoding, so "G\0r\0" never shows as Windows-1252 characters.
TEST_F(TextViews, OpenTextDecodesByTheByteOrderMark) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes, which would otherwise end the string. In the first row
  // "=\xD8\x00\xDE" is the pair D83D DE00, U+1F600, shown as F0 9F 98 80. In the last row the
  // units are "a", D800 and "b": the lone D800 becomes EF BF BD and the final "c", half a unit, is
  // dropped. That literal is split because "a" and "b" would be read as hex digits of the escape
  // before them.
  const struct {
    std::string bytes;
    std::string shown;
  } kCases[] = {
      {"\xFF\xFEG\0r\0\xFC\0\xDF\0\r\0\n\0=\xD8\x00\xDE"s, "Gr\xC3\xBC\xC3\x9F\n\xF0\x9F\x98\x80"},
      {"\xFE\xFF\0G\0r\0\xFC\0\xDF\0\r\0\n\xD8=\xDE\x00"s, "Gr\xC3\xBC\xC3\x9F\n\xF0\x9F\x98\x80"},
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F\r\n", "Gr\xC3\xBC\xC3\x9F\n"},
      // A lone surrogate and an odd last byte are no text of their own.
      {"\xFF\xFE" "a\0\x00\xD8" "b\0c"s, "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& item : kCases) {
    const std::string path = folder_ + "/unicode.txt";
    hgtest::WriteFile(path, item.bytes);
    ASSERT_EQ(OpenText(window_, path.c_str()), 1);
    EXPECT_EQ(Shown(), item.shown);
    platform::DestroyMessageTarget(state_->ContentWindow);
    state_->ContentWindow = 0;
  }
}

TEST_F(TextViews, OpenRtfAndOpenDocThenWriteTheTextOut) {
  ASSERT_EQ(OpenRTF(window_, hgtest::DataPath("report.rtf").c_str()), 1);
  // 16 letters and the line end. The file written below needs 18, since each "\n" goes out as
  // "\r\n".
  EXPECT_EQ(Shown().substr(0, 17), "Quarterly Report\n");
  const std::string out = folder_ + "/out.txt";
  ASSERT_EQ(StreamEditToTextFile(out.c_str(), state_->ContentWindow), 1);
  EXPECT_EQ(hgtest::ReadFile(out).substr(0, 18), "Quarterly Report\r\n");
  platform::DestroyMessageTarget(state_->ContentWindow);
  state_->ContentWindow = 0;

  const std::string doc = hgtest::DataPath("word97_fast.doc");
  // GetDOC has to come first: OpenDOC takes no path and shows the text left in the window's state.
  ASSERT_NE(GetDOC(window_, doc.c_str()), nullptr);
  ASSERT_EQ(OpenDOC(window_), 1);
  EXPECT_EQ(Shown(), "Hello from Word 97\n fields go\nCaf\xC3\xA9 snow\n");
  // OpenDOC moves the block to InputBuffer, frees it there and clears both fields, so no stale
  // handle remains.
  EXPECT_EQ(state_->TextBuffer, nullptr);
  EXPECT_EQ(state_->InputBuffer, nullptr);
  platform::DestroyMessageTarget(state_->ContentWindow);
  state_->ContentWindow = 0;

  // An empty document text: no child, and the block is freed all the same.
  state_->TextBuffer = platform::GlobalAlloc(platform::GHND, 16);
  // The block exists but its length is zero, so the refusal comes from the length test. OpenDOC
  // frees the block, and the test must not.
  state_->TextLength = 0;
  EXPECT_EQ(OpenDOC(window_), 0);
  EXPECT_EQ(state_->ContentWindow, 0u);
  EXPECT_EQ(state_->TextBuffer, nullptr);
}

}  // namespace
}  // namespace lanvik32

namespace lanvik32 {
namespace {

// Copies the text while the block is locked. The clipboard owns the block, so it is unlocked but
// not freed; without CF_TEXT the result is empty.
std::string ClipboardText() {
  platform::OpenClipboard(0);
  const auto block = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT));
  std::string text = block != nullptr ? static_cast<const char*>(platform::GlobalLock(block)) : "";
  if (block != nullptr) platform::GlobalUnlock(block);
  platform::CloseClipboard();
  return text;
}

// Counts only the ".tmp" files directly in the temporary folder. A count taken before and after
// shows whether a call left one behind.
int TemporaryFiles() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform::ToPosixPath(platform::GetTempPath())))
    count += entry.path().extension() == ".tmp" ? 1 : 0;
  return count;
}

TEST(DocumentOutput, ClipboardAndConversionTakeTheText) {
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  ASSERT_NE(block, nullptr);
  const int before = TemporaryFiles();
  // Set before each call, because MyClipFile receives just a path and the kind of file comes from
  // the settings block.
  block->CurrentTypeCode = 306;
  ASSERT_EQ(MyClipFile(hgtest::DataPath("report.rtf").c_str()), 1);
  EXPECT_EQ(ClipboardText().substr(0, 18), "Quarterly Report\r\n");
  block->CurrentTypeCode = 303;
  ASSERT_EQ(MyClipFile(hgtest::DataPath("wp6.wpd").c_str()), 1);
  EXPECT_EQ(ClipboardText().substr(0, 10), "WPsix line");
  EXPECT_EQ(TemporaryFiles(), before);

  // Conversion: ".txt" appended, the name lower-cased, the folder kept; asked before replacing.
  const std::string folder = hgtest::MakeTempDir("Converted");
  int mode = 2;  // replace all
  block->CurrentTypeCode = 306;
  ASSERT_EQ(MyConvertTextFile(hgtest::DataPath("report.rtf").c_str(), (folder + "/Report").c_str(), &mode), 1);
  EXPECT_EQ(hgtest::ReadFile(folder + "/report.txt").substr(0, 18), "Quarterly Report\r\n");
  block->CurrentTypeCode = 302;
  // The name already ends in the extension in capitals: it is lower-cased to "w.txt", not extended
  // to "w.txt.txt".
  ASSERT_EQ(MyConvertTextFile(hgtest::DataPath("word2.doc").c_str(), (folder + "/w.TXT").c_str(), &mode), 1);
  // Compared whole, so line ends and the last line count as well as the opening words.
  EXPECT_EQ(hgtest::ReadFile(folder + "/w.txt"), hgtest::ReadFile(hgtest::DataPath("word2.doc.txt")));
  block->CurrentTypeCode = 401;  // a sheet: its own writer, not a document's text
  EXPECT_EQ(MyConvertTextFile(hgtest::DataPath("word2.doc").c_str(), (folder + "/s").c_str(), &mode), 0);
  DetachLibrary();
}

}  // namespace
}  // namespace lanvik32
