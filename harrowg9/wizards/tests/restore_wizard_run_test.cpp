// Restores through the wizard's pages, driven as the sheet's buttons drive them, after real
// backups of a progressive set that keeps every version: the restored tree is what `unzip` of
// each session's archive, applied in order, gives; an encrypted task against 7z with the same
// code; the original location after the sources are gone. The status page's run sequence, broken
// archives, cancel (also at the download question) and run-log rules.
#include <gtest/gtest.h>

#include "common/path_helpers.h"
#include "controls/tests/sheet_test_support.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/wizards/tests/shared/restore_wizard_driver.h"
#include "harrowg9/runner/run_thread_stand_ins.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/wizards/restore_code_page.h"
#include "harrowg9/wizards/restore_file_page.h"
#include "harrowg9/wizards/restore_listings.h"
#include "harrowg9/wizards/restore_location_page.h"
#include "harrowg9/wizards/restore_selection.h"
#include "harrowg9/wizards/restore_wizard.h"
#include "platform/base/open_failure.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

using test::BytesOf;

// Gives the wizard tests a reference tree made by the unzip program, so a restored folder is
// checked against something other than the program's own extraction.
class RestoreWizardRunTest : public test::RestoreWizardDriverTest {
 protected:
  // What unzip gives of the sessions' archives (the listed indexes only), applied in order.
  std::map<std::string, std::string> Unzipped(const ExtractWizardData& data, const std::vector<int>& sessions,
                                              const char* options = "") {
    if (!hgtest::HaveProgram("unzip")) hgtest::PeerMissing("unzip");
    const std::string oracle = Posix("oracle");
    // Order matters here: the archives are unpacked into one folder and -o overwrites without
    // asking, so where two sessions hold the same path the one unpacked last stays. That is the
    // rule the restored tree is held to.
    for (const int session : sessions) {
      const std::string archive = platform::ToPosixPath(data.sessionListings.at(session)->archivePath);
      EXPECT_EQ(hgtest::RunShell("unzip -qo " + std::string(options) + " " + hgtest::ShellQuote(archive) + " -d " +
                                 hgtest::ShellQuote(oracle)),
                0);
    }
    // File contents are compared by path; BytesOf leaves the modification times out of the
    // comparison.
    return BytesOf(test::TreeOf(oracle));
  }
};

TEST_F(RestoreWizardRunTest, AWholeSetRestoredToAFolderEqualsEachArchiveUnzippedInOrder) {
  MakeThreeSessions();
  std::unique_ptr<RestoreWizard> wizard = Wizard();
  // Fetched before the run because its rows and header are read after RunThrough has returned; the
  // wizard must stay alive until those checks are over.
  CExtractWizardPage5* status = static_cast<CExtractWizardPage5*>(wizard->Page(kRestoreStatusTemplate));
  const int result = RunThrough(*wizard, [&](CMyPage& page) {
    // Pages other than the location page are left with the choices they came up with, so the
    // default of restoring every file applies.
    if (page.TemplateId() != kRestoreLocationTemplate) return;
    auto& location = static_cast<CExtractWizardPage2&>(page);
    // Choice 1 sends the files to m_strFolder; choice 0, used further down, sends them to where
    // they came from.
    location.m_nChoice = 1;
    location.m_strFolder = Windows("out");
  });
  EXPECT_EQ(result, ID_WIZFINISH);
  ASSERT_EQ(wizard->Data().sessionCount, 3);
  // The sessions must lie in separate archives. If they shared one, unzipping in order would apply
  // the same files again and say nothing about which version wins.
  EXPECT_NE(wizard->Data().sessionListings[0]->archivePath, wizard->Data().sessionListings[2]->archivePath);
  EXPECT_EQ(BytesOf(test::TreeOf(Posix("out"))), Unzipped(wizard->Data(), {0, 1, 2}));
  const auto restored = BytesOf(test::TreeOf(Posix("out")));
  // Matched by its ending, because the restored path carries the source's parent folders in front
  // of /src.
  const auto a = std::find_if(restored.begin(), restored.end(), [](const auto& item) { return item.first.ends_with("/src/a.txt"); });
  ASSERT_NE(a, restored.end());
  EXPECT_EQ(a->second, "changed\n") << "the later session's version wins";
  ASSERT_FALSE(status->m_statusRows.empty());
  EXPECT_EQ(status->m_statusRows.back().text, "Restore Completed - T");
  EXPECT_EQ(status->m_statusRows.back().kind, kStatusKindDone);
  // Counted over all rows instead of looking at the last one alone: with three archives, a line
  // written after each of them would give 3.
  int completed = 0;
  for (const StatusListRow& row : status->m_statusRows) completed += row.text.starts_with("Restore Completed") ? 1 : 0;
  EXPECT_EQ(completed, 1) << "once, after the last archive";
  EXPECT_EQ(wizard->Sheet().GetButtonText(PSWIZB_CANCEL), "Close");
  // The header no longer asks whether to restore: it says the restore ended.
  EXPECT_EQ(status->m_strHeaderTitle, "The restore has ended");
  EXPECT_EQ(status->m_strHeaderSubTitle, "Click Finish to close the wizard");
  EXPECT_EQ(status->m_nTotalBar, 100) << "the total shows the finished set, not an empty bar";
  EXPECT_EQ(status->m_strTotalPercent, "100%");
  EXPECT_NE(TaskLog("T").find("--- Harrowgleam Restore Completed - T ---"), std::string::npos) << TaskLog("T");
}

