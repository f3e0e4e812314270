/*
 * Checks the library's message texts, its message boxes and its path splitting without a display.
 * The box tests initialise the library, put a scripted prompter in scope and queue an answer
 * before each call that opens a box; afterwards they inspect the recorded requests or what is left
 * in the thread's message queue. They detach the library at the end, because the settings block
 * with its caption is shared state. The path test needs none of this and runs from a table.
 */
#include "lanvik32/image/viewer_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/path_split.h"
#include "lanvik32/lanvik32.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/messages.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

TEST(ViewerMessages, OneSharedBufferHoldsTheLastText) {
  const char* first = LoadViewerString(39);
  EXPECT_STREQ(first, "Uncompressed");
  const char* second = LoadViewerString(16);
  // Equal pointers mean the second load overwrote the first text, so a caller must copy a text it
  // wants to keep past the next load.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "RLE Compressed");
  // A number without a text yields an empty string, not a null pointer.
  EXPECT_STREQ(LoadViewerString(9), "");
}

TEST(ViewerMessages, ErrorBoxesGoThroughThePrompterWithTheBlocksCaption) {
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  ASSERT_NE(block, nullptr);
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Couldn't allocate memory!");
  EXPECT_EQ(ShowViewerError(483), platform::IDOK);
  // The caption is set between the two boxes: the first must show the empty one and the second
  // "Viewer", which proves that it is read anew for each box.
  std::strcpy(block->ErrorCaption, "Viewer");
  prompter->AnswerMessageBox(platform::IDOK);
  ShowViewerError(485);
  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 2u);
  const auto& first = std::get<platform::MessageBoxRequest>(asked[0].request);
  EXPECT_EQ(first.caption, "");
  EXPECT_EQ(first.owner, 0u) << "no window has the focus without a display";
  EXPECT_EQ(first.type & platform::MB_ICONMASK, static_cast<platform::UINT>(platform::MB_ICONERROR));
  const auto& second = std::get<platform::MessageBoxRequest>(asked[1].request);
  EXPECT_EQ(second.caption, "Viewer");
  EXPECT_EQ(second.text, "Error opening file!");
  DetachLibrary();
}

// The keystroke that closed the box is taken from the queue; the thread's posted work and its
// quit request stay, in order.
TEST(ViewerMessages, AMessageBoxTakesTheKeyThatClosedItAndNothingElse) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  const platform::DWORD self = platform::GetCurrentThreadId();
  constexpr platform::UINT kWork = platform::WM_USER + 5;
  ASSERT_TRUE(platform::PostThreadMessage(self, kWork, 1, 0));
  // The key message is posted between two work messages, so taking too much or reordering the
  // queue would show up in the final list.
  ASSERT_TRUE(platform::PostThreadMessage(self, platform::WM_KEYUP, 13, 0));
  ASSERT_TRUE(platform::PostThreadMessage(self, kWork, 2, 0));
  prompter->AnswerMessageBox(platform::IDOK, "Maximum number is 7!");
  // The third argument fills the gap in the text: "7" gives "Maximum number is 7!".
  EXPECT_EQ(ShowViewerMessage(platform::MB_ICONERROR, 498, "7"), platform::IDOK);
  // Without a key waiting, a box takes nothing.
  prompter->AnswerMessageBox(platform::IDOK);
  // Both work messages are still queued at this point, so a box that removed whatever came first
  // would lose one.
  ShowViewerMessage(platform::MB_ICONERROR, 498, "8");
  platform::PostQuitMessage(0);
  std::vector<std::pair<platform::UINT, platform::WPARAM>> left;
  platform::MSG message;
  while (platform::PeekMessage(&message, 0, 0, 0, platform::PM_REMOVE)) left.emplace_back(message.message, message.wParam);
  const std::vector<std::pair<platform::UINT, platform::WPARAM>> expected = {
      {kWork, 1}, {kWork, 2}, {platform::WM_QUIT, 0}};
  EXPECT_EQ(left, expected);
  DetachLibrary();
}

TEST(ViewerMessages, PathsSplitAtTheLastSeparator) {
  // The separator stays with the directory, and a drive's colon counts as one: "C:name.bmp" splits
  // into "C:" and "name.bmp".
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"C:name.bmp", "C:", "name.bmp"},
      {"name.bmp", "", "name.bmp"},
      {"C:\\pictures\\", "C:\\pictures\\", ""},
      {"\\\\server\\share\\a b.gif", "\\\\server\\share\\", "a b.gif"},
      {"C:\\Bilder\\Gr\xC3\xBC\xC3\x9F" "e.png", "C:\\Bilder\\", "Gr\xC3\xBC\xC3\x9F" "e.png"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // Starting from "x" shows that an empty part is really written and not just left alone.
    std::string directory = "x", name = "x";
    SplitPathAtLastSeparator(&directory, &name, c.path);
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
  std::string name;
  // A caller that wants only the name may pass null for the directory.
  SplitPathAtLastSeparator(nullptr, &name, "C:\\a\\b");
  EXPECT_EQ(name, "b");
}

}  // namespace
}  // namespace lanvik32
