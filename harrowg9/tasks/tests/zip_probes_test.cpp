// The task model's engine services: memory blocks packed and unpacked, the encryption probe and
// the two-pass repair, with Info-ZIP and 7z as the archives' makers and checkers.
#include <gtest/gtest.h>

#include <random>

#include "catalog_test_support.h"
#include "harrowg9/tasks/archive_probes.h"
#include "harrowg9/tasks/memory_block_packing.h"
#include "hgtest/test_root.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using hgtest::ShellQuote;

// Packing and unpacking answer 1 or 0, so the failing half of this test looks for plain 0 results,
// not exceptions. The lengths are passed apart from the blocks, which lets the test claim a
// smaller target or a shorter packed block than there really is.
TEST(MemoryBlockPacking, RoundTripAndTargetsTooSmall) {
  const auto listing = test::MakeListing(200);
  const ListingBlock& source = *listing->entryBlock;
  std::unique_ptr<ListingBlock> packed;
  std::uint32_t packedLength = 0;
  ASSERT_EQ(PackMemoryBlock(source, static_cast<std::uint32_t>(source.size()), packed, packedLength), 1);
  // At 2150 bytes a record, 200 entries make 430000 bytes, so the packed form must stay below
  // 43000.
  EXPECT_LT(packedLength, source.size() / 10);

  ListingBlock unpacked;
  std::uint32_t unpackedLength = 0;
  ASSERT_EQ(
      UnpackMemoryBlock(*packed, packedLength, unpacked, static_cast<std::uint32_t>(source.size()), &unpackedLength),
      1);
  EXPECT_EQ(unpackedLength, source.size());
  EXPECT_EQ(unpacked, source);

  ListingBlock small;
  // A target one byte short must already fail; a partly filled block is not a result.
  EXPECT_EQ(UnpackMemoryBlock(*packed, packedLength, small, static_cast<std::uint32_t>(source.size()) - 1), 0);
  EXPECT_EQ(UnpackMemoryBlock(*packed, packedLength - 10, small, static_cast<std::uint32_t>(source.size())), 0)
      << "a cut packed block";

  // Random bytes hardly compress, so the packed form outgrows its source. The fixed seed gives the
  // same bytes in every run.
  ListingBlock noise(2000);
  std::mt19937 random(3);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  std::unique_ptr<ListingBlock> notPacked;
  EXPECT_EQ(PackMemoryBlock(noise, 2000, notPacked, packedLength), 0) << "more than 100 bytes larger";
  EXPECT_EQ(notPacked, nullptr);
}

class ZipProbes : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = hgtest::MakeTempDir("probe");
    // The %.0s prints each of the 50 numbers from seq with no width, so the 13-byte line is
    // repeated 50 times: docs/a.txt gets 650 bytes.
    hgtest::RunShell("mkdir -p " + ShellQuote(dir_ + "/src/docs") + " && cd " + ShellQuote(dir_ + "/src") +
                     " && printf 'first member\\n%.0s' $(seq 50) > docs/a.txt && printf 'second\\n' > b.txt");
  }
  // Runs the command in the source folder; the archive is made in the test's folder.
  std::string Make(const std::string& name, const std::string& command) {
    // The archive goes one level above the source folder, so it never becomes its own input. zip
    // does not descend into docs without -r, hence docs/a.txt is named as well. The check is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(hgtest::RunShell("cd " + ShellQuote(dir_ + "/src") + " && " + command + " ../" + name +
                               " docs docs/a.txt b.txt > /dev/null 2>&1"),
              0)
        << command;
    return platform::ToWindowsPath(dir_ + "/" + name);
  }
  std::string dir_;
};

TEST_F(ZipProbes, EncryptionIsSeenWhateverTheMakerAndWhereverTheFirstFileIs) {
  if (!hgtest::HaveProgram("zip") || !hgtest::HaveProgram("7z")) GTEST_SKIP() << "zip or 7z is not installed";
  struct Case {
    const char* name;
    const char* command;
    int encrypted;
  } const cases[] = {{"plain.zip", "zip -q", 0},
                     {"traditional.zip", "zip -q -P secret", 1},
                     {"aes.zip", "7z a -tzip -mem=AES256 -psecret", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = Make(c.name, c.command);
    EXPECT_EQ(IsArchiveEncrypted(archive, nullptr, false), c.encrypted);
    EXPECT_EQ(IsArchiveEncrypted(archive, nullptr, true), c.encrypted);
  }
  // A missing archive gives the same 0 as an unencrypted one.
  EXPECT_EQ(IsArchiveEncrypted(platform::ToWindowsPath(dir_ + "/missing.zip"), nullptr, false), 0);

  // A listing answers without the engine, from its first file: the folder before it says nothing.
  auto listing = test::MakeListing(2);
  // This record carries no encryption flag, so an answer taken from record 0 would be 0.
  ArchiveEntry folder;
  SetEntryName(folder, "docs\\");
  folder.attributes = kEntryFolderAttribute;
  ArchiveEntry file;
  SetEntryName(file, "docs\\a.txt");
  file.attributes = kEntryEncrypted | 0x20;
  SerializeArchiveEntry(folder,
                        std::span<std::uint8_t, kArchiveEntrySize>(listing->entryBlock->data(), kArchiveEntrySize));
  SerializeArchiveEntry(file, std::span<std::uint8_t, kArchiveEntrySize>(
                                  listing->entryBlock->data() + kArchiveEntrySize, kArchiveEntrySize));
  // No archive lies at this path and a missing one gives 0, so the 1 can only come from the
  // listing.
  EXPECT_EQ(IsArchiveEncrypted("C:\\nowhere.zip", listing.get(), false), 1);
}

TEST_F(ZipProbes, JunkBetweenMembersNeedsTheSecondRepairPass) {
  if (!hgtest::HaveProgram("zip") || !hgtest::HaveProgram("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  const std::string archive = Make("junk.zip", "zip -q -0");
  const std::string posix = platform::ToPosixPath(archive);
  std::string bytes = hgtest::ReadFile(posix);
  // The search starts at 4 to pass the first member's signature at offset 0. Inserting 30 bytes at
  // the next one leaves the central directory's offsets for the later members 30 too small.
  const std::size_t second = bytes.find("PK\x03\x04", 4);
  ASSERT_NE(second, std::string::npos);
  bytes.insert(second, "junk bytes between two members");
  hgtest::WriteFile(posix, bytes);

  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  const platform::ScopedPrompter scope(prompter);
  EXPECT_EQ(RepairZipArchive(archive, 0), 0);
  EXPECT_TRUE(prompter->Asked().empty());
  // unzip exits with 1 even for mere warnings, so 0 also rules out leftover stray bytes it would
  // warn of.
  EXPECT_EQ(hgtest::RunShell("unzip -tqq " + ShellQuote(posix)), 0);
  EXPECT_EQ(hgtest::ShellOutput("unzip -Z1 " + ShellQuote(posix)), "docs/\ndocs/a.txt\nb.txt\n");

  const std::string junk = platform::ToWindowsPath(dir_ + "/nothing.zip");
  hgtest::WriteFile(dir_ + "/nothing.zip", std::string(300, 'j'));
  // The answer is queued before the call that raises the box. The expected text has the path in
  // its POSIX form, though the repair is given the Windows form.
  prompter->AnswerMessageBox(platform::IDOK, "Failed to repair " + dir_ + "/nothing.zip.");
  EXPECT_NE(RepairZipArchive(junk, 0), 0);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/nothing.zip"), std::string(300, 'j')) << "nothing kept, nothing replaced";
}

}  // namespace
}  // namespace harrowg9