TEST_F(RestoreWizardRunTest, ChosenFilesOfTheFirstAndThirdSessionsWithoutPathNames) {
  WriteSource("sub/d.txt", "deep\n");
  MakeThreeSessions();
  std::unique_ptr<RestoreWizard> wizard = Wizard();
  std::vector<std::string> chosen;
  // The chooser is static, so it outlives this wizard. The lambda holds a reference to the local
  // list of chosen names, which is why the previous chooser is kept and put back once the run is
  // over.
  const auto previous = CExtractWizardPage::SetFileChooser(
      [&](CMyPage&, ExtractWizardData& data, std::string& text, int& count) {
        const std::vector<SelectableEntry> rows = ListSelectableEntries(data);
        std::vector<bool> selected(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const std::string name = rows[i].entry.name.data();
          // Archive numbers count from 0: the first session gives d.txt alone, the third gives all
          // its rows, and the second gives nothing, which leaves a gap in the selection.
          selected[i] = (rows[i].archive == 0 && name.ends_with("d.txt")) || rows[i].archive == 2;
          if (selected[i]) chosen.push_back(name);
        }
        // The chooser answers like a dialog: IDOK when a selection could be built from the marked
        // rows, IDCANCEL when not.
        return BuildRestoreSelection(rows, selected, text, count) ? platform::IDOK : platform::IDCANCEL;
      });
  RunThrough(*wizard, [&](CMyPage& page) {
    if (page.TemplateId() == kRestoreFilesTemplate) {
      auto& files = static_cast<CExtractWizardPage&>(page);
      files.m_nChoice = 1;
      files.OnSelectFiles();
    }
    if (page.TemplateId() == kRestoreLocationTemplate) {
      auto& location = static_cast<CExtractWizardPage2&>(page);
      location.m_nChoice = 1;
      location.m_strFolder = Windows("flat");
      // With path names off, sub/d.txt must land as flat/d.txt, directly in the target folder.
      location.m_bRestorePathNames = 0;
    }
  });
  CExtractWizardPage::SetFileChooser(previous);
  EXPECT_EQ(wizard->Data().allFiles, 0);
  // The first semicolon must be followed at once by another, the empty place of the second
  // session. A text like "x;;y" gives position 1 for both searches, while "x;y;;z" gives 3 and 1
  // and fails.
  EXPECT_EQ(wizard->Data().selectionText.find(";;"), wizard->Data().selectionText.find(';')) << wizard->Data().selectionText;
  std::map<std::string, std::string> expected;
  for (const std::string& name : chosen) {
    const std::string file = GetFileNamePart(name);
    // Keyed by bare file name, so a name chosen from both sessions counts once. The text of d.txt
    // is spelled out because it lies in src/sub, not in src; the others are read from the sources,
    // which still hold what the third session saved.
    expected[file] = file == "d.txt" ? "deep\n" : hgtest::ReadFile(posixFolder_ + "/src/" + file);
  }
  EXPECT_EQ(BytesOf(test::TreeOf(Posix("flat"))), expected);
  EXPECT_EQ(expected.count("c.txt"), 1u);
  // The choice made on the page is also stored in the profile. The default of -1 keeps a missing
  // value from passing as the stored 0.
  EXPECT_EQ(platform::GetProfileInt("Configuration - Extract", "Restore Path", -1), 0u);
}

