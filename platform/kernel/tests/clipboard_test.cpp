// The process clipboard: one owner at a time, contents replaced only through an emptying open,
// memory blocks freed when taken off, drawing objects handed back, the listener told once per
// changed close.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/global_memory.h"
#include "platform/kernel/clipboard.h"

namespace platform {
namespace {

struct RecordingListener : ClipboardListener {
  int changes = 0;
  std::vector<UINT> released;
  std::size_t pictureBlockSize = 0;
  void ClipboardChanged() override { ++changes; }
  void ReleaseObject(UINT format, void* data) override {
    released.push_back(format);
    if (format == CF_METAFILEPICT) pictureBlockSize = GlobalSize(static_cast<HGLOBAL>(data));
  }
};

TEST(Clipboard, OneOwnerAtATimeAndWhatIsTakenOffIsReleased) {
  RecordingListener listener;
  SetClipboardListener(&listener);
  int paletteObject = 0;

  EXPECT_EQ(SetClipboardData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE, 4)), nullptr) << "not open";
  ASSERT_TRUE(OpenClipboard(7));
  EXPECT_FALSE(OpenClipboard(8)) << "held by another window";
  EXPECT_TRUE(EmptyClipboard());
  const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 40);
  EXPECT_EQ(SetClipboardData(CF_PALETTE, &paletteObject), &paletteObject);
  EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(listener.changes, 1);
  EXPECT_EQ(ClipboardFormats(), (std::vector<UINT>{CF_PALETTE, CF_DIB}));
  EXPECT_EQ(GetClipboardData(CF_DIB), dib);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

  ASSERT_TRUE(OpenClipboard(8));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(listener.changes, 1) << "nothing changed";

  ASSERT_TRUE(OpenClipboard(8));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(dib), 0u) << "the picture's block was freed";
  EXPECT_EQ(listener.released, (std::vector<UINT>{CF_PALETTE}));
  EXPECT_TRUE(ClipboardFormats().empty());

  // A metafile picture's block is still whole when the listener gets it, and freed after.
  const HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, picture), picture);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(listener.released, (std::vector<UINT>{CF_PALETTE, CF_METAFILEPICT}));
  EXPECT_EQ(listener.pictureBlockSize, 16u);
  EXPECT_EQ(GlobalSize(picture), 0u);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard()) << "not open";
  SetClipboardListener(nullptr);
}

}  // namespace
}  // namespace platform
