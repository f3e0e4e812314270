#pragma once
// Shared by the disc layer's tests: a fresh drive table and recorder store per test, a fixture
// tree of awkward names, and the peer tools (xorriso, isoinfo) that read what we wrote.
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace platform {

class EmulatedDiscTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Declares a recorder at `letter` holding a new blank medium of that type; the medium's file
  // lands in mediaFile_.
  std::unique_ptr<Recorder> RecorderWithBlankMedium(UINT type, DWORD capacitySectors = 0, char letter = 'E');
  // A new blank medium file of that type (not inserted anywhere).
  std::string NewMedium(UINT type, DWORD capacitySectors = 0);

  std::string recorderId_;
  std::string mediaFile_;
};

// A stream held in memory, as a caller's own stream would be.
class TextStream final : public DiscStream {
 public:
  explicit TextStream(std::string text) : text_(std::move(text)) {}
  ULONGLONG Size() const override { return text_.size(); }
  LONGLONG Read(void* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size() - position_);
    std::copy_n(text_.data() + position_, count, static_cast<char*>(buffer));
    position_ += count;
    return static_cast<LONGLONG>(count);
  }
  bool Rewind() override {
    position_ = 0;
    return true;
  }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

// A tree of files under `root`: nested folders, an empty folder and an empty file, and long,
// blank-holding and non-ASCII names.
void MakeFixtureTree(const std::string& root);
// Adds every folder and file below a POSIX folder to the image under `discFolder`.
void AddTreeToImage(DiscImage& image, const std::string& root, const std::string& discFolder);
// Size and hash of some bytes, short enough for a failure message.
std::string Fingerprint(const std::string& bytes);
// Relative path -> Fingerprint of the content ("<dir>" for folders) of everything below a folder.
std::map<std::string, std::string> ReadTree(const std::string& root);

// One session with the whole image, checked for success.
DiscResult WriteSession(Recorder& recorder, DiscImage& image, bool finalize = false,
                        const WriteProgressHandler& progress = {});

std::string Sha256(const std::string& path);
// What xorriso extracts from a media file, in a new folder.
std::string XorrisoExtract(const std::string& mediaFile);

}  // namespace platform
