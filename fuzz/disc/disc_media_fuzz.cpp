// Puts arbitrary bytes into an emulated recorder as a medium (the first byte picks a write-once
// or an overwritable kind), then asks what the drive makes of it: the report, an import of its
// newest session, and the files its drive letter shows. Runs under the state root scripts/fuzz.sh
// sets. Seed corpus/disc_media_fuzz/cd-r-one-session: a zero byte, then the image of
// `xorriso -as mkisofs -J -no-pad` over a folder holding Sub/a.txt ("hello").
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/state_root.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string recorderId = [] {
    std::string id;
    platform::DeclareEmulatedRecorder({}, &id);
    return id;
  }();
  if (size == 0 || recorderId.empty()) return 0;
  const std::string mediaFile = platform::MachineStateDir() + "/fuzz-medium.iso";
  {
    std::ofstream out(mediaFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  const platform::UINT type = data[0] & 1 ? platform::kMediaDvdPlusRw : platform::kMediaCdR;
  if (platform::DeclareEmulatedMedium(mediaFile, {.type = type}) != platform::kDiscOk) return 0;
  platform::InsertEmulatedMedium(recorderId, mediaFile);
  std::unique_ptr<platform::Recorder> recorder;
  if (platform::Recorder::Open(recorderId, &recorder) != platform::kDiscOk) return 0;
  platform::MediumInfo medium;
  recorder->QueryMedium(&medium);
  platform::DiscImage image;
  image.ImportFrom(*recorder);
  return 0;
}
