/*
 * Writes several sessions to one emulated medium and checks which further writes are accepted. An
 * image that continues a disc must first call ImportFrom, which brings in the earlier files and
 * label and ties the image to the medium's state at that moment; WriteSession then adds the new
 * session. Once the medium is swapped or has gained a session, that image is refused. Refused
 * writes are also checked for leaving the medium untouched, through its hash or its still empty
 * file.
 */
#include "disc_test_support.h"

#include "platform/base/path_map.h"
#include "platform/disc/media_types.h"

#include <hgtest/test_root.h>

namespace platform {
namespace {

class MultiSessionTest : public EmulatedDiscTest {
 protected:
  // A first session holding a.txt ("first"), keep.txt and Old\x.txt.
  void WriteFirstSession(Recorder& recorder) {
    // A failed ASSERT in this helper returns only from the helper; the calling test goes on and
    // fails at its own checks.
    DiscImage image;
    ASSERT_EQ(image.SetVolumeLabel("FIRST"), kDiscOk);
    ASSERT_EQ(image.AddFile("\\a.txt", Source("a.txt", "first"), IfFileExists::Report), kDiscOk);
    ASSERT_EQ(image.AddFile("\\keep.txt", Source("keep.txt", "kept"), IfFileExists::Report), kDiscOk);
    ASSERT_EQ(image.AddFile("\\Old\\x.txt", Source("x.txt", "old x"), IfFileExists::Report), kDiscOk);
    // The session is written without finalising, so the medium can take another one.
    ASSERT_EQ(WriteSession(recorder, image), kDiscOk);
  }

  std::string Source(const std::string& name, const std::string& content) {
    const std::string path = hgtest::MakeTempDir("src") + "/" + name;
    hgtest::WriteFile(path, content);
    return path;
  }

  // Counts the sessions by how often "ISO session" occurs in xorriso's table of contents. Both
  // output streams are searched, and each search starts one character after the last hit so that
  // it is not found again.
  int TocSessions() {
    const std::string toc = hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(mediaFile_) + " -toc 2>&1");
    int sessions = 0;
    for (std::size_t at = toc.find("ISO session"); at != std::string::npos; at = toc.find("ISO session", at + 1))
      ++sessions;
    return sessions;
  }
};

TEST_F(MultiSessionTest, SecondSessionImportsTheFirstAndReplacesAFile) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaDvdPlusRw);
  WriteFirstSession(*recorder);

  DiscImage image;
  ASSERT_EQ(image.ImportFrom(*recorder), kDiscOk);
  EXPECT_EQ(image.VolumeLabel(), "FIRST");
  // The name clashes although this image was given no a.txt itself: the import brought it in.
  ASSERT_EQ(image.AddFile("\\a.txt", Source("a.txt", "second"), IfFileExists::Report), kDiscFileExists);
  // The replacement matches regardless of case but takes the new spelling, so the expected tree
  // holds A.TXT and no a.txt.
  ASSERT_EQ(image.AddFile("\\A.TXT", Source("a.txt", "second"), IfFileExists::Replace), kDiscOk);
  ASSERT_EQ(image.AddFile("\\New\\b.txt", Source("b.txt", "new b"), IfFileExists::Report), kDiscOk);
  ASSERT_EQ(WriteSession(*recorder, image), kDiscOk);

  EXPECT_EQ(TocSessions(), 2);
  const std::map<std::string, std::string> expected = {
      {"A.TXT", Fingerprint("second")},  {"keep.txt", Fingerprint("kept")}, {"Old", "<dir>"},
      {"Old/x.txt", Fingerprint("old x")}, {"New", "<dir>"},                  {"New/b.txt", Fingerprint("new b")},
  };
  // The medium is read twice, by xorriso from its file and through the drive letter, so a mistake
  // shared by our writer and our reader would still show.
  EXPECT_EQ(ReadTree(XorrisoExtract(mediaFile_)), expected);
  EXPECT_EQ(ReadTree(ToPosixPath("E:\\")), expected);
  MediumInfo medium;
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  // Two sessions are closed, yet the medium stays appendable because neither write asked to
  // finalise.
  EXPECT_EQ(medium.closedSessions, 2u);
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumAppendable));
}

TEST_F(MultiSessionTest, FinalisedMediumRefusesAThirdSessionAndStaysUntouched) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR);
  WriteFirstSession(*recorder);
  DiscImage second;
  ASSERT_EQ(second.ImportFrom(*recorder), kDiscOk);
  ASSERT_EQ(second.AddFile("\\b.txt", Source("b.txt", "b"), IfFileExists::Report), kDiscOk);
  // Finalising a write-once medium closes it for good: no free sectors remain and later sessions
  // are refused.
  ASSERT_EQ(WriteSession(*recorder, second, /*finalize=*/true), kDiscOk);
  MediumInfo medium;
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumFinalized));
  EXPECT_EQ(medium.freeSectors, 0u);

  const std::string before = Sha256(mediaFile_);
  DiscImage third;
  // This image imports nothing, so the refusal comes from the state of the medium and not from a
  // stale import.
  ASSERT_EQ(third.AddFile("\\c.txt", Source("c.txt", "c"), IfFileExists::Report), kDiscOk);
  int events = 0;
  // The handler counts its calls, so a count of 0 proves that the refusal came before any progress
  // was reported.
  EXPECT_EQ(WriteSession(*recorder, third, false, [&](const WriteProgress&) { return ++events > 0; }),
            kDiscMediumNotWritable);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Sha256(mediaFile_), before);
  EXPECT_EQ(hgtest::ReadFile(ToPosixPath("E:\\b.txt")), "b");  // still readable
}

