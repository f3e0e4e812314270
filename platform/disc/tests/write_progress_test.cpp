/*
 * Follows a session write through its progress callbacks, once to the end and once cut short. The
 * first test feeds content whose second half waits on a gate that the progress handler opens when
 * it sees a half-written track, then checks the recorded events in order. The second returns false
 * from the handler at a chosen event, then compares the medium file's hash, the QueryMedium report
 * and the drive letter with their state before the write. Each case uses its own recorder and
 * drive letter.
 */
#include "disc_test_support.h"

#include "platform/base/path_map.h"
#include "platform/base/volumes.h"
#include "platform/disc/media_types.h"

#include <hgtest/test_root.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {
namespace {

class WriteProgressTest : public EmulatedDiscTest {
 protected:
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. A failed
  // AddFile is therefore reported while the image is still returned.
  DiscImage& ImageOf(const std::string& content) {
    const std::string source = hgtest::MakeTempDir("src") + "/data.bin";
    hgtest::WriteFile(source, content);
    images_.push_back(std::make_unique<DiscImage>());
    EXPECT_EQ(images_.back()->AddFile("\\data.bin", source, IfFileExists::Report), kDiscOk);
    return *images_.back();
  }

  // Held by pointer so that the references ImageOf hands out survive the vector growing.
  std::vector<std::unique_ptr<DiscImage>> images_;
};

// Content that stops at its middle until the gate opens, so that a write cannot finish between
// two looks of the progress follower however the machine schedules the threads. A gate never
// opened lets the rest through after a generous while, and the test then fails on what it saw.
class GatedContent final : public DiscStream {
 public:
  struct Gate {
    void Open() {
      // The flag changes under the mutex, so a reader cannot test it, miss the notification and
      // then go to sleep.
      std::lock_guard lock(mutex);
      open = true;
      changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
  };

  GatedContent(std::string bytes, Gate& gate) : content_(std::move(bytes)), gate_(gate) {}

  ULONGLONG Size() const override { return content_.Size(); }
  LONGLONG Read(void* buffer, std::size_t size) override {
    const ULONGLONG middle = Size() / 2;
    if (read_ >= middle) {
      std::unique_lock lock(gate_.mutex);
      gate_.changed.wait_for(lock, std::chrono::seconds(60), [this] { return gate_.open; });
    } else {
      // Shortens a read that would cross the middle, so the next one starts exactly there and
      // meets the gate. With 4194304 bytes the middle is 2097152, and a large request at 2097000
      // returns at most 152 bytes.
      size = static_cast<std::size_t>(std::min<ULONGLONG>(size, middle - read_));
    }
    const LONGLONG got = content_.Read(buffer, size);
    // The result is signed; only a positive count moves the position.
    if (got > 0) read_ += static_cast<ULONGLONG>(got);
    return got;
  }
  bool Rewind() override {
    // The position restarts with the content, so a second pass runs freely to the middle again.
    // The gate keeps its state.
    read_ = 0;
    return content_.Rewind();
  }

