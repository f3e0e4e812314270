// The preview record a host window carries, as the loaded viewer library finds it.
#include <gtest/gtest.h>

#include <vector>

#include "common/preview_state_window.h"
#include "platform/base/global_memory.h"
#include "lanvik32/image/preview_progress.h"
#include "platform/kernel/progress_bar_messages.h"
#include "platform/kernel/window_handles.h"

namespace {

// The defaulted comparison lets the test check the whole message list at once, order included.
struct Message {
  platform::UINT message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  bool operator==(const Message&) const = default;
};

TEST(PreviewRecord, TheLibraryFindsTheRecordTheHostAttachedAndStepsItsProgressWithinTheRange) {
  std::vector<Message> sent;
  // Stands in for the progress control and records what it is sent. The handler holds a reference
  // to the list above, which therefore has to outlive the window.
  const platform::HWND progress = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        sent.push_back({message, wParam, lParam});
        return platform::LRESULT{0};
      });
  const platform::HWND preview =
      platform::CreateMessageTarget([](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) {
        return platform::LRESULT{0};
      });

  // Without a record, or a record without a control, nothing is shown.
  EXPECT_EQ(lanvik32::StartPreviewProgress(preview, 3), 0);
  PreviewState* state = AttachPreviewState(preview);
  ASSERT_NE(state, nullptr);
  // A second attach is refused and leaves the first record in place, as the lookup below confirms.
  EXPECT_EQ(AttachPreviewState(preview), nullptr);
  EXPECT_EQ(FindPreviewState(preview), state);
  EXPECT_EQ(lanvik32::StartPreviewProgress(preview, 3), 0);

  state->ProgressWindow = progress;
  ASSERT_EQ(lanvik32::StartPreviewProgress(preview, 3), 1);
  // Five steps against a limit of 3: the last two neither raise the count nor send a message, so
  // the list below ends after three PBM_STEPIT entries.
  for (int step = 0; step < 5; ++step) lanvik32::StepPreviewProgress(preview);
  EXPECT_EQ(state->ProgressCount, 3);
  EXPECT_EQ(state->ProgressLimit, 3);
  // PBM_SETRANGE packs the minimum into the low word and the maximum into the high word, so 3 <<
  // 16 means 0 to 3.
  const std::vector<Message> expected = {{platform::PBM_SETRANGE, 0, 3 << 16},
                                         {platform::PBM_SETSTEP, 1, 0},
                                         {platform::PBM_STEPIT, 0, 0},
                                         {platform::PBM_STEPIT, 0, 0},
                                         {platform::PBM_STEPIT, 0, 0}};
  EXPECT_EQ(sent, expected);

  // Freeing leaves no block behind.
  const platform::HGLOBAL block = platform::GlobalHandle(state);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(platform::GlobalFlags(block) & platform::GMEM_LOCKCOUNT, 1u);
  FreePreviewState(preview);
  EXPECT_EQ(FindPreviewState(preview), nullptr);
  EXPECT_EQ(platform::GlobalFlags(block), platform::GMEM_INVALID_HANDLE);
  // Freeing again, with no record left, has to be harmless.
  FreePreviewState(preview);
  platform::DestroyMessageTarget(preview);
  platform::DestroyMessageTarget(progress);
  // A destroyed window can't be given a record.
  EXPECT_EQ(AttachPreviewState(preview), nullptr);
}

}  // namespace
