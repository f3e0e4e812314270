// The open-file copy library as the main program meets it: loaded by path, given the two lists,
// copying each file to its copy path; and the lists as it reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "hgmvss/copy_lists.h"
#include "hgmvss/hgmvss.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/module_loader.h"

namespace hgmvss {
namespace {

// The count's four raw bytes in native order; the explicit length keeps its zero bytes, which
// would otherwise end the string.
std::string Count(std::uint32_t count) { return std::string(reinterpret_cast<const char*>(&count), sizeof count); }

std::string Item(const std::string& path, const std::string& shadow) { return '"' + path + "\"\"" + shadow + '"'; }

TEST(CopyListsTest, GroupsFollowTheVolumesAndTheirCounts) {
  // The length is given because the text holds NULs: two drives of three bytes each and the empty
  // text that ends the list make 7.
  const std::string volumes = std::string("C:\0D:\0\0", 7);
  const std::string items = Count(2) + Item("\\a\\1.txt", "W:\\Vss\\C_\\a\\1.txt") + Item("\\2.txt", "W:\\Vss\\C_\\2.txt") +
                            Count(1) + Item("\\b c\\3.txt", "W:\\Vss\\D_\\b c\\3.txt");
  const auto groups = ReadCopyLists(volumes.c_str(), items.c_str());
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[0].drive, "C:");
  ASSERT_EQ((*groups)[0].items.size(), 2u);
  EXPECT_EQ((*groups)[0].items[1].source, "C:\\2.txt");
  EXPECT_EQ((*groups)[0].items[1].shadow, "W:\\Vss\\C_\\2.txt");
  ASSERT_EQ((*groups)[1].items.size(), 1u);
  EXPECT_EQ((*groups)[1].items[0].source, "D:\\b c\\3.txt");
  EXPECT_EQ((*groups)[1].items[0].shadow, "W:\\Vss\\D_\\b c\\3.txt");

  // The first item lacks its opening quote, so reading stops there and the missing count for D: is
  // never reached.
  const std::string unquoted = Count(1) + "\\a.txt\"\"W:\\a.txt\"";
  EXPECT_FALSE(ReadCopyLists(volumes.c_str(), unquoted.c_str()));
  EXPECT_FALSE(ReadCopyLists(nullptr, items.c_str()));
}

class VssCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded at run time and not linked, so the test also covers that both functions are exported
    // under their plain C names.
    library_ = platform::LoadLibrary(hgtest::BinPath("hgmvss.so"));
    ASSERT_NE(library_, nullptr);
    copy_ = reinterpret_cast<VSSCopyFunction>(platform::GetProcAddress(library_, "VSSCopy"));
    setHook_ = reinterpret_cast<decltype(&HgmVssSetAfterCopyHook)>(platform::GetProcAddress(library_, "HgmVssSetAfterCopyHook"));
    ASSERT_NE(copy_, nullptr);
    ASSERT_NE(setHook_, nullptr);
    folder_ = hgtest::MakeTempDir("vss");
    windowsFolder_ = platform::ToWindowsPath(folder_);
  }
  void TearDown() override {
    // The hook goes first, while the library is still loaded: its context may point to a local of
    // the finished test. The null checks matter because TearDown also runs after a failed
    // assertion in SetUp.
    if (setHook_ != nullptr) setHook_(nullptr, nullptr);
    if (library_ != nullptr) platform::FreeLibrary(library_);
  }

  // The copy of src/<name> goes to shadow/<name>; the lists name one drive.
  int CopyFiles(const std::vector<std::string>& names) {
    // The first two characters are the drive, such as "W:"; one NUL ends that text and the other
    // is the empty text that ends the list.
    const std::string volumes = windowsFolder_.substr(0, 2) + std::string("\0\0", 2);
    std::string items = Count(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) {
      // The source goes in without its drive, which ReadCopyLists puts back in front, while the
      // copy path is given in full. Nothing here creates shadow\deep, so the library has to.
      items += Item(windowsFolder_.substr(2) + "\\src\\" + name, windowsFolder_ + "\\shadow\\deep\\" + name);
    }
    return copy_(volumes.c_str(), items.c_str(), 1, (windowsFolder_ + "\\copy.log").c_str());
  }
  std::string Log() const { return hgtest::ReadFile(folder_ + "/copy.log"); }
  std::string Windows(const std::string& name) const { return windowsFolder_ + "\\src\\" + name; }

  platform::HMODULE library_ = nullptr;
  VSSCopyFunction copy_ = nullptr;
  decltype(&HgmVssSetAfterCopyHook) setHook_ = nullptr;
  std::string folder_;
  std::string windowsFolder_;
};