TEST_F(MultiSessionTest, OverwritableMediaStayAppendableWhenAskedToFinalise) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaBdRe);
  DiscImage image;
  ASSERT_EQ(image.AddFile("\\a.txt", Source("a.txt", "a"), IfFileExists::Report), kDiscOk);
  // The finalise request succeeds but does not lock a rewritable medium, which can still be
  // appended to afterwards.
  ASSERT_EQ(WriteSession(*recorder, image, /*finalize=*/true), kDiscOk);
  MediumInfo medium;
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumAppendable));
}

TEST_F(MultiSessionTest, OversizedImageIsRefusedBeforeAnythingIsWritten) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR, /*capacitySectors=*/300);
  DiscImage image;
  // The file alone needs 1048576 / 2048 = 512 sectors, well over the 300 the medium holds, before
  // any directory data is counted.
  ASSERT_EQ(image.AddFile("\\big.bin", Source("big.bin", std::string(1 << 20, 'x')), IfFileExists::Report), kDiscOk);
  int events = 0;
  EXPECT_EQ(WriteSession(*recorder, image, false, [&](const WriteProgress&) { return ++events > 0; }),
            kDiscMediumFull);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(hgtest::ReadFile(mediaFile_), "");
  // The image's own limit refuses it as early.
  image.SetFreeBlockLimit(100);
  // No recorder takes part this time; CreateResult itself compares the layout with the limit of
  // 100 blocks.
  std::unique_ptr<ImageResult> result;
  EXPECT_EQ(image.CreateResult(&result), kDiscMediumFull);
}

TEST_F(MultiSessionTest, ImportedImageGoesOnlyToTheMediumItCameFrom) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaDvdPlusRw);
  WriteFirstSession(*recorder);
  const std::string first = mediaFile_;
  DiscImage image;
  ASSERT_EQ(image.ImportFrom(*recorder), kDiscOk);
  ASSERT_EQ(image.AddFile("\\b.txt", Source("b.txt", "b"), IfFileExists::Report), kDiscOk);
  // Swapped for another medium, then back: the image still names the first as it was.
  const std::string other = NewMedium(kMediaDvdPlusRw);
  ASSERT_EQ(InsertEmulatedMedium(recorderId_, other), kDiscOk);
  // The recorder is the same, so it is the medium that gets compared. The empty file shows that
  // nothing was written to the wrong disc.
  EXPECT_EQ(WriteSession(*recorder, image), kDiscImageNotForMedium);
  EXPECT_EQ(hgtest::ReadFile(other), "");
  ASSERT_EQ(InsertEmulatedMedium(recorderId_, first), kDiscOk);
  // Coming back does no harm: the first medium is unchanged since the import, so the image still
  // fits it.
  EXPECT_EQ(WriteSession(*recorder, image), kDiscOk);
  // Written once, the medium moved on: the same image cannot add its session again.
  EXPECT_EQ(WriteSession(*recorder, image), kDiscImageNotForMedium);
}

// Two objects for one drive: while one holds an image read from the medium, the other adds two
// sessions; each write starts after the newest session, and the held image goes nowhere.
TEST_F(MultiSessionTest, WritesThroughAnotherRecorderObjectStartAfterTheNewestSession) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  std::unique_ptr<Recorder> first = RecorderWithBlankMedium(kMediaDvdPlusRw);
  WriteFirstSession(*first);
  DiscImage held;
  ASSERT_EQ(held.ImportFrom(*first), kDiscOk);
  std::unique_ptr<Recorder> second;
  // Both objects are opened with the same id and thus share one drive and one medium.
  ASSERT_EQ(Recorder::Open(recorderId_, &second), kDiscOk);
  for (const std::string name : {"b.txt", "c.txt"}) {
    DiscImage image;
    // Each round imports again, so the image with c.txt builds on the session that added b.txt.
    // Reusing one image would be refused after its first write.
    ASSERT_EQ(image.ImportFrom(*second), kDiscOk);
    ASSERT_EQ(image.AddFile("\\" + name, Source(name, name), IfFileExists::Report), kDiscOk);
    ASSERT_EQ(WriteSession(*second, image), kDiscOk);
  }
  // One session from the first object and two from the second make three.
  EXPECT_EQ(TocSessions(), 3);
  const std::map<std::string, std::string> tree = ReadTree(XorrisoExtract(mediaFile_));
  EXPECT_EQ(tree.at("a.txt"), Fingerprint("first"));
  EXPECT_EQ(tree.at("b.txt"), Fingerprint("b.txt"));
  EXPECT_EQ(tree.at("c.txt"), Fingerprint("c.txt"));
  // The held image was read when the medium had one session; now there are three, so writing it
  // would leave out b.txt and c.txt.
  EXPECT_EQ(WriteSession(*first, held), kDiscImageNotForMedium);
}

TEST_F(MultiSessionTest, BlankMediumHasNoSessionToImport) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR);
  DiscImage image;
  EXPECT_EQ(image.ImportFrom(*recorder), kDiscNoSessionToImport);
  // Not fatal: the image is still empty and free to be written.
  ASSERT_EQ(image.AddFile("\\a.txt", Source("a.txt", "a"), IfFileExists::Report), kDiscOk);
  // The failed import did not tie the image to any medium, so it is written as a first session.
  EXPECT_EQ(WriteSession(*recorder, image), kDiscOk);
}

}  // namespace
}  // namespace platform