 private:
  TextStream content_;
  Gate& gate_;
  ULONGLONG read_ = 0;
};

TEST_F(WriteProgressTest, ActionsComeInOrderAndWrittenSectorsRiseToTheCount) {
  const struct {
    UINT type;
    std::vector<int> before;  // actions before the first sector
  } media[] = {
      {kMediaDvdPlusRw, {kWriteValidating, kWriteFormatting, kWriteInitializing, kWriteCalibrating}},
      {kMediaCdR, {kWriteValidating, kWriteInitializing, kWriteCalibrating}},
  };
  char letter = 'E';
  for (const auto& medium : media) {
    std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(medium.type, 0, letter++);
    // Declared before the image, and so destroyed after it, because the image's content holds a
    // reference to the gate.
    GatedContent::Gate gate;
    DiscImage image;
    ASSERT_EQ(image.AddFile("\\data.bin", std::make_unique<GatedContent>(std::string(4 << 20, 'd'), gate),
                            IfFileExists::Report),
              kDiscOk);
    std::vector<WriteProgress> events;
    ASSERT_EQ(WriteSession(*recorder, image, false,
                           [&](const WriteProgress& progress) {
                             events.push_back(progress);
                             const LONG written = progress.lastWrittenLba - progress.startLba;
                             // Both bounds are strict: an event at zero or at the full count would
                             // not prove that progress is seen in mid-track.
                             if (progress.action == kWriteWriting && written > 0 && written < progress.sectorCount)
                               gate.Open();
                             return true;
                           }),
              kDiscOk);
    EXPECT_TRUE(gate.open) << "no event while the track was half written";
    // For CD-R this asks for at least 7 events: 3 before the track, then at least 2 while writing,
    // since finalizing and completed take the last two.
    ASSERT_GT(events.size(), medium.before.size() + 3);
    for (std::size_t i = 0; i < medium.before.size(); ++i) EXPECT_EQ(events[i].action, medium.before[i]);
    const LONG start = events.front().startLba;
    const LONG count = events.front().sectorCount;
    // The 4 MiB of data alone fill 2048 sectors of 2048 bytes, and the file system's own
    // structures come on top.
    EXPECT_GT(count, 2048);
    LONG done = 0;
    std::size_t i = medium.before.size();
    for (; i < events.size() && events[i].action == kWriteWriting; ++i) {
      EXPECT_EQ(events[i].startLba, start);
      EXPECT_EQ(events[i].sectorCount, count);
      EXPECT_GE(events[i].lastWrittenLba - start, done);
      done = events[i].lastWrittenLba - start;
    }
    EXPECT_EQ(done, count);
    // The loop stopped at the first event that is not a write, so exactly two may remain.
    ASSERT_EQ(events.size(), i + 2);
    EXPECT_EQ(events[i].action, kWriteFinalizing);
    EXPECT_EQ(events[i + 1].action, kWriteCompleted);
  }
}

// Cancelled at any event before the session is complete, the medium is what it was: the same
// bytes, the same report, the same drive letter.
TEST_F(WriteProgressTest, CancelledWriteLeavesTheMediumAsItWas) {
  // The counter lives inside the mutable lambda; with 3, the first two calls return true and the
  // third returns false, which cancels.
  const auto cancelAtEvent = [](int number) {
    return [number, seen = 0](const WriteProgress&) mutable { return ++seen != number; };
  };
  const auto cancelAtAction = [](int action) {
    return [action](const WriteProgress& progress) { return progress.action != action; };
  };
  const struct {
    const char* name;
    UINT type;
    bool withSession;
    bool asStream;
    WriteProgressHandler progress;
  } cases[] = {
      {"blank CD-R, third event", kMediaCdR, false, false, cancelAtEvent(3)},
      {"blank CD-R, writing", kMediaCdR, false, false, cancelAtAction(kWriteWriting)},
      {"blank DVD+RW, finalising", kMediaDvdPlusRw, false, false, cancelAtAction(kWriteFinalizing)},
      {"written DVD+RW, writing", kMediaDvdPlusRw, true, false, cancelAtAction(kWriteWriting)},
      {"written CD-RW, finalising", kMediaCdRw, true, false, cancelAtAction(kWriteFinalizing)},
      {"image stream over a written DVD+RW", kMediaDvdPlusRw, true, true, cancelAtAction(kWriteFinalizing)},
  };
  char letter = 'E';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(c.type, 0, letter);
    const std::string root = std::string(1, letter++) + ":\\";
    if (c.withSession) {
      ASSERT_EQ(WriteSession(*recorder, ImageOf("first session")), kDiscOk);
    }
    // Taken after any first session, so the comparison covers the written medium and not the blank
    // one.
    const std::string bytes = Sha256(mediaFile_);
    MediumInfo before;
    ASSERT_EQ(recorder->QueryMedium(&before), kDiscOk);

    DiscImage& image = ImageOf(std::string(3 << 20, 's'));
    DiscResult result;
    if (c.asStream) {
      const std::string imageFile = hgtest::MakeTempDir("image") + "/new.iso";
      ASSERT_EQ(image.WriteImageFile(imageFile), kDiscOk);
      std::unique_ptr<DiscStream> stream = OpenFileStream(imageFile);
      result = recorder->WriteStream(*stream, {}, c.progress);
    } else {
      result = WriteSession(*recorder, image, false, c.progress);
    }
    EXPECT_EQ(result, kDiscCancelled);
    EXPECT_EQ(Sha256(mediaFile_), bytes);
    MediumInfo after;
    ASSERT_EQ(recorder->QueryMedium(&after), kDiscOk);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.closedSessions, before.closedSessions);
    EXPECT_EQ(after.freeSectors, before.freeSectors);
    if (c.withSession) {
      EXPECT_EQ(hgtest::ReadFile(ToPosixPath(root + "data.bin")), "first session");
    } else {
      EXPECT_FALSE(GetVolumeInformation(root, nullptr));
      // Read directly after the failed call, before another call can replace the thread's last
      // error.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    }
  }
}

}  // namespace
}  // namespace platform
