/*
 * Burns through the registered server's Execute, with no window shown, and reads the discs back
 * with external tools. The fixture declares recorder E with one medium of the parameterised type,
 * so each test runs once per media type. Tests fill a request, execute it, then compare its output
 * fields and the files extracted from the medium's image. Helpers build the source files and the
 * NUL-separated lists that requests point to.
 */
#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "common/ini_file.h"
#include "platform/base/path_map.h"
#include "platform/disc/media_types.h"
#include "platform/disc/recorder.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "server_test_support.h"

namespace {

using namespace platform;

// Two items a and b become a, NUL, b, NUL, NUL; the extra NUL closes the list. The caller must
// keep the returned string alive while a request points into it.
std::string NulList(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += item + '\0';
  return list + '\0';
}

std::string Extract(const std::string& mediaFile) {
  const std::string folder = hgtest::MakeTempDir("out");
  // The exit status is not checked. A failed extraction shows up as missing or differing files in
  // the caller's comparisons.
  hgtest::RunShell("xorriso -osirrox on -indev " + hgtest::ShellQuote(mediaFile) + " -extract / " +
                   hgtest::ShellQuote(folder) + " >/dev/null 2>&1");
  return folder;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y_%m_%d", &local);
  return text;
}

// The root is kept in POSIX form for the test's own file access, while the file paths are in the
// form that requests carry.
struct Sources {
  std::string root;  // POSIX
  std::string a, b, iso;  // Windows-form
};

Sources MakeSources() {
  Sources s;
  s.root = hgtest::MakeTempDir("src");
  // 70000 pseudo-random bytes; the list-file test states the same size in its request, so the two
  // must change together.
  hgtest::WriteFile(s.root + "/Data/a.zip", hgtest::RandomBytes(70000, 1));
  hgtest::WriteFile(s.root + "/b.txt", "bee\n");
  s.a = ToWindowsPath(s.root + "/Data/a.zip");
  s.b = ToWindowsPath(s.root + "/b.txt");
  return s;
}

class HiddenBurnTest : public ::testing::TestWithParam<UINT> {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so no test meets an undeclared
    // recorder.
    if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
    falkwren_test::RegisterServer();
    recorderId_ = falkwren_test::DeclareRecorder('E', GetParam(), 0, &mediaFile_);
  }
  // The common unattended request. Leaving eject at 0 keeps the disc in the drive for the checks
  // that follow.
  BurnRequest Burn() {
    BurnRequest request;
    request.operation = kBurnDialog;
    request.unattended = 1;
    request.finalize = 0;
    request.eject = 0;
    return request;
  }
  std::string recorderId_;
  std::string mediaFile_;
};

