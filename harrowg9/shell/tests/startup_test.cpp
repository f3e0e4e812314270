// The start-up of the application object in this process, where it ends before its loop.
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>

#include "common/registry_helpers.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/shell/harrowgleam_app.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

// Launches nothing and answers 0 for a script, so a start that gets as far as running a task has
// no effect beyond this process.
class NoRuns : public TaskRunner {
 public:
  int RunTaskScript(const std::string&, int, platform::HWND, int, PendingRunToken) override { return 0; }
};

// Ignores both calls, so no timer message reaches the application or a frame through this object.
class NoTimers : public FrameTimers {
 public:
  void Start(platform::HWND, platform::UINT_PTR, platform::UINT) override {}
  void Stop(platform::HWND, platform::UINT_PTR) override {}
};

// Prepares a StartupEnvironment that each test adjusts before it hands it to InitInstance. The
// settings start out as those of a program that was never installed; a test that needs a working
// installation calls Install() first. Start-up also leaves its marks in process-wide values such
// as UnattendedFlag and ServiceChildFlag, which outlive an application object, so tests that start
// more than one reset them in between.
class StartupTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    // A null key deletes the whole section, not just one value, so no folder setting from an
    // earlier test can make this start look installed.
    platform::WriteProfileString("Configuration", nullptr, nullptr);  // not installed
    environment_.programFolder = ProgramFolder;
    environment_.programFileName = "Harrowg9";
    environment_.frameWindows = CreateHeadlessFrameWindow;
    environment_.display = true;
    environment_.startScheduler = false;
  }
  void TearDown() override {
    // Only this section is cleared here. A test that writes to the "CD" section has to delete it
    // itself, as the two disc tests do in their last lines.
    platform::WriteProfileString("Configuration", nullptr, nullptr);
    ProcessStateTest::TearDown();
  }

  // The folder settings an installation leaves.
  void Install() {
    // All five settings name the same folder, so a test can afterwards remove a single key and get
    // an installation that lacks just that one.
    for (const char* key : {"Backup Set Path", "Backup Folder Path", "Script Folder Path", "Log Folder Path", "Temp Path"})
      platform::WriteProfileString("Configuration", key, platform::ToWindowsPath(folder_ + "/logs").c_str());
  }

  NoRuns runner_;
  NoTimers timers_;
  StartupEnvironment environment_;
};

}  // namespace

// Makes the same incomplete start twice in one process, first with /B and then as a user would.
// The log folder is known but "Backup Set Path" is not, so both starts must end in FALSE; what
// differs is where the reason goes, to the log or to a message box.
TEST_F(StartupTest, UnattendedStartOfAnUninstalledProgramLogsInsteadOfAsking) {
  // Installed once, the backup set folder since removed from the settings.
  platform::WriteProfileString("Configuration", "Log Folder Path", platform::ToWindowsPath(folder_ + "/logs").c_str());
  // A question that has no answer queued ends up in this callback and fails the test, which is how
  // a box in the unattended start would be noticed.
  auto prompter = std::make_shared<platform::ScriptedPrompter>(
      [](const std::string& message) { ADD_FAILURE() << "nobody is there to answer: " << message; });
  platform::ScopedPrompter scoped(prompter);

  HarrowgleamApp app(runner_, timers_);
  environment_.commandLine = "C:\\HG\\Harrowg9 /B \"C:\\T\\a.hgs\"";
  EXPECT_EQ(app.InitInstance(environment_), platform::FALSE);
  // ExitInstance is handed 0 and must still return something else: the failure noted by
  // InitInstance has to win over the status passed in.
  EXPECT_NE(app.ExitInstance(0), 0);
  EXPECT_TRUE(prompter->Asked().empty());
  EXPECT_NE(LogText().find("User Harrowgleam - Fails to locate system folder"), std::string::npos);

  // Started by the user, the same start says so in a box.
  prompter->AnswerMessageBox(platform::IDOK, "not been properly installed");
  // The flag belongs to the process, not to the application object. Without this line the second
  // start would still count as unattended and would ask nothing.
  UnattendedFlag = 0;
  HarrowgleamApp interactive(runner_, timers_);
  environment_.commandLine = "C:\\HG\\Harrowg9";
  EXPECT_EQ(interactive.InitInstance(environment_), platform::FALSE);
  interactive.ExitInstance(0);
  // The prompter is shared by both starts, so the count of one is the sum of none from the first
  // and one from the second.
  EXPECT_EQ(prompter->Asked().size(), 1u);
}

