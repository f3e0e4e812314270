// One entry out of every kind of listed archive, into the folder the caller names, with the
// stored folders dropped or kept; the code questions; refusals before any prompt; a missing
// disc asked for until it is in.
#include "harrowg9/views/listed_entry_extract.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archivers/tests/format_fixtures.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/base/drive_table.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

const std::string kContent = test::Pattern(5000);
// Must stay below kContent: objects at namespace scope in one file are initialised in order of
// definition, and this one copies kContent. The folder on docs/a.txt is what makes the flattened
// and the kept destination differ.
const std::vector<test::Member> kMembers = {{"docs/a.txt", kContent}, {"b.txt", "bee\n"}};

// Each test runs against a task called "Docs", gets its archive's listing from List() or builds
// one by hand, and queues the answers to message boxes before the call that raises them.
class ListedEntryExtractTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    WriteScript("Docs");
  }
  void TearDown() override {
    // The handlers installed by the tests capture locals by reference, so none may stay installed
    // once the test body has returned.
    SetEntryCodeQuestion({});
    test::TaskTreeTest::TearDown();
  }

  // The listing of an archive made below the test's folder, as the listing dispatch reads it.
  ArchiveListing& List(const std::string& posixArchive) {
    // The fixture holds the listing, so a reference returned by an earlier call dangles after this
    // assignment.
    listing_ = test::ListingPointer(new ArchiveListing, DeleteArchiveListing);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. After a failure the caller still gets a listing, possibly with no entries.
    EXPECT_EQ(OpenArchiveListing(platform::ToWindowsPath(posixArchive), *listing_, 0, true, nullptr, 0, true,
                                 nullptr, false),
              1)
        << posixArchive;
    return *listing_;
  }
  // Compares only the part after the stored folders, so "a.txt" finds docs/a.txt, and the first
  // match wins. A name that is not listed fails the test but still returns 0, so the caller goes
  // on with the first entry.
  static std::uint32_t IndexOf(const ArchiveListing& listing, const std::string& fileName) {
    for (std::int32_t i = 0; i < listing.entryCount; ++i)
      if (EntryFileNamePart(EntryName(ListedEntry(listing, static_cast<std::uint32_t>(i)))) == fileName)
        return static_cast<std::uint32_t>(i);
    ADD_FAILURE() << fileName << " is not listed";
    return 0;
  }
  // A task whose backups are plain copies of the files.
  static void WriteCopyFormatScript(const std::string& name, const std::string& target, const std::string& code = "") {
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    // The encryption flag follows the code: the default empty code writes a task without
    // encryption.
    job.m_bEncrypt = code.empty() ? 0 : 1;
    job.m_strCode = code;
    job.m_strSources = "\"C:\\Data\"";
    job.m_nArchiveFormat = 2;
    // The label comes back in the disc prompt, which asks for volume "HGM 000".
    job.m_strVolumeLabel = "HGM";
    // A failed ASSERT leaves only this helper; the calling test carries on without its script.
    ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath(name), job, target), 1);
  }
  // A fresh destination (Windows form).
  std::string Destination() { return platform::ToWindowsPath(hgtest::MakeTempDir("dest")); }

  // Extracts a.txt flattened and kept, and checks where it lands and what it holds.
  void ExpectBothPlaces(ArchiveListing& listing, const std::string& archive) {
    const std::uint32_t index = IndexOf(listing, "a.txt");
    // Taken from the listing because the kept path is built from the stored name: docs\a.txt lands
    // at destination\docs\a.txt, and flattened at destination\a.txt.
    const std::string stored = EntryName(ListedEntry(listing, index));
    // Both rounds share one listing, so a code remembered in the first is there for the second;
    // the zip test counts its questions on that.
    for (const bool flatten : {true, false}) {
      SCOPED_TRACE(flatten ? "flatten" : "keep folders");
      // A new folder for each round, so a file left by the flattened extraction cannot pass for
      // the kept one.
      const std::string destination = Destination();
      const std::string path = ExtractListItemTo("Docs", destination, archive, listing, index, 0, flatten);
      EXPECT_EQ(path, destination + "\\" + (flatten ? std::string("a.txt") : stored));
      EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(path)), kContent);
    }
  }

  test::ListingPointer listing_{nullptr, DeleteArchiveListing};
};

TEST_F(ListedEntryExtractTest, EveryForeignFormatExtractsTheEntryWhereTheListLooks) {
  for (const test::Fixture& fixture : test::kFixtures) {
    SCOPED_TRACE(fixture.tool);
    // A format whose tool is not installed is passed over, and the remaining formats still run.
    if (!hgtest::HaveProgram(fixture.tool)) continue;
    const std::string archive = fixture.make(hgtest::MakeTempDir(fixture.tool), kMembers);
    ArchiveListing& listing = List(archive);
    EXPECT_EQ(listing.archiveType, fixture.type);
    ExpectBothPlaces(listing, platform::ToWindowsPath(archive));
  }
}

