// Runs of tasks with "VSS" on from start to end: every file is read from its copy below the
// run's working folder, made by the open-file copy library beside the program, and the copies
// are gone when the run is over; a file that keeps changing while it is copied fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "backup_run_fixture.h"
#include "hgmvss/hgmvss.h"
#include "platform/base/path_map.h"
#include "platform/process/module_loader.h"

namespace harrowg9 {
namespace {

// What the library's hook does to the files of the running copy.
struct HookPlan {
  std::string tempFolder;   // POSIX: where the runs' working folders are
  bool markCopy = false;    // appends "shadow\n" to the copy of src/a.txt
  bool rewriteSource = false;  // rewrites src/a.txt after each of its copies, each time longer
  int rewrites = 0;
};

void AfterCopy(const char* source, void* context) {
  auto& plan = *static_cast<HookPlan*>(context);
  const std::string path = platform::ToPosixPath(source);
  if (!path.ends_with("/src/a.txt")) return;
  if (plan.rewriteSource) {
    ++plan.rewrites;
    std::thread([&] { hgtest::WriteFile(path, std::string(static_cast<std::size_t>(plan.rewrites), 'w')); }).join();
  }
  if (!plan.markCopy) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(plan.tempFolder)) {
    const std::string copy = entry.path().string();
    if (entry.is_regular_file() && copy.find("/Vss/") != std::string::npos && copy.ends_with("/src/a.txt")) {
      hgtest::WriteFile(copy, hgtest::ReadFile(copy) + "shadow\n");
    }
  }
}

class ShadowCopyRunTest : public test::BackupRunTest {
 protected:
  void SetUp() override {
    BackupRunTest::SetUp();
    // The program's own load of the library finds this one, already loaded.
    library_ = platform::LoadLibrary(hgtest::BinPath("hgmvss.so"));
    ASSERT_NE(library_, nullptr);
    setHook_ = reinterpret_cast<decltype(&HgmVssSetAfterCopyHook)>(
        platform::GetProcAddress(library_, "HgmVssSetAfterCopyHook"));
    ASSERT_NE(setHook_, nullptr);
    plan_.tempFolder = posixFolder_ + "/Temp";
    setHook_(AfterCopy, &plan_);
  }
  void TearDown() override {
    if (setHook_ != nullptr) setHook_(nullptr, nullptr);
    if (library_ != nullptr) platform::FreeLibrary(library_);
    BackupRunTest::TearDown();
  }
  bool ShadowFolderLeft() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(posixFolder_ + "/Temp"))
      if (entry.path().filename() == "Vss") return true;
    return false;
  }
  // The one file of that name below the folder.
  std::string FindFile(const std::string& folder, const std::string& name) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.path().filename() == name) return entry.path().string();
    return {};
  }

  platform::HMODULE library_ = nullptr;
  decltype(&HgmVssSetAfterCopyHook) setHook_ = nullptr;
  HookPlan plan_;
};

TEST_F(ShadowCopyRunTest, ZipAndPlainCopyRunsReadEveryFileFromItsCopy) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  plan_.markCopy = true;
  const std::string bytes = hgtest::ReadFile(posixFolder_ + "/src/sub/b.bin");

  WriteTask("Zipped", test::Changed([](CTaskJob& job) { job.m_pAdvanced->m_bOpenFileBackup = 1; }));
  Run("Zipped");
  const std::string archive = posixFolder_ + "/MyBackup/Zipped.zip";
  EXPECT_EQ(hgtest::RunShell("unzip -tq " + hgtest::ShellQuote(archive) + " >/dev/null"), 0);
  const std::string stored = posixFolder_.substr(1) + "/src/";
  EXPECT_EQ(hgtest::ShellOutput("unzip -Z1 " + hgtest::ShellQuote(archive) + " | sort"),
            stored + "a.txt\n" + stored + "sub/b.bin\n");
  EXPECT_EQ(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(archive) + " " + hgtest::ShellQuote(stored + "a.txt")),
            "hello\nshadow\n");
  EXPECT_TRUE(hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(archive) + " " + hgtest::ShellQuote(stored + "sub/b.bin")) ==
              bytes);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_FALSE(ShadowFolderLeft());

  WriteTask("Copied", test::Changed(
                          [](CTaskJob& job) {
                            job.m_pAdvanced->m_bOpenFileBackup = 1;
                            job.m_nArchiveFormat = 2;
                          },
                          1, Windows("Copies")));
  Run("Copied");
  EXPECT_EQ(hgtest::ReadFile(FindFile(posixFolder_ + "/Copies", "a.txt")), "hello\nshadow\n");
  EXPECT_TRUE(hgtest::ReadFile(FindFile(posixFolder_ + "/Copies", "b.bin")) == bytes);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_FALSE(ShadowFolderLeft());
  // The library says of each file how it was copied.
  const std::string log = TaskLog("Copied");
  for (const char* name : {"\\src\\a.txt", "\\src\\sub\\b.bin"}) {
    EXPECT_TRUE(log.find(std::string("Cloned ") + folder_ + name) != std::string::npos ||
                log.find(std::string("Copied ") + folder_ + name) != std::string::npos)
        << name << " in\n" << log;
  }
}

TEST_F(ShadowCopyRunTest, AFileThatKeepsChangingFailsTheRunAndDropsTheShutdown) {
  plan_.rewriteSource = true;
  WriteTask("Busy", test::Changed([](CTaskJob& job) { job.m_pAdvanced->m_bOpenFileBackup = 1; }));
  Run("Busy", 0, 1);
  EXPECT_EQ(plan_.rewrites, 2);
  const std::string log = TaskLog("Busy");
  EXPECT_NE(log.find("Failed to copy " + folder_ + "\\src\\a.txt: it changed while it was copied"), std::string::npos)
      << log;
  EXPECT_EQ(LastTaskLogLine("Busy").rfind("--- Harrowgleam Backup Completed - Failed to create shadow copy. ", 0), 0u)
      << log;
  ASSERT_FALSE(Journal().empty());
  EXPECT_EQ(Journal().back().status, kHistoryStatusFailed);
  EXPECT_EQ(RunFailureFlag, 1);
  EXPECT_EQ(ShutdownWhenDoneFlag, 0);
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  EXPECT_FALSE(std::filesystem::exists(posixFolder_ + "/MyBackup/Busy.zip"));
  EXPECT_FALSE(ShadowFolderLeft());
}

}  // namespace
}  // namespace harrowg9