// Calls OnDDECommand on an object that never went through InitInstance, so UnattendedFlag, set by
// hand, is what decides between the log and a box. The same command is sent twice with the flag at
// 1 and then at 0.
TEST_F(StartupTest, OpenCommandForAHiddenUnattendedProcessLogsAMissingFile) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>(
      [](const std::string& message) { ADD_FAILURE() << "nobody is there to answer: " << message; });
  platform::ScopedPrompter scoped(prompter);
  HarrowgleamApp app(runner_, timers_);
  UnattendedFlag = 1;
  // TRUE although the file does not exist: the result says that the command was handled, not that
  // a file was opened.
  EXPECT_EQ(app.OnDDECommand("[open(\"C:\\T\\gone.hgs\")]"), platform::TRUE);
  EXPECT_TRUE(prompter->Asked().empty());
  // The command carries a Windows path while the log line names the file in its POSIX form, so the
  // expected text has to be converted as well.
  EXPECT_NE(LogText().find("The file '" + platform::ToPosixPath("C:\\T\\gone.hgs") + "' could not be found"),
            std::string::npos);

  UnattendedFlag = 0;
  prompter->AnswerMessageBox(platform::IDOK, "could not be found");
  app.OnDDECommand("[open(\"C:\\T\\gone.hgs\")]");
  EXPECT_EQ(prompter->Asked().size(), 1u);
}

// The scheduler's form reaching a process the user watches: the missing script is noted in the
// program log, and no box waits for an answer.
TEST_F(StartupTest, MissingScriptOfTheSchedulersFormIsLoggedNotAsked) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>(
      [](const std::string& message) { ADD_FAILURE() << "a box for the scheduler's start: " << message; });
  platform::ScopedPrompter scoped(prompter);
  // This frame is built with timers alone and gets no TaskRunner from the test.
  CMainFrame frame(timers_);
  ASSERT_TRUE(frame.Create(CreateHeadlessFrameWindow));
  const std::string text = "\"C:\\T\\gone.hgs\"";
  platform::COPYDATASTRUCT record;
  // The size counts the terminating NUL. The quoted path has 15 characters, so cbData is 16 and
  // the receiver finds a terminated string within the given bytes.
  record.cbData = static_cast<platform::DWORD>(text.size() + 1);
  record.lpData = text.c_str();
  // The window procedure is called directly, so the record and the text it points to need to live
  // only until the call returns. The result is 1 even though the script is missing.
  EXPECT_EQ(frame.WindowProc(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&record)), 1);
  EXPECT_TRUE(prompter->Asked().empty());
  const std::string log = LogText();
  EXPECT_NE(log.find("User Harrowgleam - Harrowgleam started by scheduler"), std::string::npos);
  // The quotes that surrounded the path in the message are gone in the log, and the path appears
  // in POSIX form.
  EXPECT_NE(log.find("User Harrowgleam - Failed to backup.  Cannot locate task script file " +
                     platform::ToPosixPath("C:\\T\\gone.hgs") + "!"),
            std::string::npos);
}

// Follows two stored choices through start-up into the process-wide flags and, for the disc
// choice, back through the option page into the store. The two rows are opposites, so a flag that
// is stuck at one value or left over from the first pass fails in one of them.
TEST_F(StartupTest, OptionPagesStartFromTheStoredDisplayAndDiscChoices) {
  Install();
  const struct {
    int fullPath;
    int ownRecorder;  // "MAPI"
  } cases[] = {{1, 0}, {0, 1}};
  for (const auto& c : cases) {
    platform::WriteProfileInt("Configuration", "Full Path", c.fullPath);
    platform::WriteProfileInt("CD", "MAPI", c.ownRecorder);
    HarrowgleamApp app(runner_, timers_);
    environment_.commandLine = "C:\\HG\\Harrowg9";
    ASSERT_EQ(app.InitInstance(environment_), platform::TRUE);
    EXPECT_EQ(FullPathFlag.load(), c.fullPath);
    // The flag is the inverse of the stored value: "MAPI" 0 gives 1, and "MAPI" 1 gives 0.
    EXPECT_EQ(UseDiscWriterServer.load(), c.ownRecorder == 0 ? 1 : 0);
    // OK on the disc page keeps what the user stored.
    CConfigCD page(1, 0);
    ASSERT_TRUE(page.OnOK());
    // The default of 77 is neither of the stored values, so a value lost by OnOK shows up as 77
    // and cannot pass for a stored 0.
    EXPECT_EQ(platform::GetProfileInt("CD", "MAPI", 77), static_cast<platform::UINT>(c.ownRecorder));
    app.ExitInstance(0);
  }
  platform::WriteProfileString("CD", nullptr, nullptr);
}