// Every source form burns unattended: the files read back byte for byte where the form puts them.
TEST_P(HiddenBurnTest, EverySourceFormBurnsTheFilesWhereTheFormPutsThem) {
  const Sources s = MakeSources();
  const std::string aBytes = hgtest::ReadFile(s.root + "/Data/a.zip");
  struct Form {
    const char* name;
    // The two strings are owned by the loop below, because the request stores only pointers into
    // them and they must last through Execute.
    std::function<void(BurnRequest&, std::string&, std::string&)> fill;  // request, list, names
    std::vector<std::pair<std::string, std::string>> expected;           // disc path, bytes
  };
  const std::vector<Form> forms = {
      {"path list", [&](BurnRequest& r, std::string& list, std::string&) {
         list = NulList({s.a, s.b});
         r.discFolder = "Backup";
         r.sourceList = list.c_str();
       }, {{"Backup/a.zip", aBytes}, {"Backup/b.txt", "bee\n"}}},
      {"named list", [&](BurnRequest& r, std::string& list, std::string& names) {
         // The two lists are matched by position: a.zip goes to Set/x.zip and b.txt to y.txt, so a
         // name may bring its own folder.
         list = NulList({s.a, s.b});
         names = NulList({"Set\\x.zip", "y.txt"});
         r.discFolder = "";
         r.sourceList = list.c_str();
         r.itemPaths = names.c_str();
       }, {{"Set/x.zip", aBytes}, {"y.txt", "bee\n"}}},
      {"keep structure", [&](BurnRequest& r, std::string& list, std::string&) {
         list = NulList({s.a});
         r.discFolder = "";
         r.sourceList = list.c_str();
         // The source's whole path is recreated on the disc. The expected path drops the root's
         // leading slash, so /tmp/src would give tmp/src/Data/a.zip.
         r.keepFolderStructure = 1;
       }, {{std::filesystem::path(s.root.substr(1) + "/Data/a.zip").string(), aBytes}}},
      {"single source", [&](BurnRequest& r, std::string&, std::string&) {
         r.basePath = s.b;
         // Only the folder part of this path counts: the file keeps its source name b.txt inside
         // Notes.
         r.discPath = "\\Notes\\whatever.txt";
       }, {{"Notes/b.txt", "bee\n"}}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    std::string file;
    // Each form gets its own new medium, so a write-once disc is blank every time and no earlier
    // form's files can satisfy the checks.
    ASSERT_EQ(DeclareEmulatedMedium(file = hgtest::MakeTempDir("m") + "/disc.iso", {.type = GetParam()}), kDiscOk);
    ASSERT_EQ(InsertEmulatedMedium(recorderId_, file), kDiscOk);
    BurnRequest request = Burn();
    request.speed = 2;
    std::string list, names;
    form.fill(request, list, names);
    falkwren_test::Execute(request);
    EXPECT_EQ(request.result, 1);
    EXPECT_EQ(request.burned, 1);
    EXPECT_STREQ(request.driveText, "E:");
    const std::string out = Extract(file);
    for (const auto& [path, bytes] : form.expected) EXPECT_EQ(hgtest::ReadFile(out + "/" + path), bytes) << path;
    // The volume descriptor must carry the local date in the form YYYY_MM_DD.
    EXPECT_NE(hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(file) + " -pvd_info 2>&1").find(Today()),
              std::string::npos);
    if (hgtest::HaveProgram("isoinfo")) {
      const std::string joliet = hgtest::ShellOutput("isoinfo -J -f -i " + hgtest::ShellQuote(file));
      // The Joliet tree is checked separately from the extraction above. Matching the slash before
      // and the line end after stops a longer path from passing as this one.
      for (const auto& [path, bytes] : form.expected) EXPECT_NE(joliet.find("/" + path + "\n"), std::string::npos) << joliet;
    }
  }
  std::unique_ptr<Recorder> recorder;
  ASSERT_EQ(Recorder::Open(recorderId_, &recorder), kDiscOk);
  EXPECT_EQ(recorder->Speeds().writeKb, 2770u) << "speed index 2: the slowest of five";
}

// An image file as the only source is burnt as it is.
TEST_P(HiddenBurnTest, IsoSourceIsWrittenAsTheImage) {
  const Sources s = MakeSources();
  // The extension is in capitals, so recognising an image must not depend on case.
  const std::string image = s.root + "/disc.ISO";
  ASSERT_EQ(hgtest::RunShell("xorriso -outdev " + hgtest::ShellQuote(image) + " -map " + hgtest::ShellQuote(s.root + "/Data") +
                             " /Inside >/dev/null 2>&1"),
            0);
  const std::string list = NulList({ToWindowsPath(image)});
  BurnRequest request = Burn();
  request.discFolder = "";
  request.sourceList = list.c_str();
  falkwren_test::Execute(request);
  EXPECT_EQ(request.burned, 1);
  const std::string out = Extract(mediaFile_);
  EXPECT_EQ(hgtest::ReadFile(out + "/Inside/a.zip"), hgtest::ReadFile(s.root + "/Data/a.zip"));
  // The image's own content is at the disc root; a disc.ISO file there would mean it had been
  // burnt as an ordinary file.
  EXPECT_FALSE(std::filesystem::exists(out + "/disc.ISO"));
}