// Breaks the second of three archives while the wizard is open, then mends it and presses the same
// button again. The set must end up whole without going back to the start, and the page must not
// claim success in between.
TEST_F(RestoreWizardRunTest, AFailedSecondArchiveRestartsThereAndAnotherRestoreFinishesTheSet) {
  MakeThreeSessions();
  // One way to break an archive together with its undoing. Both cases use the same three sessions,
  // so mend has to leave the archive as make found it.
  struct Breakage {
    const char* name;
    std::function<void(const std::string&)> make;
    std::function<void(const std::string&)> mend;
  };
  const Breakage breakages[] = {
      {"moved away", [](const std::string& archive) { std::filesystem::rename(archive, archive + ".away"); },
       [](const std::string& archive) { std::filesystem::rename(archive + ".away", archive); }},
      // Root reads any file whatever its mode, so the open is made to fail as the mode would.
      {"unreadable",
       [](const std::string& archive) {
         std::filesystem::permissions(archive, std::filesystem::perms::none);
         platform::SetOpenFailureForTests(archive, EACCES);
       },
       [](const std::string& archive) {
         platform::ClearOpenFailuresForTests();
         std::filesystem::permissions(archive, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
       }},
  };
  for (const Breakage& breakage : breakages) {
    SCOPED_TRACE(breakage.name);
    // A folder for each case, out-moved or out-unreadable, so files restored by the first case
    // cannot make the second one pass.
    const std::string out = std::string("out-") + (breakage.name[0] == 'm' ? "moved" : "unreadable");
    std::unique_ptr<RestoreWizard> wizard = Wizard();
    auto* status = static_cast<CExtractWizardPage5*>(wizard->Page(kRestoreStatusTemplate));
    harrowg9::Journal journal;
    // The lambda plays the user and runs inside wizard->Run() below. A failed ASSERT in it leaves
    // the lambda, not the test, so the checks after Run() are still reached.
    ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
      // Presses Next until the status page is up, filling in the target folder when the location
      // page comes by.
      while (sheet.GetActivePage() != status) {
        if (auto* location = dynamic_cast<CExtractWizardPage2*>(sheet.GetActivePage())) {
          location->m_nChoice = 1;
          location->m_strFolder = Windows(out);
        }
        sheet.PressNext();
      }
      // The entries are listed first, so the restore reads the archive, which is broken meanwhile.
      ASSERT_EQ(LoadRestoreListings(wizard->Data(), 0), 1);
      const std::string second = platform::ToPosixPath(wizard->Data().sessionListings[1]->archivePath);
      breakage.make(second);
      sheet.PressFinish();
      ASSERT_TRUE(
          hgtest::WaitServingQueueUpTo([&] { return status->State() == kPageReady; }, std::chrono::seconds(120)));
      // The page's state and the task's busy mark are waited for separately, so the next press
      // finds the page ready and the task free.
      ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty(); }, std::chrono::seconds(60)));
      // The index counts from 0, so 1 is the second archive: the first is done and is not restored
      // again.
      EXPECT_EQ(status->ArchiveIndex(), 1);
      EXPECT_EQ(sheet.GetWizardButtons(), static_cast<platform::DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
      EXPECT_EQ(sheet.GetButtonText(PSWIZB_FINISH), "&Restore");
      for (const StatusListRow& row : status->m_statusRows)
        EXPECT_FALSE(row.text.starts_with("Restore Completed")) << "a failed set is not reported complete";
      EXPECT_EQ(status->m_strHeaderTitle, "The restore ended before it was done");
      breakage.mend(second);
      // The button now reads Restore, so this press starts a second run. The last press, once the
      // page is done, is the one that closes the wizard with ID_WIZFINISH.
      sheet.PressFinish();
      EXPECT_EQ(status->m_strHeaderTitle, "Do you want to restore now?") << "while the restore runs";
      ASSERT_TRUE(
          hgtest::WaitServingQueueUpTo([&] { return status->State() == kPageDone; }, std::chrono::seconds(120)));
      EXPECT_EQ(status->m_strHeaderTitle, "The restore has ended");
      ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty(); }, std::chrono::seconds(60)));
      sheet.PressFinish();
    });
    EXPECT_EQ(wizard->Run(), ID_WIZFINISH);
    // Both cases unzip into the same reference folder. The second pass overwrites the first with
    // the same archives in the same order, so the tree comes out the same.
    EXPECT_EQ(BytesOf(test::TreeOf(Posix(out))), Unzipped(wizard->Data(), {0, 1, 2}));
  }
}