TEST_F(ListedEntryExtractTest, ZipEntriesPlainAndEncryptedExtractAsTheirPeerDoes) {
  struct Case {
    const char* tool;
    const char* command;
    bool encrypted;
  };
  // No encryption, zip's own password encryption, and AES-256 made by 7z. The output name in each
  // command has to agree with the "a.zip" handed to MakeWith.
  const Case cases[] = {
      {"zip", "zip -q ../a.zip docs/a.txt b.txt", false},
      {"zip", "zip -q -P secret ../a.zip docs/a.txt b.txt", true},
      {"7z", "7z a -tzip -mem=AES256 -psecret ../a.zip docs/a.txt b.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (!hgtest::HaveProgram(c.tool)) continue;
    const std::string dir = hgtest::MakeTempDir("zip");
    const std::string archive = test::MakeWith(dir, kMembers, "a.zip", c.command);
    ArchiveListing& listing = List(archive);
    // Counted afresh for each archive, as each has its own listing and so no code remembered from
    // the case before.
    int asked = 0;
    SetEntryCodeQuestion([&](const std::string& prompt, platform::HWND, EntryCodeAnswer& answer) {
      ++asked;
      EXPECT_EQ(prompt, "Enter the decryption code for docs/a.txt");
      answer = {kEntryCodeUseForAll, "secret"};
      return true;
    });
    ExpectBothPlaces(listing, platform::ToWindowsPath(archive));
    // "Use for All" kept the code: the second extraction was not asked.
    EXPECT_EQ(asked, c.encrypted ? 1 : 0);
    // viewText is where the listing keeps the remembered code; a plain archive must leave it
    // empty.
    EXPECT_EQ(listing.viewText, c.encrypted ? "secret" : "");
    // A second opinion on the content from unzip. The AES archive is left out because Info-ZIP's
    // unzip does not decrypt AES entries.
    if (std::string(c.tool) == "zip") {
      EXPECT_EQ(hgtest::ShellOutput("unzip -p -P secret " + hgtest::ShellQuote(archive) + " docs/a.txt"), kContent);
    }
  }
}

TEST_F(ListedEntryExtractTest, ARememberedCodeExtractsWithoutAQuestionAndSkipExtractsNothing) {
  if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "zip is not installed";
  const std::string archive =
      test::MakeWith(hgtest::MakeTempDir("zip"), kMembers, "a.zip", "zip -q -P secret ../a.zip docs/a.txt b.txt");
  ArchiveListing& listing = List(archive);
  const std::string windowsArchive = platform::ToWindowsPath(archive);
  // The question is answered, so the handler returns true, but with Skip; the extraction then
  // gives an empty path.
  SetEntryCodeQuestion([](const std::string&, platform::HWND, EntryCodeAnswer& answer) {
    answer = {kEntryCodeSkip, {}};
    return true;
  });
  EXPECT_EQ(ExtractListItemTo("Docs", Destination(), windowsArchive, listing, IndexOf(listing, "a.txt"), 0, true), "");

  // From here any question is a failure: the code set in viewText has to be enough.
  SetEntryCodeQuestion([](const std::string&, platform::HWND, EntryCodeAnswer&) {
    ADD_FAILURE() << "asked for a remembered code";
    return false;
  });
  listing.viewText = "secret";
  // Two entries, to show that the remembered code serves the listing and not just one entry.
  for (const char* name : {"a.txt", "b.txt"}) {
    const std::string destination = Destination();
    EXPECT_EQ(ExtractListItemTo("Docs", destination, windowsArchive, listing, IndexOf(listing, name), 0, true),
              destination + "\\" + name);
  }
}

TEST_F(ListedEntryExtractTest, APlainFolderIsCopiedAndAMissingFileIsReported) {
  // The script's target is C:\Set while the files lie in a temporary folder, so the copy has to be
  // found through the archive path passed in.
  WriteCopyFormatScript("Docs", "C:\\Set");
  const std::string posixSet = hgtest::MakeTempDir("set");
  hgtest::WriteFile(posixSet + "/docs/a.txt", kContent);
  // gone.txt is listed at index 1 but never written to the folder.
  auto listing = test::MakeEntryListing({{"docs\\a.txt", kContent.size()}, {"gone.txt"}}, platform::ToWindowsPath(posixSet));
  listing->archiveType = 12;
  ExpectBothPlaces(*listing, platform::ToWindowsPath(posixSet));

  // The copy is looked for before extracting; the extraction itself tells the same.
  const std::string gone = posixSet + "/gone.txt";
  prompter_->AnswerMessageBox(platform::IDOK, "Fail to open \"" + gone + "\" file");
  EXPECT_EQ(ExtractListItemTo("Docs", Destination(), listing->archivePath, *listing, 1, 0, true), "");
  prompter_->AnswerMessageBox(platform::IDOK, "File'" + gone + "' does not exist.");
  EXPECT_EQ(ExtractListedEntry(listing->archivePath, *listing, 1, Destination(), 0, true), "");
}

TEST_F(ListedEntryExtractTest, AnEncryptedCopyIsGivenOnlyForTheTasksExactCode) {
  const std::string posixSet = hgtest::MakeTempDir("set");
  hgtest::WriteFile(posixSet + "/a.txt", kContent);
  hgtest::WriteFile(posixSet + "/b.txt", "bee");
  const std::string set = platform::ToWindowsPath(posixSet);
  // Only the listing marks these entries as encrypted; the files hold plain text. What is tested
  // is the comparison of the typed code with the code in the task's script.
  auto listing = test::MakeEntryListing({{"a.txt", 1, 1, kEntryEncrypted}, {"b.txt", 1, 1, kEntryEncrypted}}, set);
  listing->archiveType = 12;

  // Without a code of its own the task gives nothing, whatever is typed.
  WriteCopyFormatScript("Docs", set);
  std::vector<std::string> typed;
  std::vector<int> buttons;
  // buttons and typed are queues read in step, one pair for each question. front() on an empty
  // vector is undefined, so a test must queue as many pairs as it expects questions.
  SetEntryCodeQuestion([&](const std::string& prompt, platform::HWND, EntryCodeAnswer& answer) {
    EXPECT_NE(prompt.find("Enter the decryption code for "), std::string::npos);
    answer = {buttons.front(), typed.front()};
    buttons.erase(buttons.begin());
    typed.erase(typed.begin());
    return true;
  });
  typed = {"Secret"};
  buttons = {kEntryCodeOk};
  EXPECT_EQ(ExtractListItemTo("Docs", Destination(), set, *listing, 0, 0, true), "");

  // A code that differs in case is asked again; "Use for All" keeps the right one.
  WriteCopyFormatScript("Docs", set, "Secret");
  // "secret" differs from the task's "Secret" only in case, so it is turned down and the second
  // pair is used up as well.
  typed = {"secret", "Secret"};
  buttons = {kEntryCodeOk, kEntryCodeUseForAll};
  std::string destination = Destination();
  EXPECT_EQ(ExtractListItemTo("Docs", destination, set, *listing, 0, 0, true), destination + "\\a.txt");
  EXPECT_TRUE(typed.empty());
  EXPECT_EQ(listing->viewText, "Secret");
  destination = Destination();
  // No answers are queued here: the code kept in viewText has to open the second entry without a
  // question.
  EXPECT_EQ(ExtractListItemTo("Docs", destination, set, *listing, 1, 0, true), destination + "\\b.txt");

  // Skip gives nothing.
  listing->viewText.clear();
  typed = {""};
  buttons = {kEntryCodeSkip};
  EXPECT_EQ(ExtractListItemTo("Docs", Destination(), set, *listing, 1, 0, true), "");
}

TEST_F(ListedEntryExtractTest, AnUnhandledTypeFailsEvenWhenTheDestinationHoldsTheName) {
  auto listing = test::MakeEntryListing({{"a.txt"}}, "D:\\nowhere.bin");
  listing->archiveType = 10;
  const std::string destination = Destination();
  // With a file of that name already there, finding a.txt in the destination proves nothing; the
  // call must still report failure with an empty path.
  hgtest::WriteFile(platform::ToPosixPath(destination) + "/a.txt", "old");
  prompter_->AnswerMessageBox(platform::IDOK, "Fail to open \"a.txt\" file");
  EXPECT_EQ(ExtractListedEntry(listing->archivePath, *listing, 0, destination, 0, true), "");
}

TEST_F(ListedEntryExtractTest, RemoteTasksAndMissingTasksRefuseBeforeAnyPrompt) {
  CTaskJob job;
  job.Reset();
  job.CreatePages();
  job.m_strSources = "\"C:\\Data\"";
  job.m_nRemoteKind = 1;
  job.m_pFTP1->m_strHost = "127.0.0.1";
  // A disc target on E: with no archive there could lead to a disc prompt; the remote refusal has
  // to come first.
  job.m_bDiscTarget = 1;
  ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath("Remote"), job, "E:\\gone.zip"), 1);
  auto listing = test::MakeEntryListing({{"a.txt"}}, "E:\\gone.zip");
  // Makes sure the remote kind survived being written and read back, since the refusal below
  // depends on it.
  ASSERT_EQ(ReadTaskScriptInfo(MakeTaskScriptPath("Remote"))->remoteKind, 1);

  prompter_->AnswerMessageBox(platform::IDOK, "Please use  Browse Remote Server to retrieve the file.");
  EXPECT_EQ(ExtractListItemTo("Remote", Destination(), listing->archivePath, *listing, 0, 0, true), "");
  prompter_->AnswerMessageBox(platform::IDOK, "The backup information is not available to locate the file.");
  EXPECT_EQ(ExtractListItemToTemp("Nobody", listing->archivePath, *listing, 0, false, 0, true), "");
  // Exactly the two refusals were shown, and nothing else was asked.
  EXPECT_EQ(prompter_->Asked().size(), 2u);
}

