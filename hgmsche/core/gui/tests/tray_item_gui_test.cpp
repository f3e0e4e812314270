// The scheduler's item in the notification area as a desktop panel meets it on a private session
// bus: a test watcher (python3-gi) takes the items registered with it and reads their icon and
// menu back, as a panel would. Without a watcher the scheduler shows wx's tray icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hgmsche/core/gui/scheduler_frame_window.h"
#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/schedule_time.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/sv_script.h"
#include "hgmsche/core/tests/counting_launcher.h"
#include "hgmsche/core/tests/scheduler_process.h"
#include "hgmsche/core/tests/scheduler_test_state.h"
#include "hgmsche/core/tray_menu_scripts.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"

namespace hgmsche {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kBusTimeout{20000};

std::string Quoted(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + platform::QuoteArgument(argument);
  return line;
}

// A run of the watcher script's probe; this process goes on serving its windows and its own item
// on the bus meanwhile.
std::string Probe(const std::vector<std::string>& arguments) {
  const std::string output = hgtest::Root() + "/probe.txt";
  platform::ProcessStartInfo info;
  info.commandLine = Quoted({"/bin/sh", "-c", "\"$0\" \"$@\" >\"$HG_PROBE_OUTPUT\"",
                             hgtest::DataPath("status_notifier_watcher.py")}) +
                     " " + Quoted(arguments);
  setenv("HG_PROBE_OUTPUT", output.c_str(), 1);
  fs::remove(output);
  const auto probe = platform::Process::Start(info);
  if (!probe || !hgtest::RunEventsUntil([&] { return probe->Wait(0) == platform::WAIT_OBJECT_0; }, kBusTimeout))
    return "probe did not end";
  return fs::exists(output) ? hgtest::ReadFile(output) : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

void AddTrayMenuEntries(const std::vector<std::pair<std::string, std::string>>& entries) {
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kTrayMenuKey, platform::KEY_ALL_ACCESS, &key), 0);
  for (const auto& [caption, path] : entries)
    platform::RegSetValueEx(key, caption.c_str(), platform::REG_SZ, reinterpret_cast<const platform::BYTE*>(path.c_str()),
                            static_cast<platform::DWORD>(path.size() + 1));
  platform::RegCloseKey(key);
}

class TrayItem : public testing::Test {
 protected:
  void SetUp() override {
    ResetSchedulerTestState();
    items_ = hgtest::Root() + "/items.txt";
    fs::remove(items_);
  }
  void TearDown() override { StopWatcher(); }

  void StartWatcher() {
    fs::remove(items_);
    platform::ProcessStartInfo info;
    info.commandLine = Quoted({hgtest::DataPath("status_notifier_watcher.py"), "serve", items_});
    watcher_ = platform::Process::Start(info);
    ASSERT_TRUE(watcher_);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return fs::exists(items_); }, kBusTimeout));
  }
  void StopWatcher() {
    if (!watcher_) return;
    watcher_->Terminate(0);
    watcher_->Wait(10000);
    watcher_.reset();
  }

  // The registered items on the bus and not passive, "service path" each.
  std::vector<std::string> LiveItems() { return Lines(Probe({"items", items_})); }
  std::vector<std::string> WaitForLiveItems(std::size_t count) {
    std::vector<std::string> items;
    hgtest::RunEventsUntil([&] { return (items = LiveItems()).size() == count; }, kBusTimeout);
    return items;
  }
  static std::vector<std::string> Address(const std::string& item) {
    const std::size_t space = item.find(' ');
    return {item.substr(0, space), item.substr(space + 1)};
  }

  std::string items_;
  std::unique_ptr<platform::Process> watcher_;
};

std::string IconOf(const std::vector<std::string>& address) {
  return Probe({"icon", address[0], address[1]});
}