// The archive is extracted once by the wizard with the code typed on its page and once by 7z with
// the same code, and the two trees are compared.
TEST_F(RestoreWizardRunTest, AnEncryptedTaskRestoresWithItsCodeWhatSevenZipExtracts) {
  if (!hgtest::HaveProgram("7z")) hgtest::PeerMissing("7z");
  WriteTask("T", test::Changed([](CTaskJob& job) {
              job.m_bEncrypt = 1;
              job.m_strCode = "open sesame";
            }));
  Run("T");
  // The tasks are loaded again after the backup so that the tree knows the new set; the task's
  // item is then looked up anew, since the wizard is opened on it.
  tree_.LoadAllTasks();
  taskItem_ = tree_.FindTaskItem("T");
  std::unique_ptr<RestoreWizard> wizard = Wizard();
  ASSERT_NE(wizard->Page(kRestoreCodeTemplate), nullptr);
  EXPECT_EQ(RunThrough(*wizard,
                       [&](CMyPage& page) {
                         if (page.TemplateId() == kRestoreCodeTemplate)
                           static_cast<CExtractWizardPage4&>(page).m_strCode = "open sesame";
                         if (page.TemplateId() == kRestoreLocationTemplate) {
                           auto& location = static_cast<CExtractWizardPage2&>(page);
                           location.m_nChoice = 1;
                           location.m_strFolder = Windows("out");
                         }
                       }),
            ID_WIZFINISH);
  EXPECT_TRUE(CodeAsked().empty()) << "the page's code opens every entry";
  const std::string archive = platform::ToPosixPath(wizard->Data().sessionListings.at(0)->archivePath);
  // The switch and the code are quoted as one word because the code contains a space; unquoted,
  // the shell would pass its second half as another argument. -y answers 7z's questions so the
  // command cannot stop and wait.
  ASSERT_EQ(hgtest::RunShell("7z x -y " + hgtest::ShellQuote("-popen sesame") + " -o" +
                             hgtest::ShellQuote(Posix("oracle")) + " " + hgtest::ShellQuote(archive) + " >/dev/null"),
            0);
  const auto restored = BytesOf(test::TreeOf(Posix("out")));
  EXPECT_EQ(restored, BytesOf(test::TreeOf(Posix("oracle"))));
  // Two trees that are equal could also be equally empty or wrong, so one file is checked for its
  // known plain text.
  EXPECT_TRUE(std::any_of(restored.begin(), restored.end(), [](const auto& item) {
    return item.first.ends_with("/src/a.txt") && item.second == "hello\n";
  })) << "the files themselves, decrypted";
}

TEST_F(RestoreWizardRunTest, TheOriginalLocationAfterTheSourcesAreDeletedGetsTheLastTreeBack) {
  MakeThreeSessions();
  // Taken before the folder is removed, as this is the only record of what the sources looked like
  // after the third session.
  const test::Tree before = test::TreeOf(Posix("src"));
  std::filesystem::remove_all(Posix("src"));
  std::unique_ptr<RestoreWizard> wizard = Wizard();
  EXPECT_EQ(RunThrough(*wizard,
                       [&](CMyPage& page) {
                         if (page.TemplateId() != kRestoreLocationTemplate) return;
                         auto& location = static_cast<CExtractWizardPage2&>(page);
                         EXPECT_TRUE(location.m_bOriginalAllowed);
                         // Choice 0 is the original location; m_strFolder is not set, as the paths
                         // come from the backup itself.
                         location.m_nChoice = 0;
                       }),
            ID_WIZFINISH);
  // Whole trees are compared here, without BytesOf, so a file restored with the right bytes but a
  // new time fails.
  EXPECT_EQ(test::TreeOf(Posix("src")), before) << "bytes and modification times";
  // With the sources gone nothing stands in the way of a restored file, so no overwrite question
  // may come up.
  EXPECT_TRUE(OverwriteAsked().empty());
}