// A source that cannot be opened fails the burn with its task-log line and leaves the disc blank.
TEST_P(HiddenBurnTest, MissingSourceFailsWithItsLogLine) {
  const Sources s = MakeSources();
  const std::string log = hgtest::MakeTempDir("log") + "/task.log";
  const std::string missing = ToWindowsPath(s.root + "/gone.zip");
  // The good file comes first, so the missing one must fail the burn as a whole rather than leave
  // a disc with only b.txt.
  const std::string list = NulList({s.b, missing});
  BurnRequest request = Burn();
  request.discFolder = "";
  request.sourceList = list.c_str();
  request.eventLogPath = ToWindowsPath(log);
  falkwren_test::Execute(request);
  EXPECT_EQ(request.result, 0);
  EXPECT_EQ(request.burned, 0);
  EXPECT_NE(hgtest::ReadFile(log).find("Failed to open " + missing + "\r\n"), std::string::npos) << hgtest::ReadFile(log);
  // A separate request asks the server for the state of the disc in drive E, where -1 in blankDisc
  // reports a blank one.
  BurnRequest state;
  state.operation = kBurnDiscState;
  state.driveText[0] = 'E';
  falkwren_test::Execute(state);
  EXPECT_EQ(state.blankDisc, -1);
}

// List-file mode: catalog keys in "[Files]", one entry per file and folder burnt, the block grown.
TEST_P(HiddenBurnTest, ListFileModeCatalogsWhatItBurns) {
  const Sources s = MakeSources();
  const std::string listFile = hgtest::MakeTempDir("list") + "/set.lst";
  // Freed also when an assertion below ends the test early.
  const std::unique_ptr<ArchiveListing, decltype(&DeleteArchiveListing)> listing(new ArchiveListing, DeleteArchiveListing);
  BurnRequest request = Burn();
  request.copyMode = kBurnListFileMode;
  // The arrays run in parallel by index. Entries start at 1 and there are 3, so slot 0 is never
  // burnt.
  request.sourcePaths = {"unused", s.a, s.b, ToWindowsPath(s.root + "/Data")};
  // Set1 is given with and without its leading backslash, and both must end up in the same disc
  // folder.
  request.discFolders = {"", "Set1", "\\Set1", ""};
  request.fileSizes = {0, 70000, 4, 0};
  request.firstEntry = 1;
  request.entryCount = 3;
  request.basePath = "E:\\";
  request.entryTag = 7;
  request.markEntries = 1;
  request.listFilePath = ToWindowsPath(listFile);
  request.listing = listing.get();
  falkwren_test::Execute(request);
  ASSERT_EQ(request.burned, 1);

  const std::string out = Extract(mediaFile_);
  EXPECT_EQ(hgtest::ReadFile(out + "/Set1/a.zip"), hgtest::ReadFile(s.root + "/Data/a.zip"));
  EXPECT_EQ(hgtest::ReadFile(out + "/Set1/b.txt"), "bee\n");

  CIniFile keys(ToWindowsPath(listFile), TRUE);
  // Each key is the path on the disc and its value the source path; a folder's key ends in a
  // backslash.
  EXPECT_EQ(keys.GetValue("Files", "\\Set1\\a.zip"), s.a);
  EXPECT_EQ(keys.GetValue("Files", "\\Data\\"), ToWindowsPath(s.root + "/Data"));

  // The folder counts among the three entries, and the a.zip inside it adds none of its own.
  ASSERT_EQ(listing->entryCount, 3);
  EXPECT_EQ(listing->folderCount, 1);
  ASSERT_NE(listing->entryBlock, nullptr);
  // Slot 0 of the block is left alone and the new entries take slots 1 to 3, so four slots are
  // needed.
  ASSERT_GE(listing->entryBlock->size(), 4 * kArchiveEntrySize);
  std::vector<std::string> names;
  for (int n = 1; n <= 3; ++n) {
    const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        listing->entryBlock->data() + n * kArchiveEntrySize, kArchiveEntrySize));
    EXPECT_EQ(entry.builderWord, static_cast<std::uint32_t>(n));
    EXPECT_EQ(entry.method, kEntryMethodForeign);
    EXPECT_EQ(entry.volume, 7);
    EXPECT_NE(entry.attributes & kEntryEncrypted, 0u);
    const std::string name = entry.name.data();
    EXPECT_EQ(entry.folderPartLength, name.back() == '\\' ? name.size() - 1 : name.rfind('\\'));
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"\\Set1\\a.zip", "\\Set1\\b.txt", "\\Data\\"}));
}

// One rewritable and one write-once type. The lambda gives each instance a readable suffix in
// place of a number.
INSTANTIATE_TEST_SUITE_P(Media, HiddenBurnTest, ::testing::Values(kMediaDvdPlusRw, kMediaCdR),
                         [](const auto& info) { return info.param == kMediaCdR ? "CdR" : "DvdPlusRw"; });

}  // namespace
