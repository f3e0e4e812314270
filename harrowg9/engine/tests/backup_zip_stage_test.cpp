// The zip stage of a run: an engine call that fails leaves the archive of the last run as it was.
#include "harrowg9/engine/backup_zip_stage.h"

#include <gtest/gtest.h>

#include <memory>

#include "backup_fixture.h"
#include "harrowg9/engine/source_scan.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

using ZipStageTest = BackupTest;

TEST_F(ZipStageTest, FailedZipKeepsTheLastBackup) {
  MakeFile("src/a.txt", "alpha");
  SetSources({Windows("src") + "\\*.*"});
  job_.m_strTargetPath = MakeFile("MyBackup/Docs.zip", "the last backup");
  job_.m_run.history = std::make_unique<HistoryRecord>();
  ASSERT_EQ(BuildBackupItemList(job_, 1, job_.m_run.log.get()), 1);
  RunFailureFlag = 0;
  context_.runError = 1;  // a callback failed before the engine began: it stops at once

  EXPECT_TRUE(RunZipStage(job_));

  EXPECT_EQ(hgtest::ReadFile(Posix("MyBackup/Docs.zip")), "the last backup");
  EXPECT_EQ(job_.m_run.history->status, kHistoryStatusFailed);
  EXPECT_EQ(job_.m_bArchiveMade, 0);
  EXPECT_EQ(RunFailureFlag, 1);
  RunFailureFlag = 0;
}

}  // namespace
}  // namespace harrowg9
