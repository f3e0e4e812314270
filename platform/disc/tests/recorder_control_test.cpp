/*
 * Drives emulated recorders through their controls: listing, speeds, exclusive access, tray, media
 * changes and erasing. Declaring a recorder also enters its letter in the drive table, so the
 * tests look at each effect from two sides, the Recorder object and the volume behind the letter.
 * A letter is ready only while a medium with a written session is in the closed drive, which is
 * why several tests write one file first. State belongs to the drive and not to the object, so two
 * Recorder objects on one id see each other's locks.
 */
#include "disc_test_support.h"

#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/base/volumes.h"
#include "platform/disc/media_types.h"
#include "platform/disc/recorders.h"

#include <hgtest/test_root.h>

namespace platform {
namespace {

class RecorderControlTest : public EmulatedDiscTest {
 protected:
  void WriteOneFile(Recorder& recorder) {
    const std::string source = hgtest::MakeTempDir("src") + "/a.txt";
    hgtest::WriteFile(source, "on the disc");
    DiscImage image;
    ASSERT_EQ(image.SetVolumeLabel("Backup 1"), kDiscOk);
    ASSERT_EQ(image.AddFile("\\a.txt", source, IfFileExists::Report), kDiscOk);
    ASSERT_EQ(WriteSession(recorder, image), kDiscOk);
  }

  // Only success matters here, so no information is asked for. A blank, ejected or missing medium
  // makes this false.
  static bool LetterReady(const std::string& root) { return GetVolumeInformation(root, nullptr) != FALSE; }
};

TEST_F(RecorderControlTest, RecordersAreListedAsDeclaredWithWhatTheyReport) {
  EmulatedRecorder writer;
  writer.letter = 'E';
  writer.vendor = "HGVENDOR";
  writer.product = "DVD WRITER 9";
  writer.revision = "2.01";
  // The three numbers are bus, target and logical unit, as the listing gives them back below.
  writer.address = {2, 1, 0};
  EmulatedRecorder reader;
  reader.letter = 'G';
  reader.profiles = {0x08, 0x10, 0x12};  // reads CDs and DVDs, writes DVD-RAM only
  reader.writeSpeedsKb = {2770};
  reader.burnProof = false;
  std::string writerId, readerId;
  ASSERT_EQ(DeclareEmulatedRecorder(writer, &writerId), kDiscOk);
  ASSERT_EQ(DeclareEmulatedRecorder(reader, &readerId), kDiscOk);
  EXPECT_NE(writerId, readerId);

  // Recorders come back in the order they were declared, which the indexes below rely on.
  const std::vector<RecorderInfo> recorders = EnumerateRecorders();
  ASSERT_EQ(recorders.size(), 2u);
  const RecorderInfo& first = recorders[0];
  EXPECT_EQ(first.uniqueId, writerId);
  EXPECT_EQ(first.vendor, "HGVENDOR");
  EXPECT_EQ(first.product, "DVD WRITER 9");
  EXPECT_EQ(first.revision, "2.01");
  EXPECT_EQ(first.address.bus, 2);
  EXPECT_EQ(first.address.target, 1);
  EXPECT_EQ(first.volumePaths, std::vector<std::string>{"E:\\"});
  EXPECT_TRUE(first.CanWrite(MediaFamily::CdRw));
  EXPECT_TRUE(first.CanWrite(MediaFamily::DvdPlusRDualLayer));
  EXPECT_FALSE(first.CanRead(MediaFamily::BdR));
  EXPECT_TRUE(first.burnProof);
  // The writer set no speeds or profiles of its own, so the values from here up to the reader's
  // come from the defaults of EmulatedRecorder.
  ASSERT_EQ(first.writeSpeeds.size(), 3u);
  EXPECT_EQ(first.writeSpeeds[1].kbPerSecond, 5540u);
  // A sector holds 2 KB, so 5540 KB per second is 2770 sectors per second.
  EXPECT_EQ(first.writeSpeeds[1].sectorsPerSecond, 2770u);
  EXPECT_EQ(recorders[1].uniqueId, readerId);
  EXPECT_TRUE(recorders[1].CanRead(MediaFamily::DvdRam));
  EXPECT_FALSE(recorders[1].CanWrite(MediaFamily::CdR));
  EXPECT_FALSE(recorders[1].burnProof);

  // The letter is found in either case, although it was declared as 'G'.
  EXPECT_EQ(FindRecorderByLetter('g'), readerId);
  EXPECT_EQ(FindDrive('E')->type, static_cast<UINT>(DRIVE_CDROM));
  std::unique_ptr<Recorder> recorder;
  EXPECT_EQ(Recorder::Open("emulated-999", &recorder), kDiscNoRecorder);
  // Removing a recorder takes its letter out of the drive table too, and leaves the other recorder
  // listed.
  ASSERT_EQ(RemoveEmulatedRecorder(readerId), kDiscOk);
  EXPECT_EQ(EnumerateRecorders().size(), 1u);
  EXPECT_FALSE(FindDrive('G'));
}

TEST_F(RecorderControlTest, SpeedsAreTheFastestListedNotAboveTheRequest) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaDvdDashR);
  EXPECT_EQ(recorder->Speeds().writeKb, 11080u);
  // The cases show the whole rule: 6000 drops to the listed 5540, 2770 matches exactly, 100 lies
  // below the slowest and is raised to 2770, and 0 means the fastest, 11080.
  const struct {
    DWORD asked;
    DWORD taken;
  } cases[] = {{6000, 5540}, {2770, 2770}, {100, 2770}, {0, 11080}};
  for (const auto& c : cases) {
    ASSERT_EQ(recorder->SetSpeeds(0, c.asked), kDiscOk);
    EXPECT_EQ(recorder->Speeds().writeKb, c.taken) << c.asked;
  }
  // The read speed was passed as 0 each time, so it stays at its fastest.
  EXPECT_EQ(recorder->Speeds().readKb, 22160u);
}