// A system-state task: the finished wizard puts the backup file back where its catalog says. On
// the task the start page offers Finish alone, or Next to the code page when the backup is
// encrypted; on the task's catalog only that code page is shown, or no wizard at all. The code
// page ends the wizard and keeps it open on a wrong code.
TEST_F(RestoreWizardRunTest, ASystemStateBackupGoesBackThroughTheStartAndCodePagesOrAtOnce) {
  hgtest::WriteFile(Posix("MyBackup/T.bkf"), "system state\n");
  struct Case {
    bool encrypted;
    bool onCatalog;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.encrypted ? "encrypted" : "plain") + (each.onCatalog ? " on the catalog" : " on the task"));
    WriteTask("T", test::Changed([&](CTaskJob& job) {
                job.m_nSourceKind = kSourceKindSystemState;
                job.m_bEncrypt = each.encrypted ? 1 : 0;
                job.m_strCode = each.encrypted ? "open sesame" : "";
              }));
    const std::string catalogPath = MakeBackupSetFilePath("T", "T.zif");
    // The catalog is made by hand: its one entry names the place the backup file goes back to, and
    // archivePath names the file it is taken from.
    test::ListingPointer stored = test::MakeListing(catalogPath, {{Windows("Restored\\SystemState.bkf")}});
    stored->archivePath = Windows("MyBackup\\T.bkf");
    ASSERT_EQ(WriteZif(catalogPath, *stored, 0, true, nullptr), 1);
    // The job file has to name the catalog before the tasks are loaded, or the lookup of T.zif in
    // the tree below would have nothing to find.
    WriteJobFile("T", "T.zif|");
    tree_.LoadAllTasks();
    taskItem_ = tree_.FindTaskItem("T");
    // Clears what the case before put back, so the final check sees this case's own restore.
    std::filesystem::remove_all(Posix("Restored"));
    // A null catalog opens the wizard on the task itself; otherwise it opens on the T.zif item
    // found under the task.
    std::shared_ptr<CCatalogItem> catalog =
        each.onCatalog ? tree_.GetRecord(tree_.FindCatalogItemByPath(taskItem_, "T.zif")) : nullptr;
    RestoreWizard wizard({&tree_, tree_.GetSafeHwnd(), taskItem_}, ReadTaskScriptInfo(MakeTaskScriptPath("T")),
                         MakeTaskScriptPath("T"), "T", catalog);
    EXPECT_EQ(wizard.NeedsSheet(), each.encrypted || !each.onCatalog);
    harrowg9::Journal journal;
    ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
      // The expected page counts are 1 for plain on the task, 2 for encrypted on the task and 1
      // for encrypted on the catalog. Plain on the catalog would be 0, and there no sheet is
      // shown, so this lambda does not run.
      EXPECT_EQ(sheet.GetPageCount(), (each.encrypted ? 1 : 0) + (each.onCatalog ? 0 : 1));
      if (!each.onCatalog) {
        EXPECT_EQ(sheet.GetWizardButtons(), static_cast<platform::DWORD>(each.encrypted ? PSWIZB_NEXT : PSWIZB_FINISH));
        if (each.encrypted) sheet.PressNext();
      }
      if (each.encrypted) {
        auto* code = dynamic_cast<CExtractWizardPage4*>(sheet.GetActivePage());
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(sheet.GetWizardButtons(), static_cast<platform::DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
        // The answer is queued before the press, because the message comes up while PressFinish is
        // still running. The wrong code differs from the right one in its capitals alone, so the
        // check must heed case.
        prompter_->AnswerMessageBox(platform::IDOK, "Wrong Password!");
        code->m_strCode = "Open Sesame";
        sheet.PressFinish();
        EXPECT_EQ(sheet.GetActivePage(), code) << "a wrong code keeps the wizard open";
        code->m_strCode = "open sesame";
      }
      sheet.PressFinish();
    });
    // The program log carries on through the four cases, so the earlier lines are counted and one
    // more is waited for. The count is taken before Run() because the restore may log its end
    // before Run() returns.
    const std::size_t before = Count(ProgramLog(), "Restore - T is done");
    // Without a sheet there is no button to report, and Run() returns 1.
    EXPECT_EQ(wizard.Run(), wizard.NeedsSheet() ? static_cast<int>(ID_WIZFINISH) : 1);
    ASSERT_TRUE(WaitForLog("Restore - T is done", before + 1)) << ProgramLog();
    ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(hgtest::ReadFile(Posix("Restored/SystemState.bkf")), "system state\n");
    // Nothing left over means the wrong-password message really was shown in the encrypted cases.
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  }
  EXPECT_NE(ProgramLog().find("The system's backup tool is not available on this system"), std::string::npos);
}

