#pragma once
// What a DiscImage holds, shared with the results made from it and the writer: the libisofs
// tree, the options it is written with, and the medium it was read from.
#include "platform/disc/burn_libraries.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/grabbed_drive.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform::disc_detail {

// The first failure of a file's content while the image was read out (Windows error number).
struct SourceFailure {
  std::atomic<DWORD> error{0};
};

// The medium an imported image belongs to: its grab holds the loaded tree, and the session it
// adds must go to that medium as it was when read. Once written, the grab is let go and the
// image can go nowhere.
struct ImageBinding {
  std::shared_ptr<GrabbedDrive> grab{};
  std::string recorderId{};
  std::string mediumIdentity{};
  DWORD nextWritableAddress = 0;
};

struct ImageState {
  ImageState();
  ~ImageState();
  ImageState(const ImageState&) = delete;
  ImageState& operator=(const ImageState&) = delete;

  IsoImage* image = nullptr;
  std::string label{};
  DWORD fileSystems = 0;
  DWORD freeBlockLimit = 0;
  std::optional<ImageBinding> binding{};
  unsigned revision = 0;  // changes with every change of the tree or the options
  std::shared_ptr<SourceFailure> failure = std::make_shared<SourceFailure>();
};

// Options of libisofs for writing the image, used both for image files and results read out
// (libisofs) and for sessions written to media (libisoburn).
void ApplyWriteOptions(const ImageState& state, IsoWriteOpts* options);
void ApplyWriteOptions(const ImageState& state, isoburn_imgen_opts* options);

// The size in 2048-byte sectors of the image as a session starting at `startLba`; 0 when
// libisofs cannot lay it out.
DWORD ImageSectors(const ImageState& state, DWORD startLba);

// Reads an image out through libisofs, from its first byte.
class ImageReader {
 public:
  ImageReader(const ImageState& state, DWORD startLba, DiscResult* result);
  ~ImageReader();
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;
  // Bytes read, 0 at the end, -1 on failure.
  int Read(unsigned char* buffer, int size);

 private:
  // libisofs gives whole sectors: a read of more than what is left ends the image early.
  int ReadSector(unsigned char* sector);

  IsoWriteOpts* options_ = nullptr;
  burn_source* source_ = nullptr;
  unsigned char pending_[2048] = {};
  int pendingStart_ = 0;
  int pendingEnd_ = 0;
};

}  // namespace platform::disc_detail