TEST_F(RecorderControlTest, SecondAcquirerIsRefusedAndToldTheOwner) {
  std::unique_ptr<Recorder> first = RecorderWithBlankMedium(kMediaCdR);
  std::unique_ptr<Recorder> second;
  ASSERT_EQ(Recorder::Open(recorderId_, &second), kDiscOk);
  // An owner must have a name, since that is what a refused caller is told.
  EXPECT_EQ(first->AcquireExclusiveAccess(true, ""), kDiscInvalidArgument);
  ASSERT_EQ(first->AcquireExclusiveAccess(true, "Burner One"), kDiscOk);
  EXPECT_EQ(second->AcquireExclusiveAccess(true, "Burner Two"), kDiscBusy);
  EXPECT_EQ(second->ExclusiveAccessOwner(), "Burner One");
  // What needs the drive to itself waits for its owner.
  DiscImage image;
  // A folder without files is enough to make an image that can be written.
  ASSERT_EQ(image.AddFolder("\\x"), kDiscOk);
  EXPECT_EQ(WriteSession(*second, image), kDiscBusy);
  EXPECT_EQ(second->EjectMedia(), kDiscBusy);
  // Asking whether a disc is ready needs no exclusive access, so it works while another object
  // owns the drive.
  EXPECT_TRUE(second->IsDiscReady());
  EXPECT_EQ(WriteSession(*first, image), kDiscOk);

  ASSERT_EQ(first->ReleaseExclusiveAccess(), kDiscOk);
  EXPECT_EQ(second->ExclusiveAccessOwner(), "");
  // The drive is free after the release, so the object refused earlier can now take it, and the
  // first sees the new owner.
  EXPECT_EQ(second->AcquireExclusiveAccess(false, "Burner Two"), kDiscOk);
  EXPECT_EQ(first->ExclusiveAccessOwner(), "Burner Two");
}

TEST_F(RecorderControlTest, EjectMakesTheLetterNotReadyAndClosingRestoresIt) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaCdR);
  EXPECT_FALSE(LetterReady("E:\\"));  // blank: nothing to read
  WriteOneFile(*recorder);
  VolumeInformation volume;
  ASSERT_TRUE(GetVolumeInformation("E:\\", &volume));
  EXPECT_EQ(volume.label, "Backup 1");

  ASSERT_EQ(recorder->EjectMedia(), kDiscOk);
  EXPECT_FALSE(LetterReady("E:\\"));
  // The error is the one left by the volume query just before, so no other call that sets it may
  // come between.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  EXPECT_FALSE(recorder->IsDiscReady());
  MediumInfo medium;
  // An empty drive is an answer and not an error: the query succeeds and reports that no medium is
  // present.
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_FALSE(medium.present);
  DiscImage image;
  EXPECT_EQ(WriteSession(*recorder, image), kDiscNotReady);

  ASSERT_EQ(recorder->CloseTray(), kDiscOk);
  // Closing the tray loads the same medium again, with its content intact.
  EXPECT_EQ(hgtest::ReadFile(ToPosixPath("E:\\a.txt")), "on the disc");
  // The same through the drive letter, as the disc dialogs address drives.
  ASSERT_EQ(EjectOrLoadDisc('e', true), kDiscOk);
  EXPECT_FALSE(LetterReady("E:\\"));
  ASSERT_EQ(EjectOrLoadDisc('E', false), kDiscOk);
  EXPECT_TRUE(LetterReady("E:\\"));
}

