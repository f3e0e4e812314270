// The disc questions on both back ends, answered from emulated recorders: the disc writer
// server registered in the test root, and our own kit; the back-end rule that picks one; and a
// server that cannot be created.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/disc/disc_availability.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "harrowg9/disc/tests/disc_writer_server.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/com/hresult_text.h"
#include "platform/com/server_objects.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/recorder.h"
#include "platform/disc/recorders.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

constexpr std::int64_t kMiB = 1048576;
// A recorder declared with this profile alone must not be counted as a writer on either back end.
const std::vector<platform::WORD> kReadOnlyProfiles{0x08};

struct BackEnd {
  const char* name;
  int server;
};
// The number goes straight into UseDiscWriterServer, and the name labels a failure with the back
// end it came from.
constexpr BackEnd kBackEnds[] = {{"server", 1}, {"kit", 0}};

class DiscFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CallServerExport("DllRegisterServer");
    // The server is used only from major version 6 on. Without this line a test that asks for the
    // server could quietly run on the kit and compare the wrong answers.
    WindowsMajorVersion = 6;
    Imapi2Present = 1;
  }
  void TearDown() override {
    // Emulated recorders outlive the fixture, and one left behind would shift the writer indexes
    // of the next test.
    for (const std::string& id : recorders_) platform::RemoveEmulatedRecorder(id);
    UseDiscWriterServer = 0;
  }

  void Use(const BackEnd& backEnd) { UseDiscWriterServer = backEnd.server; }

  // Declares a recorder and returns its id; media type 0 leaves the drive empty. The tests declare
  // letters in ascending order and count writers from 0 in that order. The product carries the
  // letter, as in "WRITER E", so that the device names differ.
  std::string Declare(char letter, platform::UINT mediaType, platform::DWORD capacitySectors = 0,
                      std::vector<platform::WORD> profiles = platform::EmulatedRecorder{}.profiles) {
    platform::EmulatedRecorder declared;
    declared.letter = letter;
    declared.product = std::string("WRITER ") + letter;
    declared.profiles = std::move(profiles);
    std::string id;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(platform::DeclareEmulatedRecorder(declared, &id), platform::kDiscOk);
    recorders_.push_back(id);
    if (mediaType != 0) Insert(id, mediaType, capacitySectors);
    return id;
  }

  void Insert(const std::string& id, platform::UINT mediaType, platform::DWORD capacitySectors) {
    const std::string file = hgtest::MakeTempDir("media") + "/disc.iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(file, {.type = mediaType, .capacitySectors = capacitySectors}), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(id, file), platform::kDiscOk);
  }

  // Adds a session holding one file of that size (and the sessions before it).
  static void WriteSession(const std::string& id, const std::string& name, std::size_t bytes) {
    std::unique_ptr<platform::Recorder> recorder;
    ASSERT_EQ(platform::Recorder::Open(id, &recorder), platform::kDiscOk);
    platform::DiscImage image;
    const platform::DiscResult imported = image.ImportFrom(*recorder);
    // A blank disc has no session to import, which is the normal answer for the first session.
    // Importing before the write is what keeps the earlier sessions' files in the new one.
    ASSERT_TRUE(imported == platform::kDiscOk || imported == platform::kDiscNoSessionToImport);
    const std::string source = hgtest::MakeTempDir("src") + "/" + name;
    hgtest::WriteFile(source, hgtest::RandomBytes(bytes, 7));
    ASSERT_EQ(image.AddFile("\\" + name, source, platform::IfFileExists::Report), platform::kDiscOk);
    std::unique_ptr<platform::ImageResult> result;
    ASSERT_EQ(image.CreateResult(&result), platform::kDiscOk);
    ASSERT_EQ(recorder->WriteImage(*result, {}, {}), platform::kDiscOk);
  }

  static platform::DWORD NextWritableAddress(const std::string& id) {
    std::unique_ptr<platform::Recorder> recorder;
    platform::Recorder::Open(id, &recorder);
    platform::MediumInfo medium;
    recorder->QueryMedium(&medium);
    // Counted in sectors of 2048 bytes, so it also tells how much of the disc the sessions have
    // used up.
    return medium.nextWritableAddress;
  }

  std::vector<std::string> recorders_;
  DiscFrontEndQueries queries_;
};

