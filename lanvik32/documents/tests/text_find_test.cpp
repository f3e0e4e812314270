// The library's find operations as the main program and other callers use them: a settings
// block with the find page's fields, preview windows with their records, a headless rich text
// child, and files on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"
#include "platform/kernel/headless_rich_edit.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace lanvik32 {
namespace {

// Each test gets its own settings block, which the library reads and the test writes through
// block_. Windows must come from NewWindow, since TearDown cleans up just those listed in
// windows_.
class TextFind : public ::testing::Test {
 protected:
  void SetUp() override {
    allocation_ = AllocateViewerSettingsBlock();
    ASSERT_NE(allocation_.block, nullptr);
    block_ = LANVIK32Init(allocation_.handle);
    ASSERT_NE(block_, nullptr);
  }
  void TearDown() override {
    for (platform::HWND window : windows_) {
      PreviewState* state = FindPreviewState(window);
      // This must come before FreePreviewState, since the handle is found through the state. It is
      // null when a search has already taken the memory.
      if (state != nullptr && state->AuxHandle != nullptr) platform::GlobalFree(static_cast<platform::HGLOBAL>(state->AuxHandle));
      FreePreviewState(window);
      platform::DestroyMessageTarget(window);
    }
  }

  // Sets the find text and its three switches only; FindAllowedErrors and CurrentTypeCode keep
  // their values, so tests that depend on them set them separately.
  void Settings(const std::string& findText, bool matchCase = false, bool wholeWord = false, bool approximate = false) {
    // Clearing the whole field removes the tail of a longer earlier text and leaves a terminating
    // zero. The copy below isn't bounded, so the text must be shorter than the field.
    std::memset(block_->FindText, 0, sizeof(block_->FindText));
    std::memcpy(block_->FindText, findText.data(), findText.size());
    block_->FindMatchCase = matchCase ? 1 : 0;
    block_->FindWholeWord = wholeWord ? 1 : 0;
    block_->FindApproximate = approximate ? 1 : 0;
  }

  // A preview window showing the text in a rich text child.
  platform::HWND RichTextPreview(const std::string& text) {
    const platform::HWND window = NewWindow();
    PreviewState* state = FindPreviewState(window);
    state->DisplayKind = kDisplayRichEdit;
    state->ContentWindow = platform::CreateHeadlessRichEdit();
    platform::SetWindowText(state->ContentWindow, text);
    // The length is in bytes, without a terminating zero.
    state->TextLength = static_cast<std::uint32_t>(text.size());
    return window;
  }

  platform::HWND NewWindow() {
    // The window answers 0 to every message; the find operations work on the attached state, not
    // on replies from this window.
    const platform::HWND window = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    AttachPreviewState(window);
    windows_.push_back(window);
    return window;
  }

  std::string Selected(platform::HWND window) {
    const PreviewState* state = FindPreviewState(window);
    platform::CHARRANGE range;
    // The child writes its selection into range through the address passed as the last parameter.
    platform::SendMessage(state->ContentWindow, platform::EM_EXGETSEL, 0, reinterpret_cast<platform::LPARAM>(&range));
    // The character positions serve as byte offsets here, which holds for the ASCII texts that the
    // tests select in.
    return platform::GetWindowText(state->ContentWindow).substr(range.cpMin, range.cpMax - range.cpMin);
  }