// The page's state and cancel rules while a held run stands in for a restore.
class RestoreStatusPageTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    TaskTreeTest::SetUp();
    SetRunThreadFactory(MakeRunThreadStandIns());
    WriteTask("T", {"T.zif"});
    tree_.LoadAllTasks();
    taskItem_ = tree_.FindTaskItem("T");
    data_.Reset();
    data_.taskName = "T";
    data_.restoreKind = 2;
    data_.targetFolder = Windows("out");
    data_.catalogItem = tree_.GetRecord(tree_.FindCatalogItemByPath(taskItem_, "T.zif"));
    data_.sessionCount = 1;
    data_.sessionListings = {data_.catalogItem->m_pArchiveListing};
  }
  // The order counts: the hold file goes first, since a run still held by it could not finish and
  // the wait would use up its 30 seconds. The normal factory and the base class's clean-up come
  // after the threads have gone.
  void TearDown() override {
    std::filesystem::remove(holdFile_);
    // The run and its progress thread go on a little after they gave the task back.
    hgtest::WaitServingQueueUpTo(
        [&] { return tree_.BusyList().empty() && platform::MessageThread::SelfDeletingThreadsRunning() == 0; },
        std::chrono::seconds(30));
    SetRunThreadFactory({});
    TaskTreeTest::TearDown();
  }
  void Serve() { hgtest::WaitServingQueueUpTo([] { return false; }, std::chrono::seconds(0)); }

  const std::string holdFile_ = platform::StateRoot() + "/hold-runs";
  CharrowgleamTreeView tree_{0};
  platform::HTREEITEM taskItem_ = 0;
  ExtractWizardData data_;
};

TEST_F(RestoreStatusPageTest, CancelTwiceWhileRunningAsksOnceRefusesTheSecondAndClosesAfterTheEnd) {
  hgtest::WriteFile(holdFile_, "");
  CExtractWizardPage5 page(data_, nullptr, {&tree_, tree_.GetSafeHwnd(), taskItem_});
  ASSERT_EQ(page.RestoreArchive(0), 1);
  EXPECT_EQ(page.State(), kPageRunning);
  // FALSE keeps the wizard open: the first Cancel asks the run to stop, and the wizard may close
  // when it has ended.
  EXPECT_EQ(page.OnQueryCancel(), platform::FALSE);
  EXPECT_EQ(page.State(), kPageCancelling);
  EXPECT_EQ(page.IsCancelled(), 1);
  ASSERT_EQ(page.m_statusRows.size(), 1u);
  EXPECT_EQ(page.m_statusRows[0].text, "Canceling...");
  EXPECT_EQ(page.OnQueryCancel(), platform::FALSE);
  EXPECT_EQ(page.m_statusRows.size(), 1u) << "the second Cancel is refused without a word";
  // The test reports the end in the run's place, with 0 because the first archive was not
  // finished. The page handles the report through the message queue, hence the wait.
  page.OnRestoreDone(0);
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return page.State() == kPageReady; }));
  EXPECT_EQ(page.m_strHeaderTitle, "The restore was canceled");
  EXPECT_EQ(page.OnQueryCancel(), platform::TRUE);
  // Cancelling forbidden by the engine: Cancel does nothing at all.
  page.DisableCancel();
  EXPECT_EQ(page.OnQueryCancel(), platform::FALSE);
}

// Asks twice on the same page, so that a refused download is shown to leave nothing behind: no
// run, no remembered answer and no change to the destination.
TEST_F(RestoreStatusPageTest, CancelAtTheDownloadQuestionStartsNothingAndAsksAgainNextTime) {
  data_.remoteKind = 1;
  CExtractWizardPage5 page(data_, nullptr, {&tree_, tree_.GetSafeHwnd(), taskItem_});
  for (int attempt = 0; attempt < 2; ++attempt) {
    prompter_->AnswerMessageBox(platform::IDCANCEL, "going to download file first");
    EXPECT_EQ(page.RestoreArchive(0), 0);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u) << attempt;
    EXPECT_EQ(page.State(), kPageReady);
    EXPECT_EQ(data_.restoreKind, 2) << "the destination stays as chosen";
    EXPECT_TRUE(tree_.BusyList().empty());
    EXPECT_EQ(page.OnQueryCancel(), platform::TRUE) << "nothing runs, so Cancel closes";
  }
}