// A service child runs for a user whose own store it cannot reach: the disc choice comes from
// that user's machine-wide value, also where the store it can see says otherwise.
TEST_F(StartupTest, ServiceChildTakesTheDiscChoiceFromTheUsersMachineValue) {
  // AssignUserName changes the name for the whole process, so the name is kept here to be put back
  // after each use of "ann".
  const std::string ownUser = UserName;
  const struct {
    int stored;     // "MAPI" in the store of the process's own user
    int mirrored;   // "MAPI" in ann's machine-wide values
  } cases[] = {{0, 1}, {1, 0}};
  // The two values differ in each row, so reading the wrong store is noticed. With 0 stored and 1
  // mirrored the flag must be 0, whereas the process's own store would have given 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mirrored);
    platform::WriteProfileInt("CD", "MAPI", c.stored);
    // The two machine-value calls below take no user name and write for the current one, so "ann"
    // has to be current while they run and the own name must be back before the start.
    AssignUserName("ann");
    ASSERT_EQ(EnsureUserMachineSection(kProductKey), 1);
    ASSERT_EQ(WriteUserMachineInt(kProductKey, "MAPI", c.mirrored), 1);
    AssignUserName(ownUser);

    HarrowgleamApp app(runner_, timers_);
    environment_.commandLine = "C:\\HG\\Harrowg9 /S ann";
    ASSERT_EQ(app.InitInstance(environment_), platform::TRUE);
    EXPECT_EQ(ServiceChildFlag, 1);
    EXPECT_EQ(UseDiscWriterServer.load(), c.mirrored == 0 ? 1 : 0);
    app.ExitInstance(0);
    // Cleared so that the check for 1 in the next pass proves what that start did and not what
    // this one left behind.
    ServiceChildFlag = 0;
  }
  AssignUserName(ownUser);
  platform::WriteProfileString("CD", nullptr, nullptr);
}

// Neither line holds a command text such as /B, and /open with a file does not count as one. Both
// starts must end with the same single line on stderr and the status for a bad command line.
TEST_F(StartupTest, WithoutADisplayOnlyACommandTextStarts) {
  environment_.display = false;
  for (const char* line : {"C:\\HG\\Harrowg9", "C:\\HG\\Harrowg9 /open \"C:\\T\\a.hgs\""}) {
    HarrowgleamApp app(runner_, timers_);
    environment_.commandLine = line;
    // Google Test allows one stderr capture at a time, so each pass has to fetch its text before
    // the next one begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.InitInstance(environment_), platform::FALSE) << line;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no display: start with a command text such as /B <task script>\n");
    EXPECT_EQ(app.ExitInstance(0), kExitBadCommandLine);
  }
}

// An unattended start that cannot log or cannot know its folders never ends silently: the reason
// goes to stderr and to a log below the state root, and the status says it failed.
TEST_F(StartupTest, UnattendedStartsThatCannotGoOnSayWhyAndFail) {
  const std::string script = " /B \"C:\\T\\a.hgs\"";
  const std::string runtime = platform::SessionRuntimeDir();
  // Each row describes the state before the start and the traces expected after it. The two /S
  // rows fail because of the command line and expect kExitBadCommandLine; the others expect
  // kExitFailed. The name of 260 letters is the shortest one that breaks the limit of 259. Rows
  // with /S look for their line in Harrowg9s.log, the others in Harrowg9.log.
  const struct {
    const char* what;
    bool installed;
    const char* removedKey;
    std::string commandLine;
    int exitStatus;
    const char* logLine;
    const char* stderrDetail;
    std::string log;
    // Only the last row sets this; the default lets the other rows leave it out.
    bool openRuntimeFolder = false;
  } cases[] = {
      {"empty store", false, nullptr, "C:\\HG\\Harrowg9" + script, kExitFailed, "Fails to locate system folder",
       " (\"Backup Set Path\" is not set", platform::UserDataDir() + "/Harrowg9.log"},
      {"store without a log folder", true, "Log Folder Path", "C:\\HG\\Harrowg9" + script, kExitFailed,
       "Fails to locate system folder", " (\"Log Folder Path\" is not set", platform::UserDataDir() + "/Harrowg9.log"},
      {"/S without a user", true, nullptr, "C:\\HG\\Harrowg9" + script + " /S", kExitBadCommandLine,
       "No user name follows /S; not started", "", platform::UserDataDir() + "/Harrowg9s.log"},
      {"/S with a user too long", true, nullptr, "C:\\HG\\Harrowg9" + script + " /S " + std::string(260, 'u'),
       kExitBadCommandLine, "The user name after /S is longer than 259 characters; not started", "",
       platform::UserDataDir() + "/Harrowg9s.log"},
      // Another user could have made it: nothing of the program's goes there.
      {"a runtime folder others may write", true, "Log Folder Path", "C:\\HG\\Harrowg9" + script, kExitFailed,
       "The runtime folder ", "", platform::UserDataDir() + "/Harrowg9.log", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: empty the section, fill it if the row is installed, then take out the one
    // key. A null value deletes that key alone.
    platform::WriteProfileString("Configuration", nullptr, nullptr);
    if (c.installed) Install();
    if (c.removedKey) platform::WriteProfileString("Configuration", c.removedKey, nullptr);
    // The log folder, both flags and the user name are process-wide and may hold what the previous
    // row's start set, so they go back to their empty state here.
    SetProcessFolder(ProcessFolder::LogFolderPath, "");
    ServiceChildFlag = 0;
    UnattendedFlag = 0;
    AssignUserName("");
    if (c.openRuntimeFolder) std::filesystem::permissions(runtime, std::filesystem::perms::all);

    HarrowgleamApp app(runner_, timers_);
    environment_.commandLine = c.commandLine;
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.InitInstance(environment_), platform::FALSE);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.ExitInstance(0), c.exitStatus);
    // Restores access for the owner alone before the checks, so the next pass begins with a
    // private folder again. For rows that never opened the folder this sets the same kind of
    // access.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // For the first row this looks for: Harrowg9: Fails to locate system folder ("Backup Set Path"
    // is not set. An empty detail leaves just the log line to be found.
    EXPECT_NE(errors.find(std::string("Harrowg9: ") + c.logLine + c.stderrDetail), std::string::npos) << errors;
    EXPECT_NE(hgtest::ReadFile(c.log).find(c.logLine), std::string::npos) << c.log;
  }
}

}  // namespace harrowg9

