// The frame and its heartbeat in this process, with a fake launcher: when passes come, when the
// scheduler pauses by itself, how WM_COPYDATA texts and requests are answered and from whom, and
// requests and ticks that arrive while a pass waits for a prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include <unistd.h>

#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/tests/counting_launcher.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/script_ownership.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/user_info.h"
#include "records/schedule_request.h"

namespace hgmsche {
namespace {

// A frame whose start prompt lets the test act while the pass waits, as a prompt window would.
class PromptingFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  std::function<void()> whileAsking;

 protected:
  platform::LRESULT OnStartPrompt(const char*) override {
    if (whileAsking) whileAsking();
    return 1;
  }
};

class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    TheSchedulerState() = SchedulerState{};
    platform::GetUserName(me_);
    TheSchedulerState().userName = me_;
    InitSchedulerLog();
    folder_ = hgtest::MakeTempDir("tasks");
    document_.OnNewDocument();
    now_ = LocalMidnight(std::time(nullptr));
  }

  std::vector<std::uint8_t> Request(std::int32_t command, const std::string& name, int type = kDaily) {
    hgtest::WriteFile(folder_ + "/" + name, "[Task]\r\n");
    ScheduleRequest request;
    request.command = command;
    request.ownerKey = MakeOwnerKey(me_);
    request.scriptPath = platform::ToWindowsPath(folder_ + "/" + name);
    const LocalTimeParts today = ToLocalParts(std::time(nullptr));
    request.startDate = static_cast<std::uint16_t>(today.day | today.month << 5 | (today.year - 1980) << 9);
    request.scheduleType = type;
    request.scheduleData[0] = 1;
    request.parameters = "\"" + request.scriptPath + "\"";
    std::vector<std::uint8_t> bytes(kScheduleRequestSize);
    SerializeScheduleRequest(request, std::span<std::uint8_t, kScheduleRequestSize>(bytes.data(), kScheduleRequestSize));
    return bytes;
  }

  static platform::COPYDATASTRUCT Record(const void* data, std::size_t size, uid_t sender = geteuid()) {
    platform::COPYDATASTRUCT record;
    record.lpData = data;
    record.cbData = static_cast<platform::DWORD>(size);
    record.senderUserId = sender;
    return record;
  }

  void Tick(CMainFrame& frame) {
    platform::SendMessage(frame.GetHeartbeat().Handle(), platform::WM_TIMER, kHeartbeatTimer, 0);
  }

  std::string me_;
  std::string folder_;
  CSvDoc document_;
  CountingLauncher launcher_;
  // The frames' clock: today's midnight unless a test moves it, so the requests' scripts, made
  // today at 00:00, are set at their start time and due at once.
  ScheduleTime now_ = 0;
  RunTable::Clock clock_ = [this] { return now_; };
};

TEST_F(FrameTest, PassesComeOneSecondAfterAResumeThenFiveAfterEachAndStopWhenNothingIsLeft) {
  CMainFrame frame(document_, launcher_, clock_);
  EXPECT_EQ(platform::MillisecondsUntilNextTimer(), -1);
  const std::vector<std::uint8_t> add = Request(kScheduleAdd, "once.hgs", kOnce);
  EXPECT_EQ(frame.OnCopyDataRequest(0, Record(add.data(), add.size())), 1);
  EXPECT_TRUE(document_.IsRunning());
  EXPECT_GT(platform::MillisecondsUntilNextTimer(), 0);
  EXPECT_LE(platform::MillisecondsUntilNextTimer(), 1000);

  Tick(frame);
  EXPECT_EQ(launcher_.started.size(), 1u);
  EXPECT_GT(platform::MillisecondsUntilNextTimer(), 1000);
  EXPECT_LE(platform::MillisecondsUntilNextTimer(), 5000);

  // The "Once" run completes at the next pass; nothing is left, so the scheduler pauses.
  Tick(frame);
  EXPECT_FALSE(document_.IsRunning());
  EXPECT_EQ(platform::MillisecondsUntilNextTimer(), -1);
}

// A request that arrives after its start time today (the wizard's Finish a little after the
// time it proposed) runs nothing before its next due day.
TEST_F(FrameTest, AScheduleSetAfterItsStartTimeWaitsForItsNextDueDay) {
  CMainFrame frame(document_, launcher_, clock_);
  now_ += 10 * 60 * 60;
  for (const auto& [name, type] : {std::pair{"daily.hgs", kDaily}, std::pair{"once.hgs", kOnce}}) {
    const std::vector<std::uint8_t> add = Request(kScheduleAdd, name, type);
    ASSERT_EQ(frame.OnCopyDataRequest(0, Record(add.data(), add.size())), 1);
  }
  Tick(frame);
  now_ += 13 * 60 * 60;
  Tick(frame);
  EXPECT_TRUE(launcher_.started.empty());

  now_ += 60 * 60;
  Tick(frame);
  ASSERT_EQ(launcher_.started.size(), 1u) << "the next day at its time, the daily script; the single day is over";
  EXPECT_NE(launcher_.started[0].find("daily.hgs"), std::string::npos);
}