TEST_F(RecorderControlTest, SwappedMediaShowTheirOwnContent) {
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(kMediaDvdPlusRw);
  WriteOneFile(*recorder);
  const std::string written = mediaFile_;
  const std::string blank = NewMedium(kMediaCdRw);
  // Inserting swaps the medium without removing the old one first, and the recorder opened earlier
  // reports the new one at once.
  ASSERT_EQ(InsertEmulatedMedium(recorderId_, blank), kDiscOk);
  EXPECT_FALSE(LetterReady("E:\\"));
  MediumInfo medium;
  ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
  EXPECT_EQ(medium.type, static_cast<UINT>(kMediaCdRw));
  // A new medium carries both flags: it is blank and it can be written to.
  EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumBlank | kMediumAppendable));
  EXPECT_TRUE(medium.heuristicallyBlank);

  ASSERT_EQ(InsertEmulatedMedium(recorderId_, written), kDiscOk);
  EXPECT_EQ(hgtest::ReadFile(ToPosixPath("E:\\a.txt")), "on the disc");
  // Removal leaves the drive empty, unlike the swap, so the recorder itself is no longer ready.
  ASSERT_EQ(RemoveEmulatedMedium(recorderId_), kDiscOk);
  EXPECT_FALSE(LetterReady("E:\\"));
  EXPECT_FALSE(recorder->IsDiscReady());
}

TEST_F(RecorderControlTest, EraseBlanksRewritableMediaAndRefusesOthers) {
  const struct {
    const char* name;
    UINT type;
    bool full;
    DiscResult result;
  } cases[] = {
      {"quick CD-RW", kMediaCdRw, false, kDiscOk},
      {"full DVD+RW", kMediaDvdPlusRw, true, kDiscOk},
      {"CD-R", kMediaCdR, false, kDiscNotErasable},
      {"DVD+R", kMediaDvdPlusR, true, kDiscNotErasable},
  };
  char letter = 'E';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The root is built before the letter moves on in the next statement. Each case takes its own
    // letter, E to H, because the recorders of earlier cases stay declared until the test ends.
    const std::string root = std::string(1, letter) + ":\\";
    std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(c.type, 0, letter++);
    WriteOneFile(*recorder);
    // The hash is taken after the file is written, so it can show that a refused erase changed
    // nothing.
    const std::string before = Sha256(mediaFile_);
    std::vector<EraseProgress> events;
    const DiscResult erased = recorder->Erase(c.full, [&](const EraseProgress& p) { events.push_back(p); });
    EXPECT_EQ(erased, c.result);
    MediumInfo medium;
    ASSERT_EQ(recorder->QueryMedium(&medium), kDiscOk);
    if (DiscSucceeded(c.result)) {
      EXPECT_EQ(medium.status, static_cast<DWORD>(kMediumBlank | kMediumAppendable));
      EXPECT_EQ(medium.closedSessions, 0u);
      EXPECT_FALSE(LetterReady(root));
      ASSERT_FALSE(events.empty());
      // The last event must report completion, with the elapsed time having reached the total.
      EXPECT_EQ(events.back().elapsedSeconds, events.back().totalSeconds);
    } else {
      EXPECT_LT(c.result, 0);  // a failure, never shown as done
      // A refusal leaves the bytes, the single session and the readable volume as they were, and
      // sends no progress.
      EXPECT_EQ(Sha256(mediaFile_), before);
      EXPECT_EQ(medium.closedSessions, 1u);
      EXPECT_TRUE(events.empty());
      EXPECT_TRUE(LetterReady(root));
    }
  }
}

}  // namespace
}  // namespace platform