// A set on a server: the second archive's download question answered with Cancel leaves the page
// ready at that archive, and Cancel then closes the wizard.
TEST_F(RestoreStatusPageTest, CancelAtTheSecondArchivesDownloadQuestionStaysReadyThere) {
  data_.remoteKind = 1;
  data_.sessionCount = 2;
  data_.sessionArchives = {"T.zif", "T.zif"};
  data_.sessionListings = {data_.catalogItem->m_pArchiveListing, data_.catalogItem->m_pArchiveListing};
  hgtest::WriteFile(holdFile_, "");
  CExtractWizardPage5 page(data_, nullptr, {&tree_, tree_.GetSafeHwnd(), taskItem_});
  prompter_->AnswerMessageBox(platform::IDOK, "going to download file first");
  ASSERT_EQ(page.RestoreArchive(0), 1);
  std::filesystem::remove(holdFile_);
  // The first run must be over before the page moves on. Otherwise the empty busy list checked at
  // the end could not show that the second archive started nothing.
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return tree_.BusyList().empty(); }));
  // Queued before OnRestoreDone(1), which makes the page go on to the second archive and ask its
  // question while the queue is served.
  prompter_->AnswerMessageBox(platform::IDCANCEL, "going to download file first");
  page.OnRestoreDone(1);
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return prompter_->PendingAnswers() == 0 && page.State() == kPageReady; }));
  EXPECT_EQ(page.ArchiveIndex(), 1) << "a new Restore starts at the second archive";
  EXPECT_TRUE(tree_.BusyList().empty());
  EXPECT_EQ(page.OnQueryCancel(), platform::TRUE);
}

// The page's reporting calls are made from another thread, and their effect is then read on this
// one after the queue has been served. Order, splitting into rows and the thinning of progress
// steps are checked on the result.
TEST_F(RestoreStatusPageTest, SinkCallsFromAWorkerReachThePageInOrder) {
  CExtractWizardPage5 page(data_, nullptr, {&tree_, tree_.GetSafeHwnd(), taskItem_});
  std::vector<int> stepped;
  std::thread worker([&] {
    // A call is noted when it returns nonzero or is a tenth one. The expected list of 10 and 20
    // therefore also shows that no call in between returned nonzero.
    for (int call = 1; call <= 25; ++call)
      if (page.StepFileCount(10, "step " + std::to_string(call)) != 0 || call % 10 == 0) stepped.push_back(call);
    // One reply becomes a row per line, with leading blanks trimmed and the empty line dropped.
    // Both rows carry the 220 given in the first argument, although the second line's text starts
    // with 230.
    page.LogServerReply("220;ftp.example.org", "  220 Ready\r\n230 Logged in\r\n\r\n");
    page.LogClientCommand("7;ftp.example.org", "USER ann");
    page.LogConnecting("ftp.example.org", 21, "ann", "site");
  });
  // Joined before the queue is served, so these calls must not wait for the page's thread; if they
  // did, both threads would stand still.
  worker.join();
  // Six rows: two from the server's reply, one from the command, and three from the connection,
  // which puts two empty rows before its text.
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return page.m_transferRows.size() == 6; }));
  EXPECT_EQ(stepped, (std::vector<int>{10, 20}));
  ASSERT_EQ(page.m_statusRows.size(), 2u);
  EXPECT_EQ(page.m_statusRows[1].text, "step 20");
  // The 25 calls in steps of 10 show at 10 and 20; the last five do not fill another step, so the
  // bar stays at 20.
  EXPECT_EQ(page.m_nTotalBar, 20);
  EXPECT_EQ(page.m_strTotalPercent, "20");
  const auto row = [&](std::size_t i) { return page.m_transferRows[i].columns; };
  EXPECT_EQ(row(0), (std::array<std::string, 4>{"Receive", "ftp.example.org", "220", "220 Ready"}));
  EXPECT_EQ(row(1), (std::array<std::string, 4>{"Receive", "ftp.example.org", "220", "230 Logged in"}));
  EXPECT_EQ(row(2), (std::array<std::string, 4>{"Send", "ftp.example.org", "7", "USER ann"}));
  EXPECT_EQ(row(3)[0], "") << "a new connection is set apart by two empty rows";
  EXPECT_EQ(row(5)[3], "Attempting to connect to ftp.example.org port 21 as ann");
}

