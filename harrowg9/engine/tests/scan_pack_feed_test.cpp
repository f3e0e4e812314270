// The scan's feed to the run's packer: when files reach the packer, and which.
#include "harrowg9/engine/scan_pack_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "platform/base/file_attributes.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

std::vector<std::string> PackedPaths(const zipengine::ParallelPacker& packer) {
  std::vector<std::string> paths;
  for (std::size_t job = 0; job < packer.JobCount(); ++job) paths.push_back(packer.Job(job).posixPath);
  return paths;
}

// A file found among many entries the scan passes over (a filtered or incremental scan) reaches
// the packer after a run of entries walked, not only with a full batch or at the scan's end;
// folders and links never do.
TEST(ScanPackFeedTest, FilesReachThePackerInFullBatchesAndAfterEveryRunOfEntriesWalked) {
  const std::string root = hgtest::MakeTempDir("feed");
  const std::string folder = platform::ToWindowsPath(root) + "\\";
  platform::WIN32_FIND_DATA file;
  file.dwFileAttributes = platform::FILE_ATTRIBUTE_ARCHIVE;
  platform::WIN32_FIND_DATA subfolder;
  subfolder.dwFileAttributes = platform::FILE_ATTRIBUTE_DIRECTORY;
  platform::WIN32_FIND_DATA link;
  link.dwFileAttributes = platform::FILE_ATTRIBUTE_REPARSE_POINT;
  std::vector<std::string> expected;
  auto addFile = [&](ScanPackFeed& feed, const std::string& name) {
    feed.EntryWalked();
    feed.Add(folder + name, 10, file);
    expected.push_back(root + "/" + name);
  };

  zipengine::ParallelPacker packer(6, 1);
  {
    ScanPackFeed feed(&packer);
    addFile(feed, "first.txt");
    for (std::size_t i = 1; i + 1 < ScanPackFeed::kHandOffEntries; ++i) feed.EntryWalked();
    EXPECT_EQ(packer.JobCount(), 0u) << "handed on before a run of entries was walked";
    feed.EntryWalked();
    EXPECT_EQ(PackedPaths(packer), expected) << "held after a run of entries walked";

    feed.EntryWalked();
    feed.Add(folder + "sub\\", 0, subfolder);
    feed.EntryWalked();
    feed.Add(folder + "link.txt", 0, link);
    for (std::size_t i = 0; i < ScanPackFeed::kHandOffEntries; ++i) feed.EntryWalked();
    EXPECT_EQ(PackedPaths(packer), expected) << "a folder or a link was packed";

    for (std::size_t i = 0; i < ScanPackFeed::kBatchFiles; ++i) addFile(feed, "f" + std::to_string(i) + ".txt");
    EXPECT_EQ(PackedPaths(packer), expected) << "a full batch was held";
    addFile(feed, "last.txt");
    EXPECT_EQ(packer.JobCount(), expected.size() - 1);
  }
  EXPECT_EQ(PackedPaths(packer), expected) << "the feed's end kept files back";
  packer.Close();
}

}  // namespace
}  // namespace harrowg9
