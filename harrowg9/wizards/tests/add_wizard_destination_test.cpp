// The task wizard's destination page: how a typed path is completed and confirmed for each kind
// of target and format, the checks of server and disc targets, and the volume label and drive
// list it proposes.
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/wizards/add_wizard_destination.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/ui/message_box.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

class DestinationPage : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // The completion falls back on this name when no file name is typed: "D:\Backups\" becomes
    // "D:\Backups\nightly.hgz".
    job.m_strTaskName = "nightly";
  }
  // Each call makes a new page on the fixture's shared job and destination, so page fields start
  // afresh while stored results carry over. `more` runs after the path is set and can fill in
  // further fields. In these tests 0 means Next went through and -1 that the page stayed.
  LRESULT NextWith(const std::string& typed, const std::function<void(CAddWizardPage200&)>& more = {}) {
    CAddWizardPage200 page(destination, job, 0);
    return Next(page, [&] {
      page.m_strPath = typed;
      if (more) more(page);
    });
  }
  // The question names the path as the user reads it.
  void ExpectConfirmed(const std::string& path) {
    prompter->AnswerMessageBox(IDOK, "The Backup destination is '" + platform::ToDisplayPath(path) + "'. Is it OK?");
  }
};

TEST_F(DestinationPage, ATypedPathIsCompletedAndTheCompletionConfirmed) {
  // `stored` serves twice: as the destination text expected after Next and, where `confirmed` is
  // set, as the path the question must name. Rows with `confirmed` false expect no question, since
  // no answer is queued for them.
  struct Case {
    const char* name;
    int remote, disc, format, sourceKind;
    std::string typed;
    std::string stored;
    bool confirmed;
  };
  const std::string backups = Windows("backups");
  const Case cases[] = {
      {"name only", 0, 0, 0, kSourceKindUnset, "backup1", backups + "\\backup1.zip", true},
      {"folder, backup file", 0, 0, 1, kSourceKindUnset, "D:\\Backups\\", "D:\\Backups\\nightly.hgz", true},
      {"nothing typed", 0, 0, 0, kSourceKindUnset, "", backups + "\\nightly.zip", true},
      {"exact path", 0, 0, 0, kSourceKindUnset, backups + "\\set.zip", backups + "\\set.zip", false},
      {"copies to a folder", 0, 0, 2, kSourceKindUnset, backups + "\\copies", backups + "\\copies", false},
      {"FTP", 1, 0, 0, kSourceKindUnset, "C:\\data\\x.zip", "\\data\\x.zip", true},
      {"FTP, relative", 1, 0, 0, kSourceKindUnset, "data\\x.zip", "\\data\\x.zip", true},
      {"FTP, server path", 1, 0, 0, kSourceKindUnset, "\\data\\x.zip", "\\data\\x.zip", false},
      {"disc, copies", 0, 1, 2, kSourceKindUnset, "E:\\stuff", "\\", true},
      {"system state", 0, 0, 2, kSourceKindSystemState, "D:\\SysState", "D:\\SysState.bkf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The job is shared by all rows, so each row sets all four fields; one left out would keep the
    // previous row's value.
    job.m_nRemoteKind = c.remote;
    job.m_bDiscTarget = c.disc;
    job.m_nArchiveFormat = c.format;
    job.m_nSourceKind = c.sourceKind;
    // Host and anonymous logon are filled in for every row, so that the remote rows are not
    // stopped by the server checks.
    job.m_pFTP1->m_strHost = "ftp.example";
    job.m_pFTP1->m_bAnonymous = 1;
    if (c.confirmed) ExpectConfirmed(c.stored);
    EXPECT_EQ(NextWith(c.typed), 0);
    EXPECT_EQ(destination.Text(), c.stored);
    // An answer still queued means the expected question was never asked, which would otherwise go
    // unnoticed.
    EXPECT_EQ(prompter->PendingAnswers(), 0u);
  }
}

TEST_F(DestinationPage, ACancelledConfirmationOrAnInvalidPathStays) {
  // A known starting text, so that the checks below can tell that a refused Next left the
  // destination alone.
  destination.Assign("C:\\before.zip");
  prompter->AnswerMessageBox(IDCANCEL, "backup1.zip");
  EXPECT_EQ(NextWith("backup1"), -1);
  prompter->AnswerMessageBox(IDOK, "You have entered an invalid file name");
  EXPECT_EQ(NextWith("D:\\a?b.zip"), -1);
  EXPECT_EQ(destination.Text(), "C:\\before.zip");

  // The destination holds 4,159 characters: one more is refused whole, never cut, also when
  // the completion makes it longer.
  const auto pathOf = [](std::size_t length, const char* tail) {
    // The 3 is the length of "D:\". For a length of 4,159 and the tail ".zip" it makes 3 + 4,152 +
    // 4 characters.
    return "D:\\" + std::string(length - 3 - std::string(tail).size(), 'x') + tail;
  };
  prompter->AnswerMessageBox(IDOK, "You have entered an invalid file name");
  // Complete as typed, but at 4,160 characters one over the limit.
  EXPECT_EQ(NextWith(pathOf(TaskDestinationText::kMaxLength + 1, ".zip")), -1);
  prompter->AnswerMessageBox(IDOK, "You have entered an invalid file name");
  // The typed text just fits at 4,159 characters; adding ".zip" would make it 4,163, so the limit
  // has to be checked after the completion.
  EXPECT_EQ(NextWith(pathOf(TaskDestinationText::kMaxLength, "")), -1);
  EXPECT_EQ(destination.Text(), "C:\\before.zip");
  // Exactly at the limit and already complete, so it is stored without a question.
  EXPECT_EQ(NextWith(pathOf(TaskDestinationText::kMaxLength, ".zip")), 0);
  EXPECT_EQ(destination.Text(), pathOf(TaskDestinationText::kMaxLength, ".zip"));
}

TEST_F(DestinationPage, AnExistingFileOfANewTaskIsReplacedOnlyByTheFinish) {
  MakeFile("backups/set.zip");
  const std::string path = Windows("backups/set.zip");
  // Answering no keeps the user on the page and must leave no overwrite mark behind.
  prompter->AnswerMessageBox(IDNO, "The file '" + platform::ToPosixPath(path) + "' already exists.");
  EXPECT_EQ(NextWith(path), -1);
  EXPECT_TRUE(CurrentTaskWizardContext().m_strConfirmedOverwrite.empty());

  prompter->AnswerMessageBox(IDYES, "Do you want to overwrite the existing file?");
  EXPECT_EQ(NextWith(path), 0);
  // Agreeing merely records the path in the shared context; the file itself must still be there
  // after Next.
  EXPECT_EQ(CurrentTaskWizardContext().m_strConfirmedOverwrite, path);
  EXPECT_TRUE(Exists("backups/set.zip")) << "the wizard may still be cancelled";

  job.m_nWizardWord = 0;  // an existing task is asked nothing
  // Emptied by hand, because the mark from the Next above would otherwise hide whether this one
  // sets it.
  CurrentTaskWizardContext().m_strConfirmedOverwrite.clear();
  EXPECT_EQ(NextWith(path), 0);
  EXPECT_TRUE(CurrentTaskWizardContext().m_strConfirmedOverwrite.empty());

  // Format 2 wants a folder, and the path names an existing file, so Next refuses it.
  job.m_nArchiveFormat = 2;
  prompter->AnswerMessageBox(IDOK, "Please enter a valid folder name.");
  EXPECT_EQ(NextWith(path), -1);
}

// Runs through the missing settings one at a time: first no host, then a host without a login,
// then a full set that is copied to the job.
TEST_F(DestinationPage, ServerAndDiscTargetsNeedTheirSettings) {
  job.m_nRemoteKind = 1;
  prompter->AnswerMessageBox(IDOK, "Please enter Server Address.");
  EXPECT_EQ(NextWith("\\x.zip"), -1);
  prompter->AnswerMessageBox(IDOK, "Please enter Login ID");
  EXPECT_EQ(NextWith("\\x.zip", [](CAddWizardPage200& page) { page.m_strHost = "ftp.example"; }), -1);
  // Neither this call nor its checks queue an answer: with host and login given, the path "\x.zip"
  // needs no completion and raises no question.
  EXPECT_EQ(NextWith("\\x.zip",
                     [](CAddWizardPage200& page) {
                       page.m_strHost = "ftp.example";
                       page.m_strLogon = "ann";
                       page.m_nPort = 2121;
                       page.m_bPassive = 1;
                     }),
            0);
  EXPECT_EQ(job.m_pFTP1->m_strHost, "ftp.example");
  EXPECT_EQ(job.m_pFTP1->m_strLogon, "ann");
  EXPECT_EQ(job.m_pFTP1->m_nPort, 2121);
  EXPECT_EQ(job.m_pFTP1->m_bPassive, 1);

  // The remote kind is reset first, so that the disc check is tested without a server target in
  // play.
  job.m_nRemoteKind = 0;
  job.m_bDiscTarget = 1;
  prompter->AnswerMessageBox(IDOK, "Please select a CD drive");
  // The drive list is in use but no drive is selected, which is what the message asks for.
  EXPECT_EQ(NextWith("\\x.zip", [](CAddWizardPage200& page) { page.m_bUseDriveIndex = 1; }), -1);
}

// Stands in for a machine with two recorders: index 0 is drive E and any other index is F.
class TwoRecorders : public DiscQueries {
 public:
  int CountDiscRecorders() override { return 2; }
  char GetRecorderDriveLetter(int index) override { return index == 0 ? 'E' : 'F'; }
  int GetDiscMediaClass(int) override { return kMediumDvd; }
  std::uint64_t GetDiscFreeSpace(int, int, int) override { return 0; }
};

TEST_F(DestinationPage, DiscAndRemovableTargetsProposeDrivesAndLabels) {
  job.m_bDiscTarget = 1;
  CAddWizardPage200 none(destination, job, 0);
  OnPage(none, [&](CMySheet&) {
    EXPECT_TRUE(none.m_driveNames.empty()) << "no recorder here";
    EXPECT_EQ(none.m_bUseDriveIndex, 0);
    EXPECT_EQ(none.m_strPath, "\\");
    EXPECT_EQ(none.m_strVolumeLabel, "HGM");
  });

  // The earlier queries are kept and put back below, so the two false recorders do not reach the
  // pages made afterwards.
  const auto previous = SetCurrentDiscQueries(std::make_shared<TwoRecorders>());
  // Index 1 must come back as the selected drive, the "F:" entry of the list.
  job.m_nRecorderIndex = 1;
  CAddWizardPage200 two(destination, job, 0);
  OnPage(two, [&](CMySheet&) {
    EXPECT_EQ(two.m_driveNames, (std::vector<std::string>{"E:", "F:"}));
    EXPECT_EQ(two.m_nDriveIndex, 1);
    EXPECT_EQ(two.m_bUseDriveIndex, 1);
    // The flag is changed directly and its handler called by hand, as a click would do; turning it
    // off must drop the selection to -1.
    two.m_bUseDriveIndex = 0;
    two.OnUseDriveIndex();
    EXPECT_EQ(two.m_nDriveIndex, -1);
  });
  SetCurrentDiscQueries(previous);

  job.m_bDiscTarget = 0;
  job.m_bRemovableTarget = 1;
  destination.Assign(Windows("backups/stick.zip"));
  CAddWizardPage200 removable(destination, job, 0);
  EXPECT_EQ(Next(removable,
                 [&] {
                   EXPECT_EQ(removable.m_strVolumeLabel, "HGM") << "a drive without a label";
                   removable.m_strVolumeLabel = "STICK";
                   removable.m_bUseVolumeLabel = 1;
                 }),
            0);
  EXPECT_EQ(job.m_strVolumeLabel, "STICK");
  EXPECT_EQ(job.m_bLocateByVolumeLabel, 1);
  // With the job's own label emptied, "STICK" can only be proposed if the last label was
  // remembered outside this field.
  job.m_strVolumeLabel.clear();
  CAddWizardPage200 later(destination, job, 0);
  OnPage(later, [&](CMySheet&) { EXPECT_EQ(later.m_strVolumeLabel, "STICK") << "the label last used"; });
}

// Formats 0 and 1 ask for a file path and format 2 for a folder, each worded by target; remote
// kinds 1 and 2 both speak of a server.
TEST_F(DestinationPage, TheCaptionFollowsTheKindAndTheFormat) {
  const struct {
    int remote, disc, format;
    const char* caption;
  } cases[] = {
      {0, 0, 0, "Please enter or select backup file path"},
      {1, 0, 1, "Please enter backup file path on server"},
      {0, 1, 0, "Please enter backup file path on CD/DVD (no drive letter)"},
      {0, 0, 2, "Please enter or select backup folder"},
      {2, 0, 2, "Please enter backup folder on server"},
      {0, 1, 2, "Please enter backup folder on CD/DVD (no driver letter)"},
  };
  for (const auto& c : cases) {
    job.m_nRemoteKind = c.remote;
    job.m_bDiscTarget = c.disc;
    job.m_nArchiveFormat = c.format;
    // Made inside the loop, after the job's fields are set, so each caption comes from a page
    // built for that case.
    CAddWizardPage200 page(destination, job, 0);
    OnPage(page, [&](CMySheet&) { EXPECT_EQ(page.m_strPathCaption, c.caption); });
  }
}

}  // namespace
}  // namespace harrowg9
