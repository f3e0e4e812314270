// Whose a script is: the owner key and the owners of the task-script files it names, and of the
// folders they lie in.
#include <gtest/gtest.h>

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

#include "hgmsche/core/sv_doc.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace hgmsche {
namespace {

// An unknown name gives -1, which chown takes as "leave the owner alone". The test therefore
// asserts on both results before using them; otherwise the files would quietly stay root's.
uid_t UidOf(const char* name) {
  const passwd* entry = getpwnam(name);
  return entry ? entry->pw_uid : static_cast<uid_t>(-1);
}

TEST(ScriptOwnership, OwnerKeyAndFileOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root; this test runs as uid " << geteuid();
  const uid_t user = UidOf("nobody");
  const uid_t other = UidOf("daemon");
  ASSERT_NE(user, static_cast<uid_t>(-1));
  ASSERT_NE(other, static_cast<uid_t>(-1));
  const std::string folder = hgtest::MakeTempDir("owners");
  // Returns the Windows form, as the scripts store it. A subfolder in the name must exist before
  // the call.
  const auto file = [&](const std::string& name, uid_t owner) {
    const std::string posix = folder + "/" + name;
    hgtest::WriteFile(posix, "[Task]\r\n");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // lambda that returns a string.
    EXPECT_EQ(chown(posix.c_str(), owner, static_cast<gid_t>(-1)), 0);
    return platform::ToWindowsPath(posix);
  };
  const std::string mine = file("mine.hgs", user);
  const std::string roots = file("root.hgs", 0);
  const std::string others = file("other.hgs", other);
  const std::string gone = platform::ToWindowsPath(folder + "/gone.hgs");
  // The user's file in a folder another user may change: it could be swapped before the run.
  std::filesystem::create_directory(folder + "/open");
  // Set separately, since the umask can narrow the mode a new folder gets.
  std::filesystem::permissions(folder + "/open", std::filesystem::perms::all);
  const std::string exposed = file("open/mine.hgs", user);

  struct Case {
    const char* name;
    std::string creator;
    int type;
    std::string description;
    std::string taskParameters;  // empty: no task
    ScriptOwnership expected;
  };
  // Most cases name the same file twice; "another user's task" pairs the user's own description
  // with a foreign task file, so checking the description alone would not pass. The reminder's
  // path carries an appended "1" that names no existing file, so it must be dropped before the
  // owner is looked up.
  const Case cases[] = {
      {"the user's file", "Harrowgleamnobody", kDaily, mine, "\"" + mine + "\"", ScriptOwnership::kOwned},
      {"root's file", "Harrowgleamnobody", kDaily, roots, "\"" + roots + "\"", ScriptOwnership::kNotOwned},
      {"a folder others may change", "Harrowgleamnobody", kDaily, exposed, "\"" + exposed + "\"",
       ScriptOwnership::kNotOwned},
      {"another user's file", "Harrowgleamnobody", kDaily, others, "\"" + others + "\"", ScriptOwnership::kNotOwned},
      {"another user's task", "Harrowgleamnobody", kDaily, mine, "\"" + others + "\"", ScriptOwnership::kNotOwned},
      {"a missing file", "Harrowgleamnobody", kDaily, gone, "\"" + gone + "\"", ScriptOwnership::kFileGone},
      {"a reminder's path ends in 1", "Harrowgleamnobody", kBackupReminder, mine + "1", "", ScriptOwnership::kOwned},
      {"another owner key", "Harrowgleamdaemon", kDaily, mine, "\"" + mine + "\"", ScriptOwnership::kNotOwned},
  };
  CSvDoc document;
  for (const Case& c : cases) {
    auto script = std::make_unique<CSvScript>();
    script->creator = c.creator;
    script->type = c.type;
    script->description = c.description;
    if (!c.taskParameters.empty()) {
      auto task = std::make_unique<CSvTask>();
      task->parameters = c.taskParameters;
      script->InsertTask(std::move(task), -1);
    }
    document.InsertScript(std::move(script), -1);
    // Position -1 is expected to append, which makes the script just inserted the last one.
    EXPECT_EQ(document.OwnershipOf(document.ScriptCount() - 1, "nobody"), c.expected) << c.name;
  }
  // An index one past the end counts as not owned.
  EXPECT_EQ(document.OwnershipOf(document.ScriptCount(), "nobody"), ScriptOwnership::kNotOwned);
}

}  // namespace
}  // namespace hgmsche
