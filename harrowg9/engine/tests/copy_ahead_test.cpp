// Copies made ahead by workers: handed over in order, one that cannot be made handed over as
// none, and nothing left in the target of what was made ahead but never taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "harrowg9/engine/copy_ahead.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

class CopyAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = hgtest::MakeTempDir("ahead-source");
    target_ = hgtest::MakeTempDir("ahead-target");
  }
  // `count` files, each naming itself, copied into sub-folders of the target made on the way.
  std::vector<CopyAhead::Item> Items(int count) {
    std::vector<CopyAhead::Item> items;
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i) + ".txt";
      hgtest::WriteFile(source_ + "/" + name, name);
      items.push_back({platform::ToWindowsPath(source_ + "/" + name),
                       platform::ToWindowsPath(target_ + "/d" + std::to_string(i % 3) + "/" + name), {}});
    }
    return items;
  }
  // The files below the target, by name.
  std::vector<std::string> Copied() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(target_))
      if (entry.is_regular_file()) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string source_;
  std::string target_;
};

TEST_F(CopyAheadTest, CopiesComeInOrderAndThoseNotTakenLeaveNothing) {
  std::atomic<bool> cancel{false};
  std::vector<CopyAhead::Item> items = Items(200);
  // An item whose source is gone by its turn is handed over as none; the next ones still come.
  fs::remove(source_ + "/f3.txt");
  {
    CopyAhead ahead(items, &cancel, 3);
    for (std::size_t i = 0; i < 10; ++i) {
      std::unique_ptr<platform::PreparedCopy> copy = ahead.Take(i, {});
      ASSERT_EQ(copy != nullptr, i != 3) << i;
      if (copy) {
        EXPECT_TRUE(copy->Commit());
      }
    }
    // Taken, not committed: dropped.
    EXPECT_TRUE(ahead.Take(10, {}));
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i)
    if (i != 3) expected.push_back("f" + std::to_string(i) + ".txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Copied(), expected) << "no copy made ahead stays once the run is done with them";
  EXPECT_EQ(hgtest::ReadFile(target_ + "/d1/f7.txt"), "f7.txt");
}

TEST_F(CopyAheadTest, ACancelledRunGetsNoFurtherCopies) {
  std::atomic<bool> cancel{false};
  {
    CopyAhead ahead(Items(100), &cancel, 2);
    ASSERT_TRUE(ahead.Take(0, {}));
    cancel = true;
    // Whatever was made before the flag is dropped with the rest.
    for (std::size_t i = 1; i < 99; ++i) ahead.Take(i, {});
    // Reached by the workers only after the flag.
    EXPECT_FALSE(ahead.Take(99, {}));
  }
  EXPECT_TRUE(Copied().empty());
}

}  // namespace
}  // namespace harrowg9