// Two lines of kinds 3 and 2 are added under log levels 2 and 1. Both appear on the page either
// way, but the line of kind 2 reaches the file at level 1 alone.
TEST_F(RestoreStatusPageTest, TheLogLevelDecidesWhichStatusLinesReachTheRunLog) {
  WriteScript("T");
  data_.taskScript = MakeTaskScriptPath("T");
  for (const int level : {2, 1}) {
    // Each level starts with a fresh log, so lines found below were written in this pass.
    std::filesystem::remove(posixFolder_ + "/Logs/T.log");
    platform::WriteProfileInt("Configuration - Compress Advanced", "Log", level);
    hgtest::WriteFile(holdFile_, "");
    CExtractWizardPage5 page(data_, nullptr, {&tree_, tree_.GetSafeHwnd(), taskItem_});
    page.OnWizardFinish();
    ASSERT_EQ(page.State(), kPageRunning);
    page.AddStatusLine("plain line", 3);
    page.AddStatusLine("quiet line", 2);
    ASSERT_TRUE(hgtest::WaitServingQueue([&] { return page.m_statusRows.size() == 2; }));
    const std::string log = hgtest::ReadFile(posixFolder_ + "/Logs/T.log");
    EXPECT_NE(log.find("--- Harrowgleam Restore Started - T ---"), std::string::npos) << level;
    EXPECT_NE(log.find("plain line"), std::string::npos) << level;
    EXPECT_EQ(log.find("quiet line") != std::string::npos, level == 1) << level;
    // The run is let go and its end reported while the page still exists. The wait that follows
    // keeps the page alive until the task is free, as it is destroyed at the end of this pass.
    std::filesystem::remove(holdFile_);
    page.OnRestoreDone(0);
    ASSERT_TRUE(hgtest::WaitServingQueue([&] { return page.State() == kPageReady && tree_.BusyList().empty(); }));
  }
}

// The task's event log shows each record of the restore as a line of its own, the closing one
// included.
TEST_F(RestoreStatusPageTest, EachRecordReachesTheEventLogAsALineOfItsOwn) {
  WriteScript("T");
  data_.taskScript = MakeTaskScriptPath("T");
  platform::WriteProfileInt("Configuration - Compress Advanced", "Log", 2);
  std::string shown;
  const platform::HWND eventLog = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
        // The message carries a pointer to the text in wParam; the text is copied while the
        // message is being handled, so nothing depends on the pointer afterwards.
        if (message == UM_RUN_LOG_LINE) shown += reinterpret_cast<const char*>(wParam);
        return 0;
      });
  // Attached before the restore starts, or the opening record would be missed.
  tree_.GetRecord(taskItem_)->m_pLogWnd = eventLog;
  hgtest::WriteFile(holdFile_, "");
  CExtractWizardPage5 page(data_, nullptr, {&tree_, tree_.GetSafeHwnd(), taskItem_});
  page.OnWizardFinish();
  ASSERT_EQ(page.State(), kPageRunning);
  std::filesystem::remove(holdFile_);
  // One archive done out of a set of one, so the page ends as done and writes the closing record;
  // a report of 0 would leave it ready to try again.
  page.OnRestoreDone(1);
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return page.State() == kPageDone && tree_.BusyList().empty(); }));
  platform::DestroyMessageTarget(eventLog);

  std::vector<std::string> lines;
  // Cuts the text at its line ends: "a\r\nb\r\n" gives a from 0 to 1 and b from 3 to 4. Text after
  // the last line end would not be collected, which is why the ending is checked separately.
  for (std::size_t start = 0, end; (end = shown.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(shown.substr(start, end - start));
  ASSERT_GE(lines.size(), 2u) << shown;
  EXPECT_TRUE(shown.ends_with("\r\n")) << shown;
  EXPECT_EQ(lines.front().rfind("--- Harrowgleam Restore Started - T --- ", 0), 0u) << shown;
  EXPECT_EQ(lines.back().rfind("--- Harrowgleam Restore Completed - T --- ", 0), 0u) << shown;
  // A record opens with --- at position 0 and has one more after its title. Searching from 4 finds
  // that second mark, and it must also be the last; two records run together would have further
  // marks behind it.
  for (const std::string& line : lines) EXPECT_EQ(line.find("---", 4), line.rfind("---")) << "one record a line: " << line;
}

}  // namespace
}  // namespace harrowg9
