#include "disc_test_support.h"

#include "platform/base/path_map.h"
#include "platform/base/volumes.h"
#include "platform/disc/media_types.h"

#include <hgtest/test_root.h>

#include <cstdio>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

class DamagedMediaTest : public EmulatedDiscTest {};

std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned x = 2024;
  for (char& c : bytes) c = static_cast<char>((x = x * 1664525 + 1013904223) >> 24);
  return bytes;
}

// Media files a drive cannot make sense of answer with result codes: the medium is reported
// damaged, nothing is imported from it, nothing is added to it, and its letter is not ready. A
// medium whose session ends past what was written of it (a burn cut short) says so.
TEST_F(DamagedMediaTest, GarbageAndTruncatedMediaGiveResultCodes) {
  enum class Damage { Garbage, CutShort, BrokenDirectories, FileGone };
  const struct {
    const char* name;
    UINT type;
    Damage damage;
    DiscResult result;
  } cases[] = {
      {"garbage CD-R", kMediaCdR, Damage::Garbage, kDiscMediumDamaged},
      {"garbage DVD+RW", kMediaDvdPlusRw, Damage::Garbage, kDiscMediumDamaged},
      {"CD-R cut short", kMediaCdR, Damage::CutShort, kDiscUnfinishedSession},
      {"BD-RE cut short", kMediaBdRe, Damage::CutShort, kDiscUnfinishedSession},
      {"DVD-R with broken directories", kMediaDvdDashR, Damage::BrokenDirectories, kDiscMediumDamaged},
      {"CD-RW whose file went away", kMediaCdRw, Damage::FileGone, kDiscMediumDamaged},
  };
  char letter = 'E';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = std::string(1, letter) + ":\\";
    std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(c.type, 0, letter++);
    const std::string source = hgtest::MakeTempDir("src") + "/big.bin";
    hgtest::WriteFile(source, Garbage(600000));
    DiscImage first;
    ASSERT_EQ(first.AddFile("\\big.bin", source, IfFileExists::Report), kDiscOk);
    ASSERT_EQ(WriteSession(*recorder, first), kDiscOk);
    switch (c.damage) {
      case Damage::Garbage: hgtest::WriteFile(mediaFile_, Garbage(300000)); break;
      case Damage::CutShort: ASSERT_EQ(::truncate(mediaFile_.c_str(), 200000), 0); break;
      case Damage::BrokenDirectories: {
        // The newest session's superblock copy, its path tables and directories: blocks 16-31
        // and 48-63 of a file-backed medium.
        std::string bytes = hgtest::ReadFile(mediaFile_);
        for (std::size_t block : {17u, 18u, 19u, 20u, 21u, 49u, 50u, 51u, 52u, 53u})
          bytes.replace(block * 2048, 2048, Garbage(2048));
        hgtest::WriteFile(mediaFile_, bytes);
        break;
      }
      case Damage::FileGone: std::remove(mediaFile_.c_str()); break;
    }
    // The drive looks at the medium again when it is put in.
    ASSERT_EQ(InsertEmulatedMedium(recorderId_, mediaFile_), kDiscOk);

    MediumInfo medium;
    ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
    EXPECT_TRUE(medium.present);
    EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumDamaged));
    EXPECT_FALSE(medium.heuristicallyBlank);
    EXPECT_EQ(medium.unfinishedSession, c.result == kDiscUnfinishedSession);
    EXPECT_EQ(medium.freeSectors, 0u);
    EXPECT_FALSE(GetVolumeInformation(root, nullptr));
    DiscImage image;
    EXPECT_EQ(image.ImportFrom(*recorder), c.result);
    ASSERT_EQ(image.AddFile("\\new.txt", source, IfFileExists::Report), kDiscOk);
    const std::string bytes = c.damage == Damage::FileGone ? "" : Sha256(mediaFile_);
    EXPECT_EQ(WriteSession(*recorder, image), c.result);
    if (!bytes.empty()) {
      EXPECT_EQ(Sha256(mediaFile_), bytes);
    }
  }
}

// The process that burns the first session of a blank DVD+RW ends in the middle of the write
// (killed, the power gone): the disc holds an unfinished session, which takes nothing until it is
// erased.
TEST_F(DamagedMediaTest, ABurnWhoseProcessEndsInTheMiddleLeavesAnUnfinishedSession) {
  RecorderWithBlankMedium(kMediaDvdPlusRw).reset();
  const std::string source = hgtest::MakeTempDir("src") + "/big.bin";
  hgtest::WriteFile(source, Garbage(3 << 20));
  const pid_t burner = fork();
  if (burner == 0) {
    std::unique_ptr<Recorder> recorder;
    DiscImage image;
    std::unique_ptr<ImageResult> session;
    if (Recorder::Open(recorderId_, &recorder) != kDiscOk ||
        image.AddFile("\\big.bin", source, IfFileExists::Report) != kDiscOk || image.CreateResult(&session) != kDiscOk)
      _exit(1);
    recorder->WriteImage(*session, {}, [](const WriteProgress& progress) {
      if (progress.action == kWriteWriting && progress.lastWrittenLba - progress.startLba > 700) _exit(0);
      return true;
    });
    _exit(2);  // the write ended after all
  }
  int status = 0;
  ASSERT_EQ(waitpid(burner, &status, 0), burner);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::unique_ptr<Recorder> recorder;
  ASSERT_EQ(Recorder::Open(recorderId_, &recorder), kDiscOk);
  MediumInfo medium;
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumDamaged));
  EXPECT_TRUE(medium.unfinishedSession);
  DiscImage image;
  EXPECT_EQ(image.ImportFrom(*recorder), kDiscUnfinishedSession);
  ASSERT_EQ(image.AddFile("\\again.bin", source, IfFileExists::Report), kDiscOk);
  EXPECT_EQ(WriteSession(*recorder, image), kDiscUnfinishedSession);
  ASSERT_EQ(recorder->Erase(false, {}), kDiscOk);
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumBlank | kMediumAppendable));
  EXPECT_FALSE(medium.unfinishedSession);
}

TEST_F(DamagedMediaTest, ErasingADamagedRewritableMediumMakesItUsableAgain) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdRw);
  hgtest::WriteFile(mediaFile_, Garbage(100000));
  ASSERT_EQ(InsertEmulatedMedium(recorderId_, mediaFile_), kDiscOk);
  MediumInfo medium;
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  ASSERT_TRUE(medium.status & kMediumDamaged);
  ASSERT_EQ(recorder->Erase(false, {}), kDiscOk);
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumBlank | kMediumAppendable));
}

TEST_F(DamagedMediaTest, AFileWithoutAMediumRecordIsNoMedium) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR);
  const std::string stray = hgtest::MakeTempDir("stray") + "/stray.iso";
  hgtest::WriteFile(stray, Garbage(4096));
  EXPECT_EQ(InsertEmulatedMedium(recorderId_, stray), kDiscInvalidArgument);
  EXPECT_EQ(DeclareEmulatedMedium(stray, {.type = 77}), kDiscInvalidArgument);
}

}  // namespace
}  // namespace platform
