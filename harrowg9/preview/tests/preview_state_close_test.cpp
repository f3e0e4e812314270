// Closing a preview: a temporary text file it made goes with the record; another stays.
#include "harrowg9/preview/preview_state_close.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {
namespace {

// Each pass attaches a fresh record to the same window, closes it, then checks the record and the
// file separately.
TEST(PreviewStateClose, DeletesOnlyATemporaryTextFile) {
  const std::string folder = hgtest::MakeTempDir("close");
  const platform::HWND window = platform::CreateMessageTarget(
      [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
  for (const auto& [name, kept] : {std::pair{"hgp1A2.tmp", false}, {"made.TMP.txt", false}, {"letter.txt", true}}) {
    const std::string path = folder + "/" + name;
    hgtest::WriteFile(path, "text");
    PreviewState* state = AttachPreviewState(window);
    ASSERT_NE(state, nullptr);
    // std::string::copy writes no terminating null, so the path relies on the rest of the field
    // already being zero.
    path.copy(state->TextFilePath, sizeof state->TextFilePath - 1);
    // The flag is set for all three files, so only the name can account for letter.txt surviving.
    state->TextFileMade = 1;
    ClosePreviewState(window);
    EXPECT_EQ(FindPreviewState(window), nullptr) << name;
    EXPECT_EQ(std::filesystem::exists(path), kept) << name;
  }
  // The loop left no record on the window, so this exercises closing with nothing attached.
  ClosePreviewState(window);
  platform::DestroyMessageTarget(window);
}

}  // namespace
}  // namespace harrowg9