TEST_F(DiscFrontEndTest, BackEndRuleNeedsMajorVersionSixAndTheServerChosen) {
  const struct {
    int major, useServer;
    bool server;
  } cases[] = {{6, 1, true}, {6, 0, false}, {5, 1, false}, {4, 1, false}, {10, 1, true}};
  // The case with version 10 shows that the rule is "at least 6", not "exactly 6".
  for (const auto& c : cases) {
    WindowsMajorVersion = c.major;
    UseDiscWriterServer = c.useServer;
    EXPECT_EQ(UsesDiscWriterServer(), c.server) << c.major << " " << c.useServer;
  }
  // Imapi2Present stays 1 from SetUp, so the version alone decides both answers.
  WindowsMajorVersion = 5;
  EXPECT_EQ(IsImapi2Available(), 0);
  WindowsMajorVersion = 6;
  EXPECT_EQ(IsImapi2Available(), 1);
}

TEST_F(DiscFrontEndTest, WritersCountTheSameOnBothBackEnds) {
  // This drive comes first but cannot write, so index 0 must be G, and index 1 is past the end
  // although two recorders exist.
  Declare('E', 0, 0, kReadOnlyProfiles);
  Declare('G', platform::kMediaCdR);
  for (const BackEnd& backEnd : kBackEnds) {
    SCOPED_TRACE(backEnd.name);
    Use(backEnd);
    EXPECT_EQ(queries_.CountDiscRecorders(), 1);
    EXPECT_EQ(queries_.GetRecorderDriveLetter(0), 'G');
    EXPECT_EQ(queries_.GetRecorderDriveLetter(1), ' ');
    EXPECT_EQ(queries_.GetRecorderDriveLetter(-1), ' ');
    EXPECT_EQ(queries_.GetDiscMediaClass(0), kMediumCd);
    EXPECT_EQ(queries_.GetDiscMediaClass(1), kNoUsableMedium);
    EXPECT_EQ(queries_.IsRewritableDisc(0), 0);
  }
}

TEST_F(DiscFrontEndTest, FreeSpaceTakesEachBackEndsReserveOff) {
  // Two closed sessions with exactly 100 MiB behind them: measured on one disc, then made so.
  const std::string probe = Declare('E', platform::kMediaCdR, 300000);
  // What a session takes up beyond its file is not known beforehand, so a probe disc is written
  // first and its used sectors are read. The second disc gets that many plus 51200, and 51200 *
  // 2048 bytes is exactly 100 MiB.
  WriteSession(probe, "one.bin", 3 * 1024 * 1024);
  WriteSession(probe, "two.bin", 2 * 1024 * 1024);
  const platform::DWORD used = NextWritableAddress(probe);
  platform::RemoveEmulatedRecorder(probe);
  const std::string sessions = Declare('E', platform::kMediaCdR, used + 51200);
  WriteSession(sessions, "one.bin", 3 * 1024 * 1024);
  WriteSession(sessions, "two.bin", 2 * 1024 * 1024);
  // The expected figures for recorder 0 hold only if the same two sessions took the same room
  // again.
  ASSERT_EQ(NextWritableAddress(sessions), used);
  Declare('F', platform::kMediaCdR, 51200);  // 100 MiB blank
  Declare('G', platform::kMediaCdR, 20480);  // 40 MiB blank
  const std::string rewritable = Declare('H', platform::kMediaCdRw, 102400);
  WriteSession(rewritable, "one.bin", 1024 * 1024);
  const platform::DWORD rewritableUsed = NextWritableAddress(rewritable);
  const std::string writeOnce = Declare('I', platform::kMediaCdR, 102400);
  WriteSession(writeOnce, "one.bin", 1024 * 1024);
  const platform::DWORD writeOnceUsed = NextWritableAddress(writeOnce);

  // The server takes 50 MiB off throughout. The kit takes 50 MiB off a blank disc but 28 MiB off
  // one with sessions, so recorder 0 with 100 MiB left gives 50 and 72. Recorder 2 has 40 MiB,
  // less than the reserve, and gives 0 instead of a negative number. The whole-capacity flag
  // brings back the full 200 MiB only on the rewritable disc; on the write-once disc it changes
  // nothing. Recorder 5 does not exist.
  const struct {
    int recorder, wholeCapacity;
    std::int64_t server, kit;
  } cases[] = {
      {0, 0, 50 * kMiB, 72 * kMiB},
      {1, 0, 50 * kMiB, 50 * kMiB},
      {2, 0, 0, 0},
      {3, 1, 200 * kMiB - 50 * kMiB, 200 * kMiB - 28 * kMiB},
      {3, 0, (102400 - rewritableUsed) * 2048 - 50 * kMiB, (102400 - rewritableUsed) * 2048 - 28 * kMiB},
      {4, 1, (102400 - writeOnceUsed) * 2048 - 50 * kMiB, (102400 - writeOnceUsed) * 2048 - 28 * kMiB},
      {5, 0, 0, 0},
  };
  for (const BackEnd& backEnd : kBackEnds) {
    Use(backEnd);
    for (const auto& c : cases) {
      EXPECT_EQ(static_cast<std::int64_t>(queries_.GetDiscFreeSpace(c.recorder, c.wholeCapacity, 0)),
                backEnd.server ? c.server : c.kit)
          << backEnd.name << " recorder " << c.recorder << " whole " << c.wholeCapacity;
    }
    EXPECT_EQ(queries_.IsRewritableDisc(3), 1) << backEnd.name;
  }
}

