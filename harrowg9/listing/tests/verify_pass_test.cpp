// The verify pass after a ZIP listing: a damaged member fails alone, the others are still checked,
// and Info-ZIP's test names the same member.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/task_log.h"
#include "archivers/tests/format_fixtures.h"
#include "controls/wait_dialog.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/listing/verify_step.h"
#include "listing_test_support.h"

namespace harrowg9 {
namespace {

// The step is a plain function without captures, so what it sees goes into a variable at file
// scope.
std::vector<platform::HWND> stepContexts;

int RecordStep(const zipengine::UnzipItem*, std::uint32_t, void* context) {
  stepContexts.push_back(static_cast<platform::HWND>(reinterpret_cast<std::uintptr_t>(context)));
  return 0;
}

TEST(VerifyPass, DamagedMemberFailsAloneAndTheRestIsChecked) {
  if (!hgtest::HaveProgram("zip") || !hgtest::HaveProgram("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  const std::string dir = hgtest::MakeTempDir("verify");
  test::Source(dir, {{"docs/a.txt", std::string(4000, 'A')},
                     {"docs/b.txt", std::string(4000, 'B')},
                     {"c.txt", std::string(4000, 'C')}});
  // -0 stores the members as they are, so the run of B's can be found in the archive's bytes.
  test::RunShell("cd " + hgtest::ShellQuote(dir + "/src") + " && zip -q -0 ../v.zip docs/a.txt docs/b.txt c.txt");
  std::string bytes = hgtest::ReadFile(dir + "/v.zip");
  // One byte of docs/b.txt's data changes and nothing else, so the headers still read and only its
  // checksum no longer fits.
  bytes[bytes.find(std::string(100, 'B')) + 50] = 'b';
  hgtest::WriteFile(dir + "/v.zip", bytes);

  // The compact form a run's catalog listing takes verifies the same and keeps the same records.
  std::vector<std::vector<std::uint8_t>> stored;
  for (const ListedEntryForm form : {ListedEntryForm::kEntryBlock, ListedEntryForm::kCompact}) {
    SCOPED_TRACE(static_cast<int>(form));
    stepContexts.clear();
    const std::string logFile = dir + "/task" + std::to_string(static_cast<int>(form)) + ".log";
    CLog log(platform::ToWindowsPath(logFile), 0, 0);
    test::RecordingWindow progress;
    // The callback is shared by the whole process, so the wait window's step goes back right after
    // the listing.
    SetVerifyStepCallback(RecordStep);
    ArchiveListing listing;
    // Starts at neither result, so a 0 below was written by the listing.
    int verified = -1;
    ASSERT_EQ(OpenArchiveListing(platform::ToWindowsPath(dir + "/v.zip"), listing, 0, true, &verified, progress.Handle(),
                                 false, &log, false, form),
              1);
    SetVerifyStepCallback(StepWaitWindowCallback);
    EXPECT_EQ(listing.entryCount, 3);
    EXPECT_EQ(verified, 0);
    // The whole log is compared, so a line about an undamaged member would fail too.
    EXPECT_EQ(hgtest::ReadFile(logFile), "Failed to verify docs/b.txt\r\n");
    // unzip ends with an error status for the damaged archive, which || true hides from the shell.
    const std::string infoZip = hgtest::ShellOutput("unzip -tq " + hgtest::ShellQuote(dir + "/v.zip") + " 2>&1 || true");
    EXPECT_NE(infoZip.find("docs/b.txt"), std::string::npos) << infoZip;
    EXPECT_EQ(infoZip.find("a.txt"), std::string::npos) << infoZip;

    std::vector<std::pair<platform::UINT, std::string>> told;
    for (const auto& message : progress.messages) {
      if (message.number == UM_RUN_LOG_LINE) told.emplace_back(message.number, message.text);
      if (message.number == UM_SET_TOTAL_FILES || message.number == UM_SET_FILE_PROGRESS)
        told.emplace_back(message.number, std::to_string(message.wParam));
    }
    // The total comes once, then each member's line before its index, which counts from 0. The
    // failure at index 1 does not break the sequence.
    const std::vector<std::pair<platform::UINT, std::string>> expected = {
        {UM_SET_TOTAL_FILES, "3"},   {UM_RUN_LOG_LINE, "Verifying docs/a.txt..."},
        {UM_SET_FILE_PROGRESS, "0"}, {UM_RUN_LOG_LINE, "Verifying docs/b.txt..."},
        {UM_SET_FILE_PROGRESS, "1"}, {UM_RUN_LOG_LINE, "Verifying c.txt..."},
        {UM_SET_FILE_PROGRESS, "2"}};
    EXPECT_EQ(told, expected);
    // The step has to get the progress window's handle as its context.
    ASSERT_FALSE(stepContexts.empty());
    for (const platform::HWND context : stepContexts) EXPECT_EQ(context, progress.Handle());
    std::vector<std::uint8_t> records(3 * kArchiveEntrySize);
    // The compact list is read back as stored records, three of them or 6450 bytes, so both forms
    // can be compared byte for byte.
    if (form == ListedEntryForm::kCompact) {
      ASSERT_NE(listing.compactEntries, nullptr);
      EXPECT_EQ(listing.entryBlock, nullptr);
      EXPECT_EQ(listing.compactEntries->ReadStored(0, records.data(), records.size()), records.size());
    } else {
      ASSERT_NE(listing.entryBlock, nullptr);
      records = *listing.entryBlock;
    }
    stored.push_back(records);
    delete listing.entryBlock;
  }
  EXPECT_EQ(stored[0], stored[1]);
}

}  // namespace
}  // namespace harrowg9