TEST_F(TrayItem, TheProgramRegistersOneItemWhoseMenuAndMiddleClickStartTheMainProgramAndTrayTogglesIt) {
  const std::string programs = hgtest::Root() + "/programs";
  fs::create_directories(programs);
  fs::copy_file(hgtest::BinPath("hgmSche"), programs + "/hgmSche");
  fs::copy_file(hgtest::DataPath("harrowg9_stub.sh"), programs + "/Harrowg9");
  fs::permissions(programs + "/Harrowg9", fs::perms::owner_all);
  const std::string record = hgtest::Root() + "/stub-record";
  setenv("HG_STUB_RECORD", record.c_str(), 1);
  const std::string mail = platform::ToWindowsPath(hgtest::Root() + "/My Mail.hgs");
  AddTrayMenuEntries({{"Documents", "C:\\Tasks\\Documents.hgs"}, {"Mail", mail}, {"Photos", "C:\\Tasks\\Photos.hgs"}});
  StartWatcher();

  Scheduler scheduler("-s", programs + "/hgmSche");
  const std::vector<std::string> items = WaitForLiveItems(1);
  ASSERT_EQ(items.size(), 1u);
  const std::vector<std::string> item = Address(items[0]);
  // No schedule file: the scheduler waits paused.
  EXPECT_EQ(IconOf(item), TrayIconName(kPausedTrayIcon) + "\n");

  // depth, id, label: the entries, the three captions under each backup entry. The item may be
  // seen on the bus before its menu holds the backup entries.
  std::vector<std::string> layout;
  hgtest::RunEventsUntil([&] { return (layout = Lines(Probe({"menu", item[0], item[1]}))).size() == 12; }, kBusTimeout);
  std::vector<std::string> labels;
  std::string mailNowId;
  for (const std::string& line : layout) {
    const std::size_t idEnd = line.find('\t', 2);
    labels.push_back(line.substr(0, 2) + line.substr(idEnd + 1));
    if (labels.size() == 5) mailNowId = line.substr(2, idEnd - 2);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1\tOpen _Harrowgleam 9", "1\tOpen _Harrowgleam 9 As Administrator",
                                              "1\tBackup _Now", "2\tDocuments", "2\tMail", "2\tPhotos",
                                              "1\tBackup and _Shutdown", "2\tDocuments", "2\tMail", "2\tPhotos",
                                              "1\t-", "1\t_Close"}))
      << Probe({"menu", item[0], item[1]});

  ASSERT_FALSE(mailNowId.empty());
  Probe({"click", item[0], item[1], mailNowId});
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ReadIfThere(record).find("end\n") != std::string::npos; }, kBusTimeout));
  const std::vector<std::string> started = Lines(ReadIfThere(record));
  ASSERT_EQ(started.size(), 4u) << ReadIfThere(record);
  EXPECT_EQ(started[1], "/B");
  EXPECT_EQ(started[2], mail);

  // A middle click on the item opens the main program without a task.
  fs::remove(record);
  Probe({"middle", item[0], item[1]});
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ReadIfThere(record).find("end\n") != std::string::npos; }, kBusTimeout));
  EXPECT_EQ(Lines(ReadIfThere(record)).size(), 2u) << ReadIfThere(record);

  // "/Tray" takes the item away; a second one brings it back.
  const auto toggleTray = [] {
    const std::string text = "/Tray";
    platform::COPYDATASTRUCT copy;
    copy.cbData = static_cast<platform::DWORD>(text.size());
    copy.lpData = text.data();
    return platform::SendCopyData(platform::FindWindow(kUserSchedulerClass), 0, copy, 30000);
  };
  EXPECT_EQ(toggleTray(), 1);
  EXPECT_EQ(WaitForLiveItems(0).size(), 0u);
  EXPECT_EQ(toggleTray(), 1);
  EXPECT_EQ(WaitForLiveItems(1).size(), 1u);
}

// The icon follows pause and resume; the panel's click on the item (Activate) shows the
// scheduler's window, as a double click on the legacy tray's icon does.
TEST_F(TrayItem, TheItemsIconFollowsPauseAndResumeAndActivatingItShowsTheWindow) {
  StartWatcher();
  CSvDoc document;
  CountingLauncher launcher;
  auto frame = std::make_unique<SchedulerFrameWindow>(document, launcher);
  document.OnNewDocument();
  // A script not due for years keeps the scheduler running after its first pass: with nothing
  // to wait for it pauses itself a second after the resume, sooner than a busy panel reads it.
  auto later = std::make_unique<CSvScript>();
  later->description = platform::ToWindowsPath(hgtest::Root() + "/later.hgs");
  later->type = kDaily;
  later->SetData(1, 1);
  later->startTime = later->startDate = MakeLocalTime(2099, 1, 1);
  document.InsertScript(std::move(later), -1);
  const std::vector<std::string> items = WaitForLiveItems(1);
  ASSERT_EQ(items.size(), 1u);
  const std::vector<std::string> item = Address(items[0]);
  EXPECT_EQ(IconOf(item), TrayIconName(kPausedTrayIcon) + "\n");
  // The panel reads the icon the item shows once the change has reached it.
  const auto shows = [&](int icon) {
    return hgtest::RunEventsUntil([&] { return IconOf(item) == TrayIconName(icon) + "\n"; }, kBusTimeout);
  };
  frame->ResumeScheduler();
  EXPECT_TRUE(shows(kRunningTrayIcon)) << IconOf(item);
  frame->PauseScheduler();
  EXPECT_TRUE(shows(kPausedTrayIcon)) << IconOf(item);

  ASSERT_FALSE(frame->Window()->IsShown());
  EXPECT_EQ(Probe({"activate", item[0], item[1]}), "");
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return frame->Window()->IsShownOnScreen(); }, kBusTimeout));
}

// A panel that starts after the scheduler, or starts again, gets the item: until a watcher takes
// its name the scheduler shows wx's icon.
TEST_F(TrayItem, AWatcherThatStartsAfterTheSchedulerOrAgainGetsTheItem) {
  CSvDoc document;
  CountingLauncher launcher;
  auto frame = std::make_unique<SchedulerFrameWindow>(document, launcher);
  ASSERT_TRUE(frame->Tray().Shown());
  for (int start = 0; start < 2; ++start) {
    StartWatcher();
    const std::vector<std::string> items = WaitForLiveItems(1);
    ASSERT_EQ(items.size(), 1u) << "watcher start " << start;
    EXPECT_EQ(IconOf(Address(items[0])), TrayIconName(kPausedTrayIcon) + "\n");
    StopWatcher();
  }
}

TEST_F(TrayItem, WithoutAWatcherTheIconIsWxsAndTheLogSaysSo) {
  CSvDoc document;
  CountingLauncher launcher;
  auto frame = std::make_unique<SchedulerFrameWindow>(document, launcher);
  EXPECT_TRUE(frame->Tray().Shown());
  EXPECT_NE(ReadIfThere(platform::ToPosixPath(SchedulerLogPath())).find("No StatusNotifierWatcher on the session bus"),
            std::string::npos);
}

}  // namespace
}  // namespace hgmsche