TEST_F(DiscFrontEndTest, DiscInDriveAnswersDifferOnTheTwoBackEnds) {
  Declare('E', platform::kMediaDvdPlusR, 102400);
  const std::string open = Declare('F', platform::kMediaCdR);
  // The disc stays with F but the tray is open, so the drive is a writer with nothing usable in
  // it.
  ASSERT_EQ(platform::EjectOrLoadDisc('F', true), platform::kDiscOk);
  // The two back ends cannot be compared by number. For a usable disc the server gives 1 and the
  // kit gives the media class; for a writer with no disc the server gives 0 and the kit -1. The
  // server's blank flag is -1 when set, so test it against zero, not against 1. The kit leaves
  // that flag 0 even for the blank disc in E.
  const struct {
    char letter;
    int server[4];  // result, blank, rewritable, session imported
    int kit[4];
  } cases[] = {
      {'E', {1, -1, 0, 0}, {kMediumDvd, 0, 0, 1}},
      {'F', {0, 0, 0, 0}, {-1, 0, 0, 1}},
      {'Q', {-1, 0, 0, 0}, {-1, 0, 0, 0}},
  };
  for (const BackEnd& backEnd : kBackEnds) {
    Use(backEnd);
    for (const auto& c : cases) {
      const std::unique_ptr<BurnRequest> state = queries_.QueryDiscInDrive(c.letter, 0, 1);
      const int* want = backEnd.server ? c.server : c.kit;
      EXPECT_EQ((std::vector<int>{state->result, state->blankDisc, state->rewritable, state->sessionImported}),
                (std::vector<int>{want[0], want[1], want[2], want[3]}))
          << backEnd.name << " " << c.letter;
    }
  }
  // Asks the kit directly, whatever the back-end rule says. These free bytes come without any
  // reserve taken off: all 102400 sectors.
  const std::unique_ptr<BurnRequest> blank = KitDiscQueries().QueryDiscInDrive('E', 0, 0);
  EXPECT_EQ(blank->freeBytes, 102400 * 2048);
}