namespace harrowg9 {
namespace {

// What start-up did with its splash screen.
struct SplashRecord {
  // Holds the text the splash was created with as well as those set later, in order.
  std::vector<std::string> texts;
  int shown = 0;
  int hidden = 0;
};

// Writes to a record owned by the test, because start-up owns the splash and may destroy it before
// the test looks. The record must therefore outlive the splash.
class RecordedSplash : public SplashScreen {
 public:
  explicit RecordedSplash(SplashRecord& record) : record_(record) {}
  void SetText(const std::string& text) override { record_.texts.push_back(text); }
  void Hide() override { ++record_.hidden; }

 private:
  SplashRecord& record_;
};

}  // namespace

// A user's start shows the splash with the loading text until start-up ends, also when the
// window cannot be made; an unattended start shows none.
TEST_F(StartupTest, TheSplashStandsUntilStartUpEndsOrFails) {
  Install();
  SplashRecord record;
  // Stands where start-up would create the real splash; shown therefore counts how many were asked
  // for.
  environment_.splash = [&](const std::string& text) {
    ++record.shown;
    record.texts.push_back(text);
    return std::make_unique<RecordedSplash>(record);
  };
  environment_.commandLine = "C:\\HG\\Harrowg9";
  {
    // The inner block destroys the application before the counts are checked, so a second Hide
    // during its destruction would be counted too.
    HarrowgleamApp app(runner_, timers_);
    ASSERT_EQ(app.InitInstance(environment_), platform::TRUE);
    app.ExitInstance(0);
  }
  // An assertion that stops the test, since front() on an empty list of texts would be undefined.
  ASSERT_EQ(record.shown, 1);
  EXPECT_EQ(record.texts.front(), "Loading catalogs...It may take several minutes when loading large catalogs.");
  EXPECT_EQ(record.hidden, 1);

  // A factory that returns no window makes InitInstance fail after the splash is up; the splash
  // must still be hidden exactly once.
  environment_.frameWindows = [](const std::vector<platform::UINT>&, FrameProcedure) {
    return std::unique_ptr<FrameWindow>();
  };
  {
    HarrowgleamApp app(runner_, timers_);
    EXPECT_EQ(app.InitInstance(environment_), platform::FALSE);
    app.ExitInstance(0);
  }
  EXPECT_EQ(record.shown, 2);
  EXPECT_EQ(record.hidden, 2);

  environment_.frameWindows = CreateHeadlessFrameWindow;
  environment_.commandLine = "C:\\HG\\Harrowg9 /B \"C:\\none.hgs\"";
  {
    HarrowgleamApp app(runner_, timers_);
    // The result is left unchecked, as this start matters only for the splash count, which must
    // stay at 2.
    app.InitInstance(environment_);
    app.ExitInstance(0);
  }
  EXPECT_EQ(record.shown, 2);
}

}  // namespace harrowg9
