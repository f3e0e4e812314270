/*
 * Sets up emulated recorders and media for the disc tests, and builds, writes and reads back file
 * trees for comparison. The fixture clears the stored recorders and drive table around each test,
 * then declares a recorder, inserts a medium and opens it, leaving the recorder's id and the
 * medium's path in its members. A typical round trip runs from MakeFixtureTree through
 * AddTreeToImage to a write, and ends by comparing two ReadTree maps, one of them often taken from
 * what XorrisoExtract unpacked.
 */
#include "disc_test_support.h"

#include "platform/base/state_root.h"
#include "platform/disc/emulated_store.h"

#include <hgtest/test_root.h>

#include <cstdio>
#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Recorders and drive letters live in files that outlast a test, so they are cleared both before
// and after it. Failures are ignored because there may be nothing to delete yet.
void ForgetRecordersAndDrives() {
  std::error_code error;
  fs::remove_all(disc_detail::RecordersDir(), error);
  std::remove((MachineStateDir() + "/drives").c_str());
}

}  // namespace

void EmulatedDiscTest::SetUp() { ForgetRecordersAndDrives(); }

void EmulatedDiscTest::TearDown() { ForgetRecordersAndDrives(); }

std::string EmulatedDiscTest::NewMedium(UINT type, DWORD capacitySectors) {
  const std::string file = hgtest::MakeTempDir("media") + "/disc.iso";
  // A check that returns early (ASSERT) needs a void function, so the helpers that return a value
  // use EXPECT and carry on after a failure.
  EXPECT_EQ(DeclareEmulatedMedium(file, {.type = type, .capacitySectors = capacitySectors}), kDiscOk);
  return file;
}

// The order matters: declaring yields the id that inserting and opening need. A second call
// overwrites recorderId_ and mediaFile_, which then mean the newer recorder, while the earlier one
// stays declared until the test ends.
std::unique_ptr<Recorder> EmulatedDiscTest::RecorderWithBlankMedium(UINT type, DWORD capacitySectors, char letter) {
  EmulatedRecorder declared;
  declared.letter = letter;
  declared.profiles = {0x08, 0x09, 0x0A, 0x10, 0x11, 0x12, 0x14, 0x1A, 0x1B, 0x2B, 0x40, 0x41, 0x43};
  EXPECT_EQ(DeclareEmulatedRecorder(declared, &recorderId_), kDiscOk);
  mediaFile_ = NewMedium(type, capacitySectors);
  EXPECT_EQ(InsertEmulatedMedium(recorderId_, mediaFile_), kDiscOk);
  std::unique_ptr<Recorder> recorder;
  EXPECT_EQ(Recorder::Open(recorderId_, &recorder), kDiscOk);
  return recorder;
}

void MakeFixtureTree(const std::string& root) {
  std::string binary;
  // A fixed seed and unsigned wrap-around give the same 300000 bytes on each run; the shift takes
  // the middle bits of x for each byte.
  for (unsigned i = 0, x = 12345; i < 300000; ++i) binary += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  hgtest::WriteFile(root + "/top.txt", "top level\n");
  hgtest::WriteFile(root + "/Nested/mid.txt", "in the middle\n");
  hgtest::WriteFile(root + "/Nested/Deeper/Deepest/leaf.bin", binary);
  // No file lies in this folder to bring it into being, so it is made on its own.
  fs::create_directories(root + "/Empty Folder");
  hgtest::WriteFile(root + "/empty.dat", "");
  hgtest::WriteFile(root + "/Nested/NoExtension", "a name without a dot\n");
  hgtest::WriteFile(root + "/A long file name that goes well past the eight-dot-three limit of plain names.txt",
                    "long\n");
  hgtest::WriteFile(root + "/name with  two blanks and  more .txt", "blanks\n");
  hgtest::WriteFile(root + "/Überraschung – naïve café ☕.txt", "non-ASCII\n");
}

// Recurses with both paths in step: "Nested" under root becomes "\Files\Nested" when discFolder is
// "\Files". A folder is added before its content, because adding a file first would create the
// parent and AddFolder would then report it as existing. A failed ASSERT leaves only the current
// level of the recursion.
void AddTreeToImage(DiscImage& image, const std::string& root, const std::string& discFolder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    const std::string discPath = discFolder + "\\" + entry.path().filename().string();
    if (entry.is_directory()) {
      ASSERT_EQ(image.AddFolder(discPath), kDiscOk) << discPath;
      AddTreeToImage(image, entry.path().string(), discPath);
    } else {
      ASSERT_EQ(image.AddFile(discPath, entry.path().string(), IfFileExists::Report), kDiscOk) << discPath;
    }
  }
}

std::string Fingerprint(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  // This is 64-bit FNV-1a: xor first, then multiply. Without the cast, a signed char above 0x7F
  // would be sign-extended and disturb the upper bits of the hash.
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[40];
  std::snprintf(text, sizeof text, "%zu bytes %016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return text;
}

std::map<std::string, std::string> ReadTree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    // The map sorts by path, so two trees compare equal whatever order the file system lists them
    // in. Folders carry a fixed mark, which lets an empty one still count.
    tree[relative] = entry.is_directory() ? "<dir>" : Fingerprint(hgtest::ReadFile(entry.path().string()));
  }
  return tree;
}

DiscResult WriteSession(Recorder& recorder, DiscImage& image, bool finalize, const WriteProgressHandler& progress) {
  std::unique_ptr<ImageResult> result;
  const DiscResult created = image.CreateResult(&result);
  // An image that cannot be laid out ends here with its own error, before the recorder is asked
  // for anything.
  if (!DiscSucceeded(created)) return created;
  return recorder.WriteImage(*result, {.finalize = finalize}, progress);
}

std::string Sha256(const std::string& path) {
  // sha256sum prints the file name after the 64 hex digits; cutting it off leaves the hash alone.
  return hgtest::ShellOutput("sha256sum " + hgtest::ShellQuote(path) + " | cut -c1-64");
}

std::string XorrisoExtract(const std::string& mediaFile) {
  const std::string folder = hgtest::MakeTempDir("extract") + "/out";
  // The exit status and output are dropped, so a failed extraction shows up only when the caller
  // reads the folder.
  hgtest::RunShell("xorriso -indev " + hgtest::ShellQuote(mediaFile) + " -osirrox on -extract / " +
                   hgtest::ShellQuote(folder) + " >/dev/null 2>&1");
  // Extracted folders are read-only, as on the disc; the test root must stay removable.
  hgtest::RunShell("chmod -R u+w " + hgtest::ShellQuote(folder) + " 2>/dev/null");
  return folder;
}

}  // namespace platform