// Answers the disc prompt with OK (or Change Drive when asked to), and puts the disc in at the
// second prompt.
class InsertingPrompter : public platform::ScriptedPrompter {
 public:
  // Must be set before a second prompt can come: calling an empty std::function throws.
  std::function<void()> insert;
  int prompts = 0;
  int button = platform::IDOK;
  bool TaskDialog(const platform::TaskDialogRequest& request, platform::TaskDialogResult& result) override {
    // The first answer returns with the disc still missing, so the caller has to ask again. At the
    // second prompt the file is put in before the answer goes back, and the next look finds it.
    if (++prompts == 2) insert();
    result.button = button;
    last = request.content;
    return true;
  }
  std::string last;
};

TEST_F(ListedEntryExtractTest, ACopyFormatBackupOnAMissingDiscIsAskedForUntilItIsIn) {
  const std::string discFolder = hgtest::MakeTempDir("disc");
  // The drive's root is discFolder, which has no Set folder yet, so the drive exists but the
  // backup on it does not.
  const char drive = platform::DeclareVirtualDrive({.folder = discFolder, .type = platform::DRIVE_CDROM});
  ASSERT_NE(drive, 0);
  const std::string set = std::string(1, drive) + ":\\Set";
  WriteCopyFormatScript("Disc", set);
  auto listing = test::MakeEntryListing({{"docs\\a.txt", kContent.size()}}, set);
  listing->archiveType = 12;
  listing->runCounter1 = 0;

  auto prompter = std::make_shared<InsertingPrompter>();
  prompter->insert = [&] { hgtest::WriteFile(discFolder + "/Set/docs/a.txt", kContent); };
  platform::ScopedPrompter scoped(prompter);
  const std::string destination = Destination();
  EXPECT_EQ(ExtractListItemTo("Disc", destination, set, *listing, 0, 0, true), destination + "\\a.txt");
  // One prompt answered in vain and one that brought the disc; more would mean the file was not
  // looked for again after the answer.
  EXPECT_EQ(prompter->prompts, 2);
  EXPECT_NE(prompter->last.find("Failed to locate " + discFolder + "/Set/docs/a.txt.  Please insert the disc 1 (volume HGM 000)"),
            std::string::npos)
      << prompter->last;

  // "Change Drive": the set is looked for on the drive the user names.
  const std::string otherFolder = hgtest::MakeTempDir("other");
  hgtest::WriteFile(otherFolder + "/Set/docs/a.txt", kContent);
  const char other = platform::DeclareVirtualDrive({.folder = otherFolder, .type = platform::DRIVE_REMOVABLE});
  ASSERT_NE(other, 0);
  // With the set gone from the first drive, only the copy on the other drive can satisfy the
  // extraction.
  std::filesystem::remove_all(discFolder + "/Set");
  // Counting restarts so that the single prompt expected here stays below the second one, which
  // would put the file back on the first disc.
  prompter->prompts = 0;
  prompter->button = kChangeDriveAnswer;
  SetBackupDriveWindow([&](platform::HWND) { return std::optional<std::string>(std::string(1, other) + ":"); });
  const std::string again = Destination();
  EXPECT_EQ(ExtractListItemTo("Disc", again, set, *listing, 0, 0, true), again + "\\a.txt");
  EXPECT_EQ(prompter->prompts, 1);
  // The handler captures a local by reference, so it is cleared before the test ends, and the
  // declared drives are removed too.
  SetBackupDriveWindow({});
  platform::RemoveVirtualDrive(other);
  platform::RemoveVirtualDrive(drive);
}

}  // namespace
}  // namespace harrowg9