TEST_F(VssCopyTest, EveryFileIsClonedWhereTheFileSystemCanElseCopied) {
  std::filesystem::create_directories(folder_ + "/src/sub");
  hgtest::WriteFile(folder_ + "/src/a.txt", "alpha\n");
  hgtest::WriteFile(folder_ + "/src/sub/b.bin", hgtest::RandomBytes(300000, 7));
  hgtest::WriteFile(folder_ + "/src/empty", "");
  ASSERT_EQ(CopyFiles({"a.txt", "sub\\b.bin", "empty"}), 1);
  for (const char* name : {"a.txt", "sub/b.bin", "empty"}) {
    EXPECT_EQ(hgtest::ReadFile(folder_ + "/shadow/deep/" + name), hgtest::ReadFile(folder_ + "/src/" + name)) << name;
  }
  // With --reflink=always cp fails instead of falling back to a plain copy, so its exit status
  // tells whether this file system can clone and which word the log must hold.
  const bool reflinks =
      hgtest::RunShell("cp --reflink=always " + hgtest::ShellQuote(folder_ + "/src/a.txt") + " " +
                       hgtest::ShellQuote(folder_ + "/probe")) == 0;
  const std::string way = reflinks ? "Cloned " : "Copied ";
  EXPECT_NE(Log().find(way + Windows("a.txt") + "\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find(way + Windows("sub\\b.bin") + "\r\n"), std::string::npos) << Log();
}

// Rewrites the file from another thread after each copy, as a program writing it meanwhile would,
// as many times as it is told.
struct Rewriter {
  std::string path;
  int times = 0;
  int done = 0;
};

void RewriteFromAnotherThread(const char* source, void* context) {
  auto& rewriter = *static_cast<Rewriter*>(context);
  // Once the wanted number of rewrites is reached the file is left alone, so the next check finds
  // it unchanged and the copy succeeds.
  if (rewriter.done >= rewriter.times) return;
  const std::string path = platform::ToPosixPath(source);
  // The hook runs for each copied file; the comparison keeps the other files untouched.
  if (path != rewriter.path) return;
  ++rewriter.done;
  // Each rewrite changes the size too: change times may not tell two writes of one moment apart.
  static int rewrites = 0;
  // The counter is static and never reset, so sizes keep growing across rewrites: the first writes
  // 2 bytes, the second 3, the third 4.
  ++rewrites;
  // The join makes the write complete before the hook returns and the library takes its second
  // stamp; it also keeps the captured references valid.
  std::thread([&] { hgtest::WriteFile(path, std::string(static_cast<std::size_t>(rewrites), 'r') + "\n"); }).join();
}

TEST_F(VssCopyTest, AFileChangedDuringTheCopyIsCopiedAgainAndFailsWhenItChangesAgain) {
  std::filesystem::create_directories(folder_ + "/src");
  hgtest::WriteFile(folder_ + "/src/busy.txt", "first\n");
  hgtest::WriteFile(folder_ + "/src/calm.txt", "calm\n");
  // One rewrite spoils the first try only; the second try finds the file at rest, so the call
  // still returns 1.
  Rewriter rewriter{folder_ + "/src/busy.txt", 1};
  setHook_(RewriteFromAnotherThread, &rewriter);
  ASSERT_EQ(CopyFiles({"busy.txt", "calm.txt"}), 1);
  EXPECT_EQ(rewriter.done, 1);
  // The copy must hold the rewritten text, not "first", which shows that the second try replaced
  // the first one's result.
  EXPECT_EQ(hgtest::ReadFile(folder_ + "/shadow/deep/busy.txt"), hgtest::ReadFile(folder_ + "/src/busy.txt"));

  // The library still holds this object's address, so assigning to it is enough: done starts at 0
  // again, and five allowed rewrites outlast the library's tries.
  rewriter = {folder_ + "/src/busy.txt", 5};
  // Without this, the calm.txt copied by the first call would satisfy the last check even if the
  // second call had skipped it.
  std::filesystem::remove_all(folder_ + "/shadow");
  EXPECT_EQ(CopyFiles({"busy.txt", "calm.txt"}), 0);
  // One rewrite per try: the library gives up after two, though the hook would have gone on to
  // five.
  EXPECT_EQ(rewriter.done, 2);
  EXPECT_NE(Log().find("Failed to copy " + Windows("busy.txt") + ": it changed while it was copied\r\n"),
            std::string::npos)
      << Log();
  // The others are still copied.
  EXPECT_EQ(hgtest::ReadFile(folder_ + "/shadow/deep/calm.txt"), "calm\n");
}

TEST_F(VssCopyTest, AMissingFileFailsWithItsLine) {
  std::filesystem::create_directories(folder_ + "/src");
  EXPECT_EQ(CopyFiles({"gone.txt"}), 0);
  // The folder src exists and only the file is missing, so the expected code is 2, file not found.
  EXPECT_NE(Log().find("Failed to copy " + Windows("gone.txt") + ": error 2\r\n"), std::string::npos) << Log();
}

}  // namespace
}  // namespace hgmvss
