// Which paths a privileged program may trust: owners and writers of every component, links
// followed, and the private folders of a user.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/path_trust.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The number also stands as text in the expected reasons, "belongs to uid 65534", so both must
// change together.
constexpr uid_t kNobody = 65534;

// A folder (or file, when `file`) below `base` with the owner and mode given.
std::string Make(const std::string& path, uid_t owner, mode_t mode, bool file = false) {
  if (file) {
    hgtest::WriteFile(path, "x");
  } else {
    fs::create_directories(path);
  }
  EXPECT_EQ(chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
  // chmod ignores the umask, which creation obeys: under umask 022 a folder asked for as 0777
  // would come out as 0755, and the rows about writable folders would test nothing.
  EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
  return path;
}

TEST(PathTrust, EveryComponentIsJudgedAndLinksAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root; this test runs as uid " << geteuid();
  // The trusted rows also need the folders above base to pass, because the path is judged from the
  // root down.
  const std::string base = hgtest::MakeTempDir("trust");
  const uid_t rootAndNobody[] = {0, kNobody};
  const uid_t rootOnly[] = {0};

  Make(base + "/mine", kNobody, 0755);
  Make(base + "/mine/task.hgs", kNobody, 0644, true);
  // In a sticky folder only an entry's owner, the folder's owner or root may rename or delete the
  // entry, so another user cannot swap out shared/mine. The folder is therefore accepted on the
  // way to a file, but not as the last component.
  Make(base + "/shared", 0, 01777);
  Make(base + "/shared/mine", kNobody, 0700);
  Make(base + "/shared/mine/task.hgs", kNobody, 0600, true);
  Make(base + "/groupwritable", 0, 0775);
  Make(base + "/groupwritable/task.hgs", kNobody, 0644, true);
  Make(base + "/open", 0, 0777);
  Make(base + "/open/task.hgs", kNobody, 0644, true);
  // Mode 0755 lets nobody but the owner write, so the refusal can only come from the owner, uid 1.
  Make(base + "/strangers", 1, 0755);
  Make(base + "/strangers/task.hgs", kNobody, 0644, true);
  // A link in a trusted folder that leads into a folder another user may change.
  fs::create_symlink(base + "/open/task.hgs", base + "/mine/link-out.hgs");
  fs::create_symlink("task.hgs", base + "/mine/link-in.hgs");
  // lchown changes the link itself; chown would follow it and change task.hgs instead.
  lchown((base + "/mine/link-in.hgs").c_str(), kNobody, static_cast<gid_t>(-1));
  // The target is the same as that of link-in.hgs, which is trusted, so the refusal can only come
  // from the link's own owner.
  fs::create_symlink("task.hgs", base + "/mine/link-of-another.hgs");
  lchown((base + "/mine/link-of-another.hgs").c_str(), 1, static_cast<gid_t>(-1));
  // The link names itself, so following it never reaches a file and the judgement has to give up
  // after some number of links.
  fs::create_symlink("loop.hgs", base + "/mine/loop.hgs");

  const struct {
    const char* name;
    std::string path;
    std::span<const uid_t> owners;
    PathTrust expected;
    const char* because;  // a piece of the reason
  } cases[] = {
      {"the user's file in the user's folder", base + "/mine/task.hgs", rootAndNobody, PathTrust::kTrusted, ""},
      {"below a sticky folder all may write", base + "/shared/mine/task.hgs", rootAndNobody, PathTrust::kTrusted, ""},
      {"a sticky folder all may write, last", base + "/shared", rootAndNobody, PathTrust::kUntrusted,
       "may be written by others"},
      {"a folder its group may write", base + "/groupwritable/task.hgs", rootAndNobody, PathTrust::kUntrusted,
       "groupwritable may be written by others"},
      {"a folder all may write", base + "/open/task.hgs", rootAndNobody, PathTrust::kUntrusted,
       "open may be written by others"},
      {"a folder of another user", base + "/strangers/task.hgs", rootAndNobody, PathTrust::kUntrusted,
       "strangers belongs to uid 1"},
      {"a file of a user not named", base + "/mine/task.hgs", rootOnly, PathTrust::kUntrusted,
       "mine belongs to uid 65534"},
      {"a link that leads out", base + "/mine/link-out.hgs", rootAndNobody, PathTrust::kUntrusted,
       "open may be written by others"},
      {"a link of the user's, within", base + "/mine/link-in.hgs", rootAndNobody, PathTrust::kTrusted, ""},
      {"a link of another user", base + "/mine/link-of-another.hgs", rootAndNobody, PathTrust::kUntrusted,
       "link-of-another.hgs belongs to uid 1"},
      {"a link that loops", base + "/mine/loop.hgs", rootAndNobody, PathTrust::kUntrusted, "too many links"},
      {"a missing file", base + "/mine/gone.hgs", rootAndNobody, PathTrust::kMissing, "gone.hgs does not exist"},
      {"dot-dot out of the user's folder", base + "/mine/../open/task.hgs", rootAndNobody, PathTrust::kUntrusted,
       "open may be written by others"},
      {"a relative path", "mine/task.hgs", rootAndNobody, PathTrust::kUntrusted, "not an absolute path"},
  };
  for (const auto& c : cases) {
    // A fresh string per row keeps a reason left by an earlier row from matching this one.
    std::string why;
    EXPECT_EQ(JudgePath(c.path, c.owners, why), c.expected) << c.name << ": " << why;
    // An empty piece is found in any string, so a row whose because is empty checks the verdict
    // alone.
    EXPECT_NE(why.find(c.because), std::string::npos) << c.name << ": " << why;
  }
}

TEST(PathTrust, APrivateFolderIsTheUsersAloneAndNoLink) {
  if (geteuid() != 0) GTEST_SKIP() << "giving folders to another user needs root; this test runs as uid " << geteuid();
  const std::string base = hgtest::MakeTempDir("private");
  Make(base + "/own", 0, 0700);
  // Others may read this folder but not write to it, which is enough to pass.
  Make(base + "/readable", 0, 0755);
  Make(base + "/writable", 0, 0777);
  // Owner and mode are both wrong here, and the expected reason is the one about the owner.
  Make(base + "/squatted", kNobody, 0777);
  // The target passes by itself, so a check that followed the link would wrongly accept it.
  fs::create_symlink(base + "/own", base + "/link");
  const struct {
    const char* name;
    bool privateFolder;
    const char* because;
  } cases[] = {
      {"own", true, ""},
      {"readable", true, ""},
      {"writable", false, "may be written by others"},
      {"squatted", false, "belongs to uid 65534, not to uid 0"},
      {"link", false, "is not a folder"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(IsPrivateFolder(base + "/" + c.name, 0, why), c.privateFolder) << c.name << ": " << why;
    EXPECT_NE(why.find(c.because), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace platform
