/*
 * Runs TestZipFile on files made in a temporary folder and on paths where no file exists, then
 * checks through a counting window that a given window is painted a single time.
 */
#include "zipengine/test_zip_file.h"

#include <gtest/gtest.h>

#include <string>

#include "hgtest/test_root.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_target.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine {
namespace {

using namespace test;

// A window that counts the paint requests it gets.
class PaintCounter : public platform::MessageTarget {
 public:
  int paints = 0;

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM, platform::LPARAM) override {
    if (message == platform::WM_PAINT) ++paints;
    return 0;
  }
};

TEST(TestZipFile, SoundArchivesPassAndMissingDamagedOrForeignFilesFail) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string tree = MakeSampleTree(dir);
  // The archive is written beside the tree, not in it, so zip does not meet its own output.
  ASSERT_EQ(Shell("cd " + Quote(tree) + " && zip -qr ../sound.zip ."), 0);
  std::string damaged = hgtest::ReadFile(dir + "/sound.zip");
  // A ZIP's central directory lies at its end, so keeping the first half cuts it off.
  damaged.resize(damaged.size() / 2);
  hgtest::WriteFile(dir + "/damaged.zip", damaged);
  hgtest::WriteFile(dir + "/text.zip", "not an archive at all\n");
  const struct {
    const char* name;
    int result;
  } cases[] = {{"sound.zip", 1}, {"missing.zip", 0}, {"damaged.zip", 0}, {"text.zip", 0}};
  for (const auto& c : cases) EXPECT_EQ(TestZipFile(Win(dir + "/" + c.name)), c.result) << c.name;
}

TEST(TestZipFile, AGivenWindowIsPaintedOnce) {
  const std::string dir = hgtest::MakeTempDir();
  PaintCounter window;
  // The archive is missing on purpose: painting comes before the engine's work, so the count rises
  // though the test fails.
  EXPECT_EQ(TestZipFile(Win(dir + "/missing.zip"), window.Handle()), 0);
  EXPECT_EQ(window.paints, 1);
  EXPECT_EQ(TestZipFile(Win(dir + "/missing.zip")), 0);
  EXPECT_EQ(window.paints, 1);
}

}  // namespace
}  // namespace zipengine