TEST_F(DiscFrontEndTest, KitSelectsByLetterAndNameAndMapsMediaCodes) {
  // E has one profile more than F, and that alone lets it write the DVD+R that both drives hold.
  Declare('E', platform::kMediaDvdPlusR, 0, {0x08, 0x09, 0x10, 0x1B});
  Declare('F', platform::kMediaDvdPlusR, 0, {0x08, 0x09, 0x10});  // reads DVD+R, writes only CDs
  // Held over the whole test because every later call acts on the device selected last. The lock
  // is recursive, so taking it again on this thread does not block.
  std::lock_guard<std::recursive_mutex> lock(KitLock());
  EXPECT_TRUE(SelectRecorderByDriveLetter('e'));
  EXPECT_EQ(Kit().GetDeviceName(0), "0:0:0,E: HARROWG WRITER E 1.00 ");
  // The disc calls answer from the last reading, so a new selection needs a new reading before
  // they are asked.
  Kit().RefreshDiscInformation();
  EXPECT_EQ(Kit().GetMediaCode(), kKitDvdPlusR);
  EXPECT_EQ(KitMediaClass(), kMediumDvd);
  EXPECT_TRUE(Kit().HasCapability(kKitWritesDvdPlusR));
  EXPECT_FALSE(Kit().HasCapability(kKitWritesDvdPlusRw));
  // Letter case does not matter in the name. The numbers at the front are the same as in E's name,
  // so the rest of it has to tell the two devices apart.
  SelectKitDeviceByName("0:0:0,f: harrowg writer f 1.00 ");
  Kit().RefreshDiscInformation();
  // KitMediaClassOfCode goes by the disc alone, while KitMediaClass also wants a device that can
  // write it. F therefore gives DVD for the first and no usable medium for the second.
  EXPECT_EQ(KitMediaClassOfCode(), kMediumDvd);
  EXPECT_EQ(KitMediaClass(), kNoUsableMedium);
  EXPECT_FALSE(SelectRecorderByDriveLetter('Q'));
}

// Waits for the kit's callbacks, which come on its own thread.
struct KitWaiter {
  // Guards calls and finished, which the kit's thread writes and the test's thread reads.
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::pair<int, int>> calls;  // (file index or -2 for a done callback, failure byte)
  bool finished = false;

  static void Done(void* context, platform::BYTE failed) { static_cast<KitWaiter*>(context)->Add(-2, failed, true); }
  static void Each(void* context, int index, platform::BYTE failed) {
    // A verify calls back once per file and then with -1, so only that last call ends the wait.
    static_cast<KitWaiter*>(context)->Add(index, failed, index == -1);
  }
  void Add(int index, int failed, bool last) {
    std::lock_guard guard(mutex);
    calls.emplace_back(index, failed);
    finished = finished || last;
    // Notifying under the mutex keeps Wait from returning, and the waiter from being destroyed,
    // while this call still uses the condition variable.
    done.notify_all();
  }
  std::vector<std::pair<int, int>> Wait() {
    std::unique_lock guard(mutex);
    // The flag is checked before sleeping, so an operation that ended before Wait was called is
    // not missed.
    done.wait(guard, [&] { return finished; });
    // Clearing the flag and emptying the calls lets one waiter serve several operations in a row.
    finished = false;
    return std::exchange(calls, {});
  }
};

