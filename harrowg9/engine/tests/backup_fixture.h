/*
 * Gives a test a CTaskJob that is wired to a log file, a progress window and a run context,
 * without starting a run itself. SetUp builds these in order of need: the settings store and
 * folders, the job's pages, its log, the display factory, the window, and last the context the job
 * points to. What the code under test tells the window is collected in shown_, and what it logs is
 * read back through LogLines. TearDown takes back the display factory and the settings store,
 * which would otherwise outlive the test object.
 */
#pragma once
// Backup jobs made in tests: a settings store and folders of their own, a task log, a scripted
// prompter, a progress window whose display records what it is shown, and helpers for trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/task_log.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {

// What the run's progress window was told.
class RecordingDisplay : public SilentProgressDisplay {
 public:
  struct Shown {
    std::vector<std::string> statusTexts;
    std::vector<std::string> captions;
    std::vector<int> fileBars;
    std::vector<int> totalBars;
  };

  // The factory gives the display away in a unique_ptr, so the test keeps no pointer to it; the
  // shared record stays readable after the display is gone.
  explicit RecordingDisplay(std::shared_ptr<Shown> shown) : shown_(std::move(shown)) {}
  void SetStatusText(const std::string& text) override { shown_->statusTexts.push_back(text); }
  void SetCaption(const std::string& text) override { shown_->captions.push_back(text); }
  void SetFileBar(int position) override { shown_->fileBars.push_back(position); }
  void SetTotalBar(int position) override { shown_->totalBars.push_back(position); }

 private:
  std::shared_ptr<Shown> shown_;
};

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    // Deleted here as well as in TearDown, because a test that crashed never reaches its TearDown
    // and its values would be read by this one.
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    root_ = hgtest::MakeTempDir("backup");
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(root_ + "/logs"));
    std::filesystem::create_directories(root_ + "/logs");
    std::filesystem::create_directories(root_ + "/work");
    UnattendedFlag = 0;
    job_.Reset();
    job_.CreatePages();
    job_.m_run.workingFolder = Windows("work");
    job_.m_run.log = std::make_unique<CLog>(root_ + "/logs/task.log", 0, platform::FALSE);
    // In place before the window is created below. The lambda holds a share of the record, so the
    // record lives at least as long as the factory does.
    SetProgressDisplayFactory([shown = shown_](const ProgressDisplaySetup&) -> std::unique_ptr<ProgressDisplay> {
      return std::make_unique<RecordingDisplay>(shown);
    });
    progress_->Create();
    context_.progress = progress_.get();
    job_.m_run.runContext = &context_;
  }
  void TearDown() override {
    progress_->DestroyWindow();
    SetProgressDisplayFactory({});
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
  }

  // A file below the test's folder, made with its folders.
  std::string MakeFile(const std::string& relative, const std::string& bytes = "x") {
    const std::string path = root_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    hgtest::WriteFile(path, bytes);
    return Windows(relative);
  }
  // '/' and '\' both separate the relative part, as tests write it either way.
  std::string Windows(std::string relative) const {
    // The separators are unified first because root_ is a POSIX path: "work\a" and "work/a" both
    // name the same file. An empty argument gives the root itself, without a slash at its end.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return platform::ToWindowsPath(root_ + (relative.empty() ? "" : "/" + relative));
  }
  std::string Posix(const std::string& relative) const { return root_ + "/" + relative; }

  // The sources as the job stores them: each in double quotes, one blank apart.
  void SetSources(const std::vector<std::string>& sources) {
    job_.m_strSources.clear();
    // The last source is followed by a blank too.
    for (const std::string& source : sources) job_.m_strSources += "\"" + source + "\" ";
  }

  // Empty when there is no log file yet. Blank lines are dropped, so an index into the result
  // counts only lines with text.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(root_ + "/logs/task.log")) return lines;
    std::istringstream text(hgtest::ReadFile(root_ + "/logs/task.log"));
    for (std::string line; std::getline(text, line);) {
      // std::getline splits at the line feed and leaves the carriage return of a CR LF pair on the
      // line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  std::string root_;
  CTaskJob job_;
  std::shared_ptr<RecordingDisplay::Shown> shown_ = std::make_shared<RecordingDisplay::Shown>();
  std::shared_ptr<CDoubleProgress> progress_ = std::make_shared<CDoubleProgress>();
  BackupRunContext context_;
  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  // Must stay declared after prompter_: members are initialised in order of declaration, and this
  // one takes the pointer.
  platform::ScopedPrompter scopedPrompter_{prompter_};
};

}  // namespace harrowg9
