// hg-task as users drive it: every key written and shown again, the script loaded by the task
// model, and errors that leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "harrowg9/core/core_settings.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "task_fixture.h"

namespace harrowg9 {
namespace {

using HgTaskTest = TaskTest;

// Standard error is folded into the output, so a test that expects an empty string also rules out
// warnings. The arguments reach the shell as they are; callers quote paths themselves.
std::string HgTask(const std::string& arguments) {
  return hgtest::ShellOutput(hgtest::ShellQuote(hgtest::BinPath("hg-task")) + " " + arguments + " 2>&1");
}

// The output and exit code of a run that may fail.
std::string HgTaskWithCode(const std::string& arguments) {
  // The shell prints the exit code after the tool has ended, which makes it the last line: a
  // refused run ends in "rc=1".
  return hgtest::ShellOutput(hgtest::ShellQuote(hgtest::BinPath("hg-task")) + " " + arguments + " 2>&1; echo rc=$?");
}

// One script is checked from three sides: the write prints nothing, show gives the keys back, and
// LoadTaskScript finds the same values in the job's fields.
TEST_F(HgTaskTest, EveryKeyWrittenIsShownAgainAndTheTaskModelReadsIt) {
  const std::string sets = hgtest::MakeTempDir("sets");
  // Points the backup sets at a temporary folder, where the set folder "Nightly" is looked for at
  // the end.
  ASSERT_TRUE(WriteSettingText(settings::kBackupSetPath, platform::ToWindowsPath(sets)));
  const std::string data = hgtest::MakeTempDir("data");
  hgtest::WriteFile(data + "/one.txt", "1");
  const std::string script = PosixPath("Nightly.hgs");
  // The code travels in a variable because a code typed as an argument draws a warning, and the
  // output of this write must be empty.
  setenv("HG_TASK_CODE", "s3cret", 1);
  const std::string written = HgTask(
      "write " + hgtest::ShellQuote(script) + " source=" + hgtest::ShellQuote(data) + " source=" +
      hgtest::ShellQuote(data + "/one.txt") + " subfolders=1 target=/backups/Nightly.zip type=3 versions=2 format=1 "
      "folders=2 silent=1 code:env=HG_TASK_CODE archivebit=1 cleararchive=1 email=1 media=removable vss=1 sourcekind=8 log=1 'Compression Level=9' Exclude='*.bak *.tmp' "
      "Configuration\\ -\\ Compress\\ Advanced/Overwrite=2");
  EXPECT_EQ(written, "") << written;
  // Paths are shown as they were given: in POSIX form.
  const std::string shown = HgTask("show " + hgtest::ShellQuote(script));
  for (const std::string& line : {"source=" + data + "/*.*",
                                  "source=" + data + "/one.txt",
                                  std::string("subfolders=1"),
                                  std::string("target=/backups/Nightly.zip"),
                                  std::string("type=3"),
                                  std::string("versions=2"),
                                  std::string("format=1"),
                                  std::string("folders=2"),
                                  std::string("silent=1"),
                                  std::string("code=s3cret"),
                                  std::string("archivebit=1"),
                                  std::string("cleararchive=1"),
                                  std::string("email=1"),
                                  std::string("media=removable"),
                                  std::string("vss=1"),
                                  std::string("sourcekind=8"),
                                  std::string("log=1"),
                                  std::string("Compression Level=9"),
                                  std::string("Exclude=*.bak *.tmp"),
                                  std::string("Overwrite=2")})
    EXPECT_NE(shown.find(line + "\n"), std::string::npos) << line << " in\n" << shown;

  auto job = NewJob();
  std::string target;
  ASSERT_EQ(LoadTaskScript(Path("Nightly.hgs"), target, *job, nullptr), 1);
  EXPECT_EQ(target, "C:\\backups\\Nightly.zip");
  // The job holds the sources as one string: each path in Windows form and in quotes, with a space
  // between them.
  EXPECT_EQ(job->m_strSources,
            "\"" + platform::ToWindowsPath(data) + "\\*.*\" \"" + platform::ToWindowsPath(data + "/one.txt") + "\"");
  EXPECT_EQ(job->m_nBackupType, 3);
  EXPECT_EQ(job->m_strCode, "s3cret");
  EXPECT_EQ(job->m_pAdvanced->m_bArchiveBitOnly, 1);
  EXPECT_EQ(job->m_bEmailNotification, 1);
  // One media key decides both flags: "removable" sets this one and leaves the disc flag clear.
  EXPECT_EQ(job->m_bRemovableTarget, 1);
  EXPECT_EQ(job->m_bDiscTarget, 0);
  EXPECT_EQ(job->m_pAdvanced->m_bOpenFileBackup, 1);
  EXPECT_EQ(job->m_nSourceKind, kSourceKindSystemState);
  // The set folder bears the script's name without its extension.
  EXPECT_TRUE(std::filesystem::is_directory(sets + "/Nightly"));
  EXPECT_NE(HgTask("folders").find("Backup Set Path=" + sets + "\n"), std::string::npos);
}

// A server's or a disc's target is that medium's own path: never mapped to a drive of this
// machine, whichever order the keys come in, even where a drive's folder has the same path.
TEST_F(HgTaskTest, ARemoteTargetIsTheServersOwnPath) {
  // canonical() resolves symbolic links, so the drive's folder and the typed target are spelled
  // alike.
  const std::string mounted = std::filesystem::canonical(hgtest::MakeTempDir("up")).string();
  // With this drive declared, a local path below the folder has a drive form of its own. That
  // gives the second FTP case something to be wrongly mapped to.
  ASSERT_NE(platform::DeclareVirtualDrive({.folder = mounted, .type = platform::DRIVE_REMOVABLE}), 0);
  std::string onServer = mounted + "/X.zip";
  std::replace(onServer.begin(), onServer.end(), '/', '\\');
  // The removable case is the counterpart: the same typed path as in the second FTP case, but here
  // the mapping to a drive is wanted.
  const struct {
    const char* keys;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"media=ftp", "/up/X.zip", "\\up\\X.zip"},
      {"media=ftp", mounted + "/X.zip", onServer},
      {"media=disc", "/up/X.zip", "\\up\\X.zip"},
      {"media=removable", mounted + "/X.zip", platform::ToWindowsPath(mounted + "/X.zip")},
  };
  const std::string script = PosixPath("Up.hgs");
  for (const auto& c : cases) {
    // With the target first, the medium is not yet known when the path is read, so both orders
    // must end in the same stored target.
    for (const bool mediaFirst : {true, false}) {
      const std::string target = "target=" + hgtest::ShellQuote(c.typed);
      const std::string keys = mediaFirst ? std::string(c.keys) + " " + target : target + " " + c.keys;
      ASSERT_EQ(HgTask("write " + hgtest::ShellQuote(script) + " " + keys), "") << keys;
      auto job = NewJob();
      std::string stored;
      ASSERT_EQ(LoadTaskScript(Path("Up.hgs"), stored, *job, nullptr), 1);
      EXPECT_EQ(stored, c.stored) << keys;
      // The newline put in front lets "\ntarget=" match even if the target is the first line
      // shown. The path must come back exactly as typed.
      const std::string shown = "\n" + HgTask("show " + hgtest::ShellQuote(script));
      EXPECT_NE(shown.find("\ntarget=" + c.typed + "\n"), std::string::npos) << keys << shown;
    }
  }
}

// The code and the passwords need not be on the command line, which every local user reads: a
// value comes from standard input, a file or a variable; one given there is warned about.
TEST_F(HgTaskTest, SecretsComeFromStandardInputAFileOrAVariable) {
  const std::string script = PosixPath("Secret.hgs");
  const std::string file = hgtest::MakeTempDir("secret") + "/code";
  // Only the first line of the file is the value, and its carriage return is dropped with the
  // newline: the code becomes "from a file".
  hgtest::WriteFile(file, "from a file\r\nsecond line\n");
  setenv("HG_TASK_SECRET", "from a variable", 1);
  const std::string ftp = " media=ftp 'Quick Connect/Host=127.0.0.1' target=/up/X.zip 'Quick Connect/Save Password=1' ";
  // In the case with two stdin keys, each key takes one line in the order of the keys: the code
  // uses up "one", so the password is "two".
  const struct {
    std::string input;
    std::string keys;
    std::string shown;
    bool warned = false;
  } cases[] = {
      {"from input\n", "code:stdin", "code=from input"},
      {"", "code:file=" + hgtest::ShellQuote(file), "code=from a file"},
      {"", "code:env=HG_TASK_SECRET", "code=from a variable"},
      {"one\ntwo\n", ftp + "code:stdin 'Quick Connect/Password:stdin'", "Quick Connect/Password=two"},
      {"", "code=plain", "code=plain", true},
      {"", ftp + "'Quick Connect/Password=plain'", "Quick Connect/Password=plain", true},
  };
  // printf %s adds no newline of its own, so the tool reads just the input of the case; an empty
  // one is an immediate end of input.
  for (const auto& c : cases) {
    const std::string output = hgtest::ShellOutput("printf %s " + hgtest::ShellQuote(c.input) + " | " +
                                                   hgtest::ShellQuote(hgtest::BinPath("hg-task")) + " write " +
                                                   hgtest::ShellQuote(script) + " " + c.keys + " 2>&1; echo rc=$?");
    // Both checks compare with the flag, so they also fail when a value from input, file or
    // variable is warned about. A warning does not stop the write: the exit code stays 0.
    EXPECT_EQ(output.find("hg-task: warning: ") == 0, c.warned) << c.keys << ": " << output;
    EXPECT_EQ(output.find("where every local user can read it") != std::string::npos, c.warned) << output;
    EXPECT_TRUE(output.ends_with("rc=0\n")) << c.keys << ": " << output;
    const std::string shown = HgTask("show " + hgtest::ShellQuote(script));
    EXPECT_NE(shown.find("\n" + c.shown + "\n"), std::string::npos) << c.keys << ":\n" << shown;
  }

  // What the process is started with holds no secret: it waits for its input meanwhile.
  platform::ProcessStartInfo info;
  info.commandLine = platform::QuoteArgument(hgtest::BinPath("hg-task")) + " write " +
                     platform::QuoteArgument(script) + " code:stdin";
  // The open pipe holds the tool at its read of standard input, which keeps the process alive
  // while its arguments are looked at.
  info.pipeInput = true;
  info.pipeOutput = true;
  auto writer = platform::Process::Start(info);
  ASSERT_TRUE(writer);
  std::string arguments;
  // Just after the start, /proc may not yet show the tool's own arguments, hence the polling until
  // "code:stdin" turns up.
  ASSERT_TRUE(hgtest::WaitUntil([&] {
    arguments = hgtest::ReadFile("/proc/" + std::to_string(writer->Id()) + "/cmdline");
    return arguments.find("code:stdin") != std::string::npos;
  }));
  ASSERT_TRUE(writer->Communicate("typed only\n", nullptr, nullptr));
  EXPECT_EQ(writer->ExitCode(), 0u);
  EXPECT_EQ(arguments.find("typed only"), std::string::npos);
  EXPECT_NE(HgTask("show " + hgtest::ShellQuote(script)).find("\ncode=typed only\n"), std::string::npos);

  // Three sources that yield no value: an input already at its end, an unset variable and a
  // missing file. Each must fail the write and leave no script, rather than store an empty code.
  for (const char* keys : {"code:stdin", "code:env=HG_TASK_NO_SUCH_VARIABLE", "code:file=/no/such/file"}) {
    // The redirection gives code:stdin an end of file at once; otherwise it would read whatever
    // input the test run itself has.
    const std::string output = HgTaskWithCode("write " + hgtest::ShellQuote(PosixPath("Not.hgs")) + " " + keys +
                                              " </dev/null");
    EXPECT_NE(output.find("rc=1"), std::string::npos) << keys << ": " << output;
    EXPECT_FALSE(std::filesystem::exists(PosixPath("Not.hgs"))) << keys;
  }
}

// Exit code 2 belongs to a key that is not known, 1 to a known or ambiguous key that cannot be
// carried out.
TEST_F(HgTaskTest, ErrorsAreReportedAndWriteNothing) {
  // A key it does not know is a command it does not understand: the keys are shown.
  struct Case {
    const char* arguments;
    const char* message;
    const char* code;
  } cases[] = {
      {"nosuchkey=1", "unknown key", "rc=2"},
      {"Retry=3", "ambiguous key", "rc=1"},
      {"type=three", "bad number", "rc=1"},
      {"versions=", "bad number", "rc=1"},
      {"media=usb", "bad media", "rc=1"},
      {"sourcekind=3", "bad sourcekind", "rc=1"},
      {"sourcekind=0", "bad sourcekind", "rc=1"},  // the kind of a preset task
  };
  const std::string script = PosixPath("Bad.hgs");
  // The cases share one script path. This works because each is checked to leave no file there, so
  // a later case cannot pass or fail on an earlier one's script.
  for (const Case& c : cases) {
    const std::string output = HgTaskWithCode("write " + hgtest::ShellQuote(script) + " " + c.arguments);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_NE(output.find(c.code), std::string::npos) << output;
    // The quoted words are part of the list of keys. Comparing two truth values demands the list
    // for rc=2 and forbids it for rc=1.
    EXPECT_EQ(output.find("0 full, 1 incremental") != std::string::npos, std::string(c.code) == "rc=2") << output;
    EXPECT_FALSE(std::filesystem::exists(script)) << c.arguments;
  }
  // The log key changes a setting kept outside the script. It is set to 0 first, so that reading 0
  // after the failed write proves that log=1 was not stored ahead of the error.
  ASSERT_TRUE(WriteSetting(settings::kLog, 0));
  const std::string output = HgTaskWithCode("write /no/such/folder/x.hgs type=1 log=1");
  EXPECT_NE(output.find("rc=1"), std::string::npos) << output;
  EXPECT_EQ(ReadSetting(settings::kLog), 0);
}

}  // namespace
}  // namespace harrowg9