TEST_F(DiscFrontEndTest, KitBurnsVerifiesAndReportsAFailedErase) {
  Declare('E', platform::kMediaCdR);
  const std::string folder = hgtest::MakeTempDir("burn");
  const std::string first = folder + "/a.zip";
  const std::string second = folder + "/b.bin";
  hgtest::WriteFile(first, hgtest::RandomBytes(300000, 1));
  hgtest::WriteFile(second, hgtest::RandomBytes(5000, 2));
  // Stays locked while the test waits for callbacks, so work on the kit's thread that took KitLock
  // would hang here.
  std::lock_guard<std::recursive_mutex> lock(KitLock());
  CMCDBurner& kit = Kit();
  ASSERT_TRUE(SelectRecorderByDriveLetter('E'));
  kit.NewImage();
  kit.SetVolumeLabel("BACKUP");
  ASSERT_TRUE(kit.AddFile("\\Backup", platform::ToWindowsPath(first)));
  ASSERT_TRUE(kit.AddFile("\\Backup", platform::ToWindowsPath(second)));
  // A refused file is not added to the image, which is why the verifies below report only files 0
  // and 1.
  EXPECT_FALSE(kit.AddFile("\\Backup", platform::ToWindowsPath(folder + "/missing")));
  EXPECT_EQ(kit.GetLastError(), kKitCannotReadFiles);
  ASSERT_TRUE(kit.PrepareWriting());
  // The kit keeps this address as its callback context, so the waiter has to live until the last
  // operation has called back.
  KitWaiter waiter;
  ASSERT_TRUE(kit.BurnOnTheFly(KitWaiter::Done, &waiter));
  EXPECT_EQ(waiter.Wait(), (std::vector<std::pair<int, int>>{{-2, 0}}));
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath("E:\\Backup\\a.zip")), hgtest::ReadFile(first));

  ASSERT_TRUE(kit.Verify(KitWaiter::Each, &waiter));
  EXPECT_EQ(waiter.Wait(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {-1, 0}}));
  // Verify reads the source files again and does not rely on what was burned. Changing b.bin
  // therefore fails index 1 and the overall result, while a.zip still passes.
  hgtest::WriteFile(second, "changed since");
  ASSERT_TRUE(kit.Verify(KitWaiter::Each, &waiter));
  EXPECT_EQ(waiter.Wait(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {-1, 1}}));

  // A write-once disc cannot be erased: the completion says so.
  ASSERT_TRUE(kit.Erase(1, KitWaiter::Done, &waiter));
  // Erase itself returned true, as that says only that the work was started; the refusal arrives
  // as failure byte 1.
  EXPECT_EQ(waiter.Wait(), (std::vector<std::pair<int, int>>{{-2, 1}}));
  EXPECT_EQ(kit.GetState(), kKitIdle);
}

TEST_F(DiscFrontEndTest, UnregisteredServerShowsItsTextOnceOrLogsItWhenUnattended) {
  CallServerExport("DllUnregisterServer");
  Declare('E', platform::kMediaCdR);
  UseDiscWriterServer = 1;
  const std::string text = platform::FormatHResultMessage(platform::REGDB_E_CLASSNOTREG);
  {
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    platform::ScopedPrompter scoped(prompter);
    // One answer for each of the five questions below. The count of five boxes at the end then
    // proves that each failing request reports once and does not repeat itself.
    for (int box = 0; box < 5; ++box) prompter->AnswerMessageBox(platform::IDOK, text);
    EXPECT_EQ(queries_.CountDiscRecorders(), 0);
    EXPECT_EQ(queries_.GetRecorderDriveLetter(0), ' ');
    EXPECT_EQ(queries_.GetDiscMediaClass(0), kNoUsableMedium);
    EXPECT_EQ(queries_.GetDiscFreeSpace(0, 0, 0), 0u);
    // The -1 is the value set before the request is run, since no server was there to change it.
    EXPECT_EQ(queries_.QueryDiscInDrive('E', 0, 0)->result, -1);
    EXPECT_EQ(prompter->Asked().size(), 5u);
  }
  InitProgramLog();
  const std::string taskLog = hgtest::MakeTempDir("log") + "/task.log";
  // Built by hand because the query helpers set noPrompts but never unattended. With unattended
  // set, the error text must land in both the program log and the task's own log.
  BurnRequest request;
  request.operation = kBurnWriterCount;
  request.unattended = 1;
  request.eventLogPath = platform::ToWindowsPath(taskLog);
  EXPECT_EQ(RunDiscWriterRequest(&request), 0);
  EXPECT_NE(hgtest::ReadFile(platform::ToPosixPath(ProgramLogPath())).find(text), std::string::npos);
  EXPECT_NE(hgtest::ReadFile(taskLog).find(text), std::string::npos);
  // Puts the registration back, so that code running later in this process finds the server again.
  CallServerExport("DllRegisterServer");
}

}  // namespace
}  // namespace harrowg9
