#pragma once
// Whole restore runs inside the test process, started as the task tree starts them
// (StartRestoreRequest, a progress thread, the restore thread and its worker), after backups made
// by the same test with the backup-run fixture. The overwrite and code questions are answered
// from scripts the test queues.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "common/pending_runs.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/engine/restore_run_thread.h"
#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/runner/start_restore_request.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/global_memory.h"

namespace harrowg9::test {

// A file or folder of a tree: its bytes ("<folder>" for a folder) and its modification second.
struct TreeItem {
  std::string bytes;
  std::int64_t modified = 0;
  bool operator==(const TreeItem&) const = default;
};
using Tree = std::map<std::string, TreeItem>;

// The folder a restore with path names puts the sources in: their path without the drive.
inline std::string StoredSourceFolder(const std::string& posixFolder) { return posixFolder.substr(1) + "/src"; }

inline Tree TreeOf(const std::string& root) {
  Tree tree;
  if (!std::filesystem::exists(root)) return tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    struct stat info {};
    ::lstat(item.path().c_str(), &info);
    const std::string name = std::filesystem::relative(item.path(), root).string();
    tree[name] = {item.is_directory() ? "<folder>" : hgtest::ReadFile(item.path().string()),
                  item.is_directory() ? 0 : static_cast<std::int64_t>(info.st_mtime)};
  }
  return tree;
}

// A folder that nobody, root included, may change while this lives (the file system's immutable
// flag): one whose mode a restore cannot set. Only root may set the flag.
class UnchangeableFolder {
 public:
  explicit UnchangeableFolder(std::string path) : path_(std::move(path)), set_(Flag(true)) {}
  ~UnchangeableFolder() {
    if (set_) Flag(false);
  }
  UnchangeableFolder(const UnchangeableFolder&) = delete;
  UnchangeableFolder& operator=(const UnchangeableFolder&) = delete;
  bool IsSet() const { return set_; }

 private:
  bool Flag(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  std::string path_;
  bool set_;
};

// A wizard page that keeps the run's status lines and its result.
class RecordingStatusPage : public SilentRestoreStatusPage {
 public:
  void AddStatusLine(const std::string& text, int kind) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({text, kind});
  }
  void OnRestoreDone(int value) override { result = value; }
  // The lines of the kind, in order (every line for kind 0).
  std::vector<std::string> Lines(int kind = 0) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& [text, lineKind] : lines_)
      if (kind == 0 || lineKind == kind) texts.push_back(text);
    return texts;
  }
  std::atomic<int> result{-1};

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, int>> lines_;
};

class RestoreRunTest : public BackupRunTest {
 protected:
  void SetUp() override {
    BackupRunTest::SetUp();
    RunThreadFactory factory;
    factory.backup = NewBackupRunThread;
    factory.restore = NewRestoreRunThread;
    SetRunThreadFactory(std::move(factory));
    RestoreQuestions questions;
    questions.overwrite = [this](const OverwriteQuestion& question, int& answer) {
      std::lock_guard lock(mutex_);
      overwriteAsked_.push_back(question.existingPath);
      if (overwriteAnswers_.empty()) return false;
      answer = overwriteAnswers_.front();
      overwriteAnswers_.pop_front();
      return true;
    };
    questions.code = [this](const CodeQuestion& question, CodeAnswer& answer) {
      std::lock_guard lock(mutex_);
      codeAsked_.push_back(question.prompt);
      if (codeAnswers_.empty()) return false;
      answer = codeAnswers_.front();
      codeAnswers_.pop_front();
      return true;
    };
    SetRestoreQuestions(std::move(questions));
  }
  void TearDown() override {
    SetRestoreQuestions({});
    BackupRunTest::TearDown();
  }

  // The wizard's record of a restore of every entry to a folder below the test's folder.
  static void ToFolder(ExtractWizardData& data, const std::string& windowsFolder, int pathNames, int singleCall = 1) {
    data.Reset();
    data.restoreKind = 2;
    data.targetFolder = windowsFolder;
    data.keepFolderStructure = pathNames;
    data.allFiles = singleCall;
  }

  // Starts the restore as the task tree does and waits for its end; `name` is what the run's
  // end line names (the task, else the archive's file name).
  void Restore(ExtractWizardData& data, const std::string& name, const std::string& task = {}) {
    const std::string line = "Restore - " + name + " is done";
    const std::size_t before = Count(ProgramLog(), line);
    CCatalogItem* node = nullptr;
    if (!task.empty()) {
      data.taskName = task;
      node = tree_.GetRecord(tree_.AddTaskItem(task, 0)).get();
    }
    ASSERT_EQ(StartRestoreRequest(tree_, tree_.GetSafeHwnd(), &data, node), 1);
    ASSERT_TRUE(WaitForLog(line, before + 1)) << ProgramLog();
    // Giving the run back is the restore thread's last act, after the page and the tree heard of its end.
    ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty() && PendingRunCount() == 0; },
                                             std::chrono::seconds(60)));
  }

  bool Restored(const std::string& name) const {
    return Count(ProgramLog(), "Restore - " + name + " is done (restored).") > 0;
  }

  // The catalog of a task's only run, its entries unpacked, with its folder block.
  static std::shared_ptr<ArchiveListing> Catalog(const std::string& task) {
    std::shared_ptr<ArchiveListing> listing(new ArchiveListing, DeleteArchiveListing);
    if (ReadZif(MakeCatalogFilePath(task, task), *listing, false, true, true) == nullptr) return nullptr;
    return listing;
  }

  // The listing's folder block as the wizard hands it over.
  static void AttachFolderBlock(ExtractWizardData& data, const ArchiveListing& listing) {
    ASSERT_NE(listing.blockA, nullptr);
    data.attachedFileBlockSize = static_cast<int>(listing.blockA->size());
    data.attachedFileBlock = platform::GlobalAlloc(platform::GHND, listing.blockA->size());
    std::memcpy(platform::GlobalLock(data.attachedFileBlock), listing.blockA->data(), listing.blockA->size());
    platform::GlobalUnlock(data.attachedFileBlock);
  }

  // A restore of the whole listing (one call) or of its selection (entry by entry) to the
  // original place.
  static void ToOriginalPlace(ExtractWizardData& data, const std::shared_ptr<ArchiveListing>& listing, int singleCall,
                              RestoreStatusPage* page = nullptr) {
    data.Reset();
    data.restoreKind = 1;
    data.allFiles = singleCall;
    data.keepFolderStructure = 1;
    data.currentListing = listing;
    data.statusPage = page;
    AttachFolderBlock(data, *listing);
  }

  void AnswerOverwrite(int answer) {
    std::lock_guard lock(mutex_);
    overwriteAnswers_.push_back(answer);
  }
  void AnswerCode(int button, std::string code = {}) {
    std::lock_guard lock(mutex_);
    codeAnswers_.push_back({button, std::move(code)});
  }
  std::vector<std::string> OverwriteAsked() {
    std::lock_guard lock(mutex_);
    return overwriteAsked_;
  }
  std::vector<std::string> CodeAsked() {
    std::lock_guard lock(mutex_);
    return codeAsked_;
  }

  std::string Posix(const std::string& relative) const { return posixFolder_ + "/" + relative; }

 private:
  std::mutex mutex_;
  std::deque<int> overwriteAnswers_;
  std::deque<CodeAnswer> codeAnswers_;
  std::vector<std::string> overwriteAsked_;
  std::vector<std::string> codeAsked_;
};

}  // namespace harrowg9::test
