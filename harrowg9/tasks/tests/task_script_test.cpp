// Task scripts: the stored record byte for byte (checked against 7z as the container's oracle),
// the loader over every layout, and writes that fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>

#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "platform/base/atomic_file.h"
#include "task_fixture.h"

namespace harrowg9 {
namespace {

// DOS date words hold the years since 1980 from bit 9, the month from bit 5 and the day in the low
// five bits. Here 44 + 1980 is 2024, and the word is 22528 + 96 + 5 = 0x5865.
constexpr std::uint16_t kStartDate = (44 << 9) | (3 << 5) | 5;     // 2024-03-05
// DOS time words hold the hour from bit 11, the minutes from bit 5 and the seconds halved in the
// low five bits, so this is 0x73C0.
constexpr std::uint16_t kStartTime = (14 << 11) | (30 << 5);       // 14:30:00
constexpr std::uint16_t kEndDate = (44 << 9) | (12 << 5) | 31;     // 2024-12-31
constexpr std::uint16_t kFourthDate = (44 << 9) | (3 << 5) | 1;    // 2024-03-01
// Kept as an array so that sizeof counts the closing zero, which the member stores after the
// sources.
constexpr char kSources[] = "\"C:\\Data\\*.*\" \"C:\\Mail\\\"";

// A job with every stored field set to a value of its own.
void FillEveryField(CTaskJob& job) {
  // GoldenMember repeats these values at their stored offsets by hand, so a value changed here has
  // to be changed there too.
  job.m_nSourceKind = 3;
  job.m_bBatchBackup = 1;
  job.m_nBackupType = 2;
  job.m_nVersions = 4;
  job.m_strVolumeLabel = "VOL1";
  job.m_bEmailNotification = 1;
  job.m_bLocateByVolumeLabel = 1;
  job.m_bIncludeSubfolders = 1;
  job.m_bScheduleOn = 1;
  job.m_strScheduleKey = "C:\\Scripts\\Daily.hgs";
  // The start time carries the day as well as the hour, while the start date below is midnight of
  // the same day.
  job.m_tScheduleStartTime = TimeFromDosWords(kStartDate, kStartTime);
  job.m_tScheduleStartDate = TimeFromDosWords(kStartDate, 0);
  job.m_bEndDate = 1;
  job.m_tScheduleEndDate = TimeFromDosWords(kEndDate, 0);
  job.m_tScheduleFourthDate = TimeFromDosWords(kFourthDate, 0);
  job.m_nScheduleKind = 2;
  // Fills the pattern with 1, 2, 3 and so on, so that a pattern stored even one byte off its place
  // shows up in the comparison.
  std::iota(job.m_schedulePattern.begin(), job.m_schedulePattern.end(), std::uint8_t{1});
  job.m_nRemoteKind = 1;
  job.m_bRemovableTarget = 1;
  job.m_nArchiveFormat = 1;
  job.m_bDiscTarget = 1;
  job.m_bRunInUserSession = 0;
  job.m_bPromptBeforeRun = 1;
  job.m_nRecorderIndex = 2;
  job.m_bEncrypt = 1;
  job.m_strCode = "pw";
  job.m_bComment = 1;
  job.m_strComment = "note";
  job.m_strSources = kSources;

  CConfigDateFilterPage& date = *job.m_pDateFilter;
  date.m_bDateFilter = 1, date.m_nAfterDay = 5, date.m_nAfterMonth = 6, date.m_nAfterYear = 2020;
  CConfigCompressPage& compress = *job.m_pCompress;
  compress.m_nCompressionLevel = 7, compress.m_nTempFileMode = 2, compress.m_bMultiVolume = 1;
  job.m_pFolder->m_nFolderNames = 2;
  job.m_pFolder->m_bIncludeEmptyFolders = 1;
  CConfigAdvancedPage& advanced = *job.m_pAdvanced;
  advanced.m_bMoveFiles = 1, advanced.m_bSkipLockedFiles = 0, advanced.m_bArchiveBitOnly = 1;
  advanced.m_bResetArchiveBit = 1, advanced.m_bSilent = 1, advanced.m_bTrayMenu = 1;
  advanced.m_bNotify = 1, advanced.m_nNotifyDays = 9, advanced.m_bOpenFileBackup = 1;
  CConfigCompressFilterPage& filter = *job.m_pCompressFilter;
  filter.m_nFilterMode = 3, filter.m_strExclude = "*.tmp", filter.m_strInclude = "*.doc";
  CConfigCD& cd = *job.m_pCD;
  cd.m_bDiscMd5 = 1, cd.m_bEject = 0, cd.m_bAutoBurn = 1, cd.m_bFinalize = 1, cd.m_nBurnMethod = 1;
  cd.m_nVerify = 2, cd.m_nSpeed = 0;
  job.m_pRemovableMedia->m_nMediaPrepare = 2;
  job.m_pOverwrite->m_nTargetFolder = 2;
  CConfigFTP1& ftp = *job.m_pFTP1;
  ftp.m_strHost = "ftp.example", ftp.m_strLogon = "ann", ftp.m_strPassword = "pw2";
  ftp.m_bAnonymous = 0, ftp.m_nPort = 2121, ftp.m_bPassive = 1, ftp.m_bSavePassword = 1;
  CConfigFTP3& transfer = *job.m_pFTP3;
  // The wait of 10 and the timeout of 30 set below share one number in the stored block: 30 *
  // 65536 + 10 = 1966090.
  transfer.m_bDownloadTemp = 1, transfer.m_bUploadTemp = 0, transfer.m_nTransferRetry = 60;
  transfer.m_nTransferWait = 10, transfer.m_nTransferTimeout = 30;
  transfer.m_bKeepLocalTime = 1, transfer.m_bKeepServerTime = 0;
  CConfigFTP4& connection = *job.m_pFTP4;
  connection.m_strAsciiExtensions = ".txt;", connection.m_nConnectRetry = 7, connection.m_nConnectWait = 3;
  connection.m_nConnectTimeout = 10, connection.m_nTransferMode = 2;
}

// The member the job above must give, built from the record's table by hand.
std::vector<std::uint8_t> GoldenMember() {
  // The fixed part is 2624 bytes. It starts as zeros, so fields that are not set below and the
  // space after each text are compared as zero too.
  std::vector<std::uint8_t> b(2624, 0);
  PutText(b, 0, "AB61");
  // The word at 544 packs two values, 2 in its low half and 5 in its high half. The test that
  // loads the script back reads them as backup type 2 with 4 versions.
  PutU32(b, 4, 3), PutU32(b, 8, 1), PutU32(b, 544, 2 | (5 << 16));
  PutText(b, 548, "D:\\Backups\\Daily.hgz");
  PutU32(b, 816, 1), PutU32(b, 820, 5), PutU32(b, 824, 6), PutU32(b, 828, 2020), PutU32(b, 832, 7);
  PutText(b, 1066, "VOL1");
  PutU32(b, 1096, 2), PutU32(b, 1100, 2), PutU32(b, 1104, 1), PutU32(b, 1108, 1), PutU32(b, 1112, 1);
  PutU32(b, 1116, 1), PutU32(b, 1120, 1), PutU32(b, 1124, 0), PutU32(b, 1128, 1), PutU32(b, 1132, 1);
  PutU32(b, 1136, 3);
  PutText(b, 1140, "*.tmp");
  PutText(b, 1652, "*.doc");
  // The 3 at 2180 and the 5 at 2184 are the lengths of the code and the comment with their closing
  // zeros: "pw" and "note" in the tail below.
  PutU32(b, 2172, 1), PutU32(b, 2176, 1), PutU32(b, 2180, 3), PutU32(b, 2184, 5), PutU32(b, 2192, 2);
  PutU32(b, 2200, 0), PutU32(b, 2204, 1), PutU32(b, 2208, 1);
  PutText(b, 2212, "C:\\Scripts\\Daily.hgs");
  // The schedule's times are 16-bit words, time before date, so the start takes the four bytes
  // from 2468 and the end date and fourth date take two bytes each.
  PutU16(b, 2468, kStartTime), PutU16(b, 2470, kStartDate), PutU32(b, 2472, 1), PutU16(b, 2476, kEndDate);
  PutU16(b, 2478, kFourthDate), PutU32(b, 2480, 2);
  // The 48 pattern bytes fill 2484 to 2531, right up to the next field at 2532.
  for (int i = 0; i < 48; ++i) b[2484 + i] = static_cast<std::uint8_t>(i + 1);
  // The block is a run of zero-terminated texts, numbers included, 31 + 19 + 15 = 65 bytes long.
  // The lengths are given because of the zeros inside. The literals are split after each \0
  // because digits that followed directly would be read as part of the octal escape: "\02121"
  // would begin with the single character \021.
  const std::string block = std::string("ftp.example\0ann\0pw2\0" "0\0" "2121\0" "1\0" "1\0", 31) +
                            std::string("1\0" "0\0" "60\0" "1966090\0" "1\0" "0\0", 19) +
                            std::string(".txt;\0" "7\0" "3\0" "10\0" "2\0", 15);
  // The size of the remote block is stored at 2544, here 65; a change to the block's texts changes
  // it with them.
  PutU32(b, 2532, 1), PutU32(b, 2536, 1), PutU32(b, 2544, static_cast<std::uint32_t>(block.size()));
  PutU32(b, 2548, 1), PutU32(b, 2552, 1), PutU32(b, 2556, 1), PutU32(b, 2576, 1), PutU32(b, 2580, 0);
  PutU32(b, 2584, 1), PutU32(b, 2588, 1), PutU32(b, 2592, 9), PutU32(b, 2596, 1), PutU32(b, 2600, 2);
  PutU32(b, 2604, 2), PutU32(b, 2608, 2), PutU32(b, 2612, 0), PutU32(b, 2620, 1);
  // The variable part follows the fixed one in this order: code, comment, remote block, then the
  // sources with a closing zero.
  const std::string tail = std::string("pw\0note\0", 8) + block + kSources + std::string(1, '\0');
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

using TaskScriptTest = TaskTest;

TEST_F(TaskScriptTest, EveryFieldIsStoredAtItsOffsetAndSevenZipOpensTheScript) {
  // The container is checked with an outside program; where that is not installed the test is
  // skipped and does not fail.
  if (!hgtest::HaveProgram("7z")) GTEST_SKIP() << "7z is not installed";
  auto job = NewJob();
  FillEveryField(*job);
  ASSERT_EQ(WriteTaskScript(Path("Daily.hgs"), *job, "D:\\Backups\\Daily.hgz"), 1);

  const std::string out = hgtest::MakeTempDir("out");
  // The -slt listing prints one property on each line, which is what lets the member's name and
  // the encryption method be searched for.
  const std::string listing = hgtest::ShellOutput("7z l -slt -p" + std::string(kTaskContainerPassword) + " " +
                                                  hgtest::ShellQuote(PosixPath("Daily.hgs")));
  EXPECT_NE(listing.find("Path = myabs.tmp"), std::string::npos) << listing;
  EXPECT_NE(listing.find("AES-256"), std::string::npos) << listing;
  ASSERT_EQ(hgtest::RunShell("7z x -y -p" + std::string(kTaskContainerPassword) + " -o" + hgtest::ShellQuote(out) +
                             " " + hgtest::ShellQuote(PosixPath("Daily.hgs")) + " >/dev/null"),
            0);
  const std::string member = hgtest::ReadFile(out + "/myabs.tmp");
  const std::vector<std::uint8_t> golden = GoldenMember();
  // The sizes must agree before the loop, which indexes both images by the golden one's length.
  // The loop stops at the first difference and names its offset.
  ASSERT_EQ(member.size(), golden.size());
  for (std::size_t i = 0; i < golden.size(); ++i)
    ASSERT_EQ(static_cast<std::uint8_t>(member[i]), golden[i]) << "byte " << i;
}

// Writes the filled job and loads it into a new one, so the values that FillEveryField chose must
// have come through the file.
TEST_F(TaskScriptTest, WhatIsWrittenLoadsBackIntoAJob) {
  auto written = NewJob();
  FillEveryField(*written);
  ASSERT_EQ(WriteTaskScript(Path("Daily.hgs"), *written, "D:\\Backups\\Daily.hgz"), 1);
  auto job = NewJob();
  std::string target;
  ASSERT_EQ(LoadTaskScript(Path("Daily.hgs"), target, *job, nullptr), 1);
  EXPECT_EQ(target, "D:\\Backups\\Daily.hgz");
  EXPECT_EQ(job->m_strSources, kSources);
  EXPECT_EQ(job->m_strCode, "pw");
  EXPECT_EQ(job->m_strComment, "note");
  EXPECT_EQ(job->m_nBackupType, 2);
  EXPECT_EQ(job->m_nVersions, 4);
  EXPECT_EQ(job->m_tScheduleStartTime, written->m_tScheduleStartTime);
  EXPECT_EQ(job->m_tScheduleEndDate, written->m_tScheduleEndDate);
  EXPECT_EQ(job->m_schedulePattern, written->m_schedulePattern);
  // Not a field that was filled in: the log name follows from the script's own name, Daily.hgs.
  EXPECT_EQ(job->m_strLogFileName, "\\Daily.log");
  EXPECT_EQ(job->m_pCompressFilter->m_strExclude, "*.tmp");
  EXPECT_EQ(job->m_pCD->m_bEraseDisc, 1);
  EXPECT_EQ(job->m_pCD->m_bMultiSession, 0);
  EXPECT_EQ(job->m_pAdvanced->m_nNotifyDays, 9);
  EXPECT_EQ(job->m_pAdvanced->m_bNoProgress, 1);
  EXPECT_EQ(job->m_pFTP1->m_nPort, 2121);
  // The wait and the timeout come apart again from the single stored number 1966090.
  EXPECT_EQ(job->m_pFTP3->m_nTransferWait, 10);
  EXPECT_EQ(job->m_pFTP3->m_nTransferTimeout, 30);
  EXPECT_EQ(job->m_pFTP4->m_strAsciiExtensions, ".txt;");
  EXPECT_EQ(job->m_pCompress->m_bUnlimitedSize, 1);
}

// Optional parts must leave no trace in the member: without a host the remote kind is stored as 0
// although the job says 1, and the block size is 0 as well.
TEST_F(TaskScriptTest, APlainTaskHasNoVariablePartButItsSourcesAndAnFtpTaskWithoutHostNoBlock) {
  auto job = NewJob();
  job->m_strSources = kSources;
  job->m_nRemoteKind = 1;  // but no host
  ASSERT_EQ(WriteTaskScript(Path("Plain.hgs"), *job, "D:\\x.zip"), 1);
  const std::optional<LoadedTaskMember> loaded = ReadTaskMember(Path("Plain.hgs"), false);
  ASSERT_TRUE(loaded);
  // The fixed part plus the sources; sizeof already includes their closing zero, so there is no
  // room for any other variable part.
  EXPECT_EQ(loaded->bytes.size(), 2624 + sizeof kSources);
  EXPECT_EQ(loaded->parsed.record.remoteKind, 0u);
  EXPECT_EQ(loaded->parsed.record.remoteBlockSize, 0u);
  EXPECT_EQ(job->m_strVolumeLabel, "HGM");
  EXPECT_EQ(loaded->parsed.record.endDate, 0);
}

// A password the user did not ask to save is in no byte of the task script, for either kind of
// remote site (the run asks for it); one the user saved is kept.
TEST_F(TaskScriptTest, APasswordTheUserDidNotSaveIsNeverWritten) {
  const std::string secret = "Secret-Pw-9";
  const struct {
    const char* name;
    int kind;
    int save;
  } cases[] = {{"FTP, not saved", 1, 0}, {"online, not saved", 2, 0}, {"FTP, saved", 1, 1}, {"online, saved", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = NewJob();
    job->m_strSources = kSources;
    job->m_nRemoteKind = c.kind;
    // Both kinds of site get the same password and the same save choice, so a password stored for
    // the kind that is not in use would be found as well.
    job->m_pFTP1->m_strHost = "ftp.example";
    job->m_pFTP1->m_strLogon = "ann";
    job->m_pFTP1->m_strPassword = secret;
    job->m_pFTP1->m_bSavePassword = c.save;
    job->m_pOnline->m_strLogon = "123ann";
    job->m_pOnline->m_strPassword = secret;
    job->m_pOnline->m_bSavePassword = c.save;
    ASSERT_EQ(WriteTaskScript(Path("Remote.hgs"), *job, "D:\\x.zip"), 1);
    // The search needs the opened member. In the script file itself the text is encrypted and
    // would not be found even if it had been stored.
    const std::optional<LoadedTaskMember> member = ReadTaskMember(Path("Remote.hgs"), false);
    ASSERT_TRUE(member);
    const std::string bytes(member->bytes.begin(), member->bytes.end());
    // Checks both directions at once: the password is present when it was saved and absent when it
    // was not.
    EXPECT_EQ(bytes.find(secret) != std::string::npos, c.save == 1);

    auto loaded = NewJob();
    std::string target;
    ASSERT_EQ(LoadTaskScript(Path("Remote.hgs"), target, *loaded, nullptr), 1);
    const std::string& password = c.kind == 1 ? loaded->m_pFTP1->m_strPassword : loaded->m_pOnline->m_strPassword;
    EXPECT_EQ(password, c.save == 1 ? secret : "");
  }
}

// A failed write keeps the script that was there; a text too long for its field is refused.
TEST_F(TaskScriptTest, AFailedWriteKeepsTheOldScript) {
  auto job = NewJob();
  job->m_strSources = "\"C:\\old\"";
  ASSERT_EQ(WriteTaskScript(Path("Keep.hgs"), *job, "D:\\old.zip"), 1);
  const std::string before = hgtest::ReadFile(PosixPath("Keep.hgs"));

  job->m_strSources = "\"C:\\new\"";
  // Makes the write fail with a full disk until it is cleared. It is cleared before the next two
  // writes so that their refusal comes from the overlong texts and not from this error.
  platform::SetWriteFailureForTests(100, ENOSPC);
  EXPECT_EQ(WriteTaskScript(Path("Keep.hgs"), *job, "D:\\new.zip"), 0);
  platform::ClearWriteFailureForTests();
  EXPECT_EQ(WriteTaskScript(Path("Keep.hgs"), *job, std::string(260, 'x')), 0);
  // The exclude field runs from 1140 to 1652, which is 512 bytes, so 512 characters leave no room
  // for the closing zero.
  job->m_pCompressFilter->m_strExclude = std::string(512, '*');
  EXPECT_EQ(WriteTaskScript(Path("Keep.hgs"), *job, "D:\\new.zip"), 0);
  // Compared after all three refused writes, so none of them may have touched the file.
  EXPECT_EQ(hgtest::ReadFile(PosixPath("Keep.hgs")), before);
}

// Records of the older layouts, built byte by byte, as plain (not zipped) files.
struct LegacyCase {
  const char* name;
  // A std::string and not a C string, because the magic of one layout ends in a zero byte that has
  // to be written.
  std::string magic;
  std::size_t fixedSize;
  std::size_t typeOffset;
  // The number in the file, which is not always the job's own: the cases map 1 to 0, 2 to 1, 5 to
  // 3 and 3 to 4.
  std::uint32_t storedType;
  std::size_t targetOffset;
  std::size_t useTemporaryOffset;  // 0: the layout has none
  int type;
  int versions;
  int useTemporary;  // the store holds 2
};

TEST_F(TaskScriptTest, OlderLayoutsLoadWithTheirFields) {
  // A value that the zero-filled records cannot supply. Layouts without the field take this 2 from
  // the store, while those that have it read their own 0.
  ASSERT_TRUE(WriteSetting(settings::kUseTemporary, 2));
  const LegacyCase cases[] = {
      {"ABS3", "ABS3", 1632, 4, 1, 1372, 0, 0, 1, 2},
      {"AB31", "aB31", 1652, 4, 2, 1376, 0, 1, 1, 2},
      {"AB4", std::string("AB4\0", 4), 1652, 4, 5, 1376, 288, 3, 1, 0},
      {"AB50", "AB50", 1664, 4, 0, 1376, 288, 0, 0, 0},
      {"AB61 without versions", "AB61", 2624, 544, 3, 548, 1096, 4, 1, 0},
  };
  for (const LegacyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything but the magic, the type and the target stays zero, so the versions expected in
    // the table are what each layout gives for a record that sets none.
    std::vector<std::uint8_t> bytes(c.fixedSize, 0);
    PutText(bytes, 0, c.magic);
    PutU32(bytes, c.typeOffset, c.storedType);
    PutText(bytes, c.targetOffset, "E:\\Old.zip");
    const std::string sources = "\"C:\\Old\\*.*\"";
    // The sources start right behind the fixed part, so a wrong size for a layout would cut them
    // or put zeros before them.
    bytes.insert(bytes.end(), sources.begin(), sources.end());
    bytes.push_back(0);
    hgtest::WriteFile(PosixPath("Old.hgs"), std::string(bytes.begin(), bytes.end()));

    auto job = NewJob();
    std::string target;
    ASSERT_EQ(LoadTaskScript(Path("Old.hgs"), target, *job, nullptr), 1);
    EXPECT_EQ(target, "E:\\Old.zip");
    EXPECT_EQ(job->m_strSources, sources);
    EXPECT_EQ(job->m_nBackupType, c.type);
    EXPECT_EQ(job->m_nVersions, c.versions);
    EXPECT_EQ(job->m_pCompress->m_nTempFileMode, c.useTemporary);
  }
}

TEST_F(TaskScriptTest, ThePreviousLayoutRunsInTheSystemSessionWithoutPromptOrMail) {
  // This layout's fixed part is 2580 bytes, 44 shorter than that of AB61. The single zero added
  // below is an empty source list.
  std::vector<std::uint8_t> bytes(2580, 0);
  PutText(bytes, 0, "AB60");
  PutU32(bytes, 544, 1 << 16);
  // AB61 keeps its mail notification at this offset. A loader that treated both layouts alike
  // would turn mail on here.
  PutU32(bytes, 1104, 1);  // no notification flag in this layout
  bytes.push_back(0);
  hgtest::WriteFile(PosixPath("Ab60.hgs"), std::string(bytes.begin(), bytes.end()));
  auto job = NewJob();
  std::string target;
  ASSERT_EQ(LoadTaskScript(Path("Ab60.hgs"), target, *job, nullptr), 1);
  EXPECT_EQ(job->m_bRunInUserSession, 0);
  EXPECT_EQ(job->m_bPromptBeforeRun, 0);
  EXPECT_EQ(job->m_bEmailNotification, 0);
  EXPECT_EQ(job->m_strVolumeLabel, "HGM");
}

TEST_F(TaskScriptTest, AnUnreadableScriptIsReportedToTheUserOrTheProgramLog) {
  // The four names fail in different ways: a wrong magic in a file that is long enough, a right
  // magic with nine bytes in all, a stored length that runs past the end, and no file.
  hgtest::WriteFile(PosixPath("Bad.hgs"), std::string("XB61") + std::string(3000, '\0'));
  hgtest::WriteFile(PosixPath("Short.hgs"), "AB61short");
  hgtest::WriteFile(PosixPath("Long.hgs"), [] {
    std::vector<std::uint8_t> bytes(2624, 0);
    PutText(bytes, 0, "AB61");
    PutU32(bytes, 2180, 100000);  // a code longer than the member
    return std::string(bytes.begin(), bytes.end());
  }());
  for (const char* name : {"Bad.hgs", "Short.hgs", "Long.hgs", "Missing.hgs"}) {
    auto job = NewJob();
    std::string target;
    // One answer is queued for each script. None may be left after the loop, which shows that the
    // user was told each time.
    prompter_->AnswerMessageBox(platform::IDOK, "Invalid or empty task script file!");
    EXPECT_EQ(LoadTaskScript(Path(name), target, *job, nullptr), 0) << name;
  }
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);

  // With the flag set nobody is there to answer, so the same message must go to the program log.
  UnattendedFlag = 1;
  InitProgramLog();
  auto job = NewJob();
  std::string target;
  EXPECT_EQ(LoadTaskScript(Path("Bad.hgs"), target, *job, nullptr), 0);
  // Still the four questions from the loop; the unattended load added none.
  EXPECT_EQ(prompter_->Asked().size(), 4u);
  EXPECT_NE(hgtest::ReadFile(platform::ToPosixPath(ProgramLogPath())).find("Invalid or empty task script file!"),
            std::string::npos);
  UnattendedFlag = 0;
}

TEST_F(TaskScriptTest, DroppedFilesReplaceTheSourceList) {
  auto job = NewJob();
  job->m_strSources = "\"C:\\Old\\*.*\"";
  ASSERT_EQ(WriteTaskScript(Path("Drop.hgs"), *job, "D:\\Drop.zip"), 1);
  // The dropped files take the place of the stored list and are not added to it, while the target
  // stays as it was.
  EXPECT_EQ(AddDroppedFilesToTask(Path("Drop.hgs"), "\"C:\\New\\a.txt\"", nullptr), 1);
  std::string sources;
  // Hands back the list stored in the script through its second argument, which is how the
  // replacement is checked here.
  ASSERT_EQ(AddFilesToTaskScript(Path("Drop.hgs"), sources), 1);
  EXPECT_EQ(sources, "\"C:\\New\\a.txt\"");
  auto loaded = NewJob();
  std::string target;
  ASSERT_EQ(LoadTaskScript(Path("Drop.hgs"), target, *loaded, nullptr), 1);
  EXPECT_EQ(target, "D:\\Drop.zip");
  // Without a script path there is nothing to change, and the call reports 0.
  EXPECT_EQ(AddDroppedFilesToTask("", "\"x\"", nullptr), 0);
}

}  // namespace
}  // namespace harrowg9