TEST_F(FrameTest, CopyDataTextsAndRequests) {
  CMainFrame frame(document_, launcher_, clock_);
  EXPECT_TRUE(frame.TrayWish());
  // The texts come from the scheduler's own user, root, or (refused, and logged with the uid)
  // another user.
  constexpr uid_t stranger = 65534;
  const struct {
    const char* text;
    std::size_t size;
    uid_t sender;
    platform::LRESULT answer;
  } cases[] = {
      {"/Tray", 5, geteuid(), 1}, {"/Tray", 5, stranger, 0}, {"/Quit", 5, stranger, 0}, {"/Qui", 4, 0, 0},
      {"/quit", 5, 0, 0},         {"", 0, stranger, 1},      {nullptr, 10, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frame.OnCopyDataRequest(0, Record(c.text, c.size, c.sender)), c.answer) << c.text << " " << c.sender;
  EXPECT_FALSE(frame.TrayWish());
  EXPECT_EQ(frame.OnCopyDataRequest(0, Record("/Tray", 5, 0)), 1);
  EXPECT_TRUE(frame.TrayWish());
  const std::string log = hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath()));
  for (const char* word : {"/Tray", "/Quit"})
    EXPECT_NE(log.find(std::string(word) + " of uid 65534 refused"), std::string::npos) << log;
  platform::MSG closing;
  EXPECT_EQ(platform::PeekMessage(&closing, frame.Handle(), 0, 0, platform::PM_NOREMOVE), platform::FALSE);

  // A check neither pauses nor resumes; an add leaves a paused scheduler running.
  const std::vector<std::uint8_t> check = Request(kScheduleCheck, "daily.hgs");
  EXPECT_EQ(frame.OnCopyDataRequest(0, Record(check.data(), check.size())), 0);
  EXPECT_FALSE(document_.IsRunning());
  const std::vector<std::uint8_t> add = Request(kScheduleAdd, "daily.hgs");
  EXPECT_EQ(frame.OnCopyDataRequest(0, Record(add.data(), add.size())), 1);
  EXPECT_TRUE(document_.IsRunning());
  EXPECT_FALSE(document_.IsModified());

  // "/Quit" with more text closes: the frame posts itself WM_CLOSE, which saves and quits.
  document_.SetModifiedFlag();
  EXPECT_EQ(frame.OnCopyDataRequest(0, Record("/Quit now", 9)), 1);
  platform::MSG message;
  ASSERT_TRUE(platform::PeekMessage(&message, frame.Handle(), 0, 0, platform::PM_REMOVE));
  EXPECT_EQ(message.message, platform::WM_CLOSE);
  platform::DispatchMessage(&message);
  EXPECT_FALSE(document_.IsModified());
  EXPECT_FALSE(document_.IsRunning());
  ASSERT_TRUE(platform::PeekMessage(&message, 0, 0, 0, platform::PM_REMOVE));
  EXPECT_EQ(message.message, platform::WM_QUIT);
}

TEST_F(FrameTest, WithoutAWindowTheStartPromptStartsAndTheReminderSaysNo) {
  CMainFrame frame(document_, launcher_, clock_);
  std::vector<std::uint8_t> asked = Request(kScheduleAdd, "asked.hgs");
  asked[schedule_request_offsets::kPrompt] = 1;
  std::vector<std::uint8_t> reminded = Request(kScheduleAdd, "reminded.hgs");
  reminded[schedule_request_offsets::kNotify] = 1;
  ASSERT_EQ(frame.OnCopyDataRequest(0, Record(asked.data(), asked.size())), 1);
  ASSERT_EQ(frame.OnCopyDataRequest(0, Record(reminded.data(), reminded.size())), 1);
  Tick(frame);
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_NE(launcher_.started[0].find("asked.hgs"), std::string::npos);
  const std::string log = hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath()));
  EXPECT_NE(log.find(": nobody to answer the prompt, the backup starts"), std::string::npos) << log;
  EXPECT_NE(log.find("reminded.hgs: nobody to answer, no backup now"), std::string::npos) << log;
}

// A request that comes while a pass waits for a prompt (the prompt window lets it in) is carried
// out at once; the pass that asked stops there, and a tick meanwhile starts no second pass.
TEST_F(FrameTest, WhileAPassWaitsForAPromptARequestEndsThePassAndTicksStartNoSecondPass) {
  PromptingFrame frame(document_, launcher_, clock_);
  std::vector<std::uint8_t> add = Request(kScheduleAdd, "asked.hgs");
  add[schedule_request_offsets::kPrompt] = 1;
  ASSERT_EQ(frame.OnCopyDataRequest(0, Record(add.data(), add.size())), 1);
  frame.whileAsking = [&] {
    Tick(frame);
    const std::vector<std::uint8_t> remove = Request(kScheduleDelete, "asked.hgs");
    EXPECT_EQ(frame.OnCopyDataRequest(0, Record(remove.data(), remove.size())), 1);
  };
  Tick(frame);
  EXPECT_TRUE(launcher_.started.empty());
  EXPECT_EQ(document_.ScriptCount(), 0);
  EXPECT_TRUE(document_.IsRunning());
  EXPECT_EQ(frame.GetHeartbeat().Runs().RunOf(0), nullptr);
}

}  // namespace
}  // namespace hgmsche