  ViewerSettingsAllocation allocation_;
  ViewerSettingsBlock* block_ = nullptr;
  std::vector<platform::HWND> windows_;
};

TEST_F(TextFind, ExpressionsInARichTextPreviewAndFindNext) {
  const platform::HWND window = RichTextPreview("a dog here\nthe cat sat\nanother cat\nend");
  struct Case {
    std::string findText;
    bool hit;
  };
  const Case cases[] = {
      {"cat \"and\" dog", true}, {"cat \"and\" eel", false}, {"eel \"or\" dog", true},
      {"eel \"or\" emu", false}, {"CAT", true},
  };
  for (const Case& c : cases) {
    Settings(c.findText);
    // Without the reset, a hit left by the case before could stand in for a result of this one.
    FindPreviewState(window)->FindHit = 0;
    FindTextinFile(window, nullptr);
    EXPECT_EQ(FindPreviewState(window)->FindHit, c.hit ? 1 : 0) << c.findText;
  }

  // Find Next walks the first term's hits, then ends and stays ended.
  Settings("cat \"and\" dog");
  FindTextinFile(window, nullptr);
  ASSERT_EQ(FindRTF(window), 1);
  EXPECT_EQ(Selected(window), "cat");
  // TextStart is the position just past the hit, where the next search goes on: the first "cat"
  // covers 15 to 17, giving 18, and the second covers 31 to 33, giving 34.
  EXPECT_EQ(FindPreviewState(window)->TextStart, 18u);
  ASSERT_EQ(FindRTF(window), 1);
  EXPECT_EQ(FindPreviewState(window)->TextStart, 34u);
  // The second call checks that a finished walk doesn't wrap round to the first hit.
  EXPECT_EQ(FindRTF(window), 0);
  EXPECT_EQ(FindRTF(window), 0);
  // A new Find starts again from the top.
  FindTextinFile(window, nullptr);
  EXPECT_EQ(FindRTF(window), 1);
  EXPECT_EQ(FindPreviewState(window)->TextStart, 18u);
}

TEST_F(TextFind, ApproximateFindNotesItsErrors) {
  const platform::HWND window = RichTextPreview("we receive letters\n");
  Settings("recieve", false, false, true);
  FindTextinFile(window, nullptr);
  EXPECT_EQ(FindPreviewState(window)->FindHit, 1);
  // The swapped 'i' and 'e' count as two replaced letters.
  EXPECT_EQ(FindPreviewState(window)->FindErrors, 2);
  EXPECT_EQ(FindRTF(window), 1);
  // Three letters allow one error at most.
  Settings("rxx", false, false, true);
  // The earlier find left a hit here. "rxx" shares only its 'r' with the text and so needs two
  // errors, one more than it may have.
  FindPreviewState(window)->FindHit = 0;
  FindTextinFile(window, nullptr);
  EXPECT_EQ(FindPreviewState(window)->FindHit, 0);
  // Exact Match on: no hit at all.
  Settings("recieve");
  FindTextinFile(window, nullptr);
  EXPECT_EQ(FindPreviewState(window)->FindHit, 0);
}

TEST_F(TextFind, SheetTextIsSearchedOnceAndFreed) {
  const platform::HWND window = NewWindow();
  PreviewState* state = FindPreviewState(window);
  // This window has no child: its text is in the memory block behind AuxHandle.
  state->TypeCode = 404;
  const std::string sheet = "Name\tTotal\nalpha\t12\nbeta\t7\n";
  // The block holds exactly the text's bytes with no terminating zero, so TextLength below has to
  // give its extent.
  state->AuxHandle = platform::GlobalAlloc(platform::GHND, sheet.size());
  std::memcpy(platform::GlobalLock(static_cast<platform::HGLOBAL>(state->AuxHandle)), sheet.data(), sheet.size());
  platform::GlobalUnlock(static_cast<platform::HGLOBAL>(state->AuxHandle));
  state->TextLength = static_cast<std::uint32_t>(sheet.size());
  Settings("beta");
  FindTextinFile(window, nullptr);
  EXPECT_EQ(state->FindHit, 1);
  EXPECT_EQ(state->ParagraphChar, 10);
  // With the handle cleared, TearDown doesn't free the block a second time.
  EXPECT_EQ(state->AuxHandle, nullptr);
}

TEST_F(TextFind, CellsMatchByTheirFirstTermFound) {
  const platform::HWND window = NewWindow();
  struct Case {
    std::string findText;
    const char* cell;
    bool wholeWord;
    std::uint32_t matches;
  };
  // In a cell one term is enough even with "and": "hot dog" counts for "cat" and "dog" though it
  // has no "cat".
  const Case cases[] = {
      {"cat \"or\" dog", "hot dog", false, 1}, {"cat \"and\" dog", "hot dog", false, 1},
      {"cat \"or\" dog", "emu", false, 0},     {"cat", "concatenate", true, 0},
      {"cat", "cat, dog", true, 1},            {"ABC", "xabcx", false, 1},
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", false, 0},  // the term is lowered, the text isn't
  };
  for (const Case& c : cases) {
    Settings(c.findText, false, c.wholeWord);
    // The odd starting value shows that the count is set afresh to 0 or 1: adding to it would give
    // 8, and leaving it alone would give 7.
    block_->FindMatchCount = 7;
    MatchCellText(window, c.cell);
    EXPECT_EQ(block_->FindMatchCount, c.matches) << c.findText << " in " << c.cell;
  }
}

TEST_F(TextFind, FileSearchesFindHitsAcrossBlocksAndStopOnCancel) {
  const std::string folder = hgtest::MakeTempDir();
  const std::string path = folder + "/big.txt";
  std::string text;
  while (text.size() < 20000) text += std::string(99, 'x') + "\n";
  // Two letters lie before the edge at 8192 and four after it. The replaced stretch is all x's
  // within one line, so the line ends stay where they are.
  text.replace(8190, 6, "needle");  // across the first 8192-byte block edge
  hgtest::WriteFile(path, text);

  // Either term is enough: the file holds only "needle", the string below only "thread".
  Settings("needle \"or\" thread");
  ASSERT_EQ(InitFind(), 1);
  // With 0 as the second argument the first is a path; with 1, as in the next calls, it is the
  // text itself.
  EXPECT_EQ(IsMatch(path.c_str(), 0, nullptr), 1);
  EXPECT_EQ(IsMatch("a thread of text", 1, nullptr), 1);
  EXPECT_EQ(IsMatch("nothing", 1, nullptr), 0);
  const volatile int cancel = 1;
  // The same file matched just above, so the 0 comes from the cancel flag alone.
  EXPECT_EQ(IsMatch(path.c_str(), 0, &cancel), 0);
  // A file that can't be opened counts as no match and isn't reported apart.
  EXPECT_EQ(IsMatch((folder + "/missing.txt").c_str(), 0, nullptr), 0);

  // IsAMatch needs both initialisations.
  EXPECT_EQ(IsAMatch(path.c_str(), 0), 0);
  ASSERT_EQ(InitAFind(), 1);
  block_->CurrentTypeCode = 0;
  EXPECT_EQ(IsAMatch(path.c_str(), 0), 1);
  DestroyFindBuffer();
  // The buffer is gone, so even the file that matched before gives 0 until InitFind runs again.
  EXPECT_EQ(IsMatch(path.c_str(), 0, nullptr), 0);
}

TEST_F(TextFind, ApproximateFileSearchPreparesByKind) {
  const std::string folder = hgtest::MakeTempDir();
  struct Case {
    std::string file;
    std::string bytes;
    int type;
    std::string findText;
    std::uint32_t errors;
    int found;
  };
  // The first two rows differ only in the allowed errors: "recieve" is two edits from "receive",
  // so 2 finds it and 1 doesn't.
  const std::vector<Case> cases = {
      {"lines.txt", "one line\nthe receive word\n", 0, "recieve", 2, 1},
      {"lines.txt", "one line\nthe receive word\n", 0, "recieve", 1, 0},
      // No line break in the first 1024 bytes: not searched.
      {"long.txt", std::string(2000, 'a') + " needle\n", 0, "needle", 0, 0},
      // Mostly bytes above 127: not text.
      {"binary.bin", std::string("\x90\x91\x92needle\n"), 0, "needle", 0, 0},
      // UTF-8 letters count as text.
      {"utf8.txt", "\xC3\x89l\xC3\xA9ment needle\n", 0, "needle", 0, 1},
      {"word97_fast.doc", hgtest::ReadFile(hgtest::DataPath("word97_fast.doc")), 302, "Caf\xC3\xA9 snow", 0, 1},
      {"word97_fast.doc", hgtest::ReadFile(hgtest::DataPath("word97_fast.doc")), 302, "PAGE", 0, 0},
      {"amipro.sam", hgtest::ReadFile(hgtest::DataPath("amipro.sam")), 301, "Hello bold world", 0, 1},
      {"wp6.wpd", hgtest::ReadFile(hgtest::DataPath("wp6.wpd")), 303, "six line", 0, 1},
      {"report.rtf", hgtest::ReadFile(hgtest::DataPath("report.rtf")), 306, "Quarterly Report", 0, 1},
      {"report.rtf", hgtest::ReadFile(hgtest::DataPath("report.rtf")), 306, "Hidden title", 0, 0},
      {"works_stream.wps", hgtest::ReadFile(hgtest::DataPath("works_stream.wps")), 305, "Works strem", 1, 1},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.file;
    hgtest::WriteFile(path, c.bytes);
    // Case matters in all rows, and the approximate switch stays off: IsAMatch takes its error
    // limit from FindAllowedErrors, set below.
    Settings(c.findText, true);
    block_->CurrentTypeCode = static_cast<std::uint16_t>(c.type);
    block_->FindAllowedErrors = c.errors;
    // The settings are complete before both initialisations, and these run again for each case
    // because DestroyFindBuffer ends the one before.
    ASSERT_EQ(InitFind(), 1);
    ASSERT_EQ(InitAFind(), 1);
    EXPECT_EQ(IsAMatch(path.c_str(), 0), c.found) << c.file << " " << c.findText;
    DestroyFindBuffer();
  }
}

}  // namespace
}  // namespace lanvik32
