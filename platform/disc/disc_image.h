#pragma once
// A disc image being put together: ISO 9660 (level 3) with Joliet names, a volume label, folders
// and files from paths or streams, optionally on top of the newest session of a medium. Paths on
// the disc are Windows-form ("\Backup\a.zip"; '/' also separates; "" and "\" are the root).
// Names are compared without regard to ASCII case, as Joliet readers do. Every source is opened
// when it is added, so a source that cannot be read is the caller's error there and then.
#include "platform/disc/disc_result.h"
#include "platform/disc/disc_stream.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace disc_detail {
struct ImageState;
class ImageReader;
}  // namespace disc_detail

class Recorder;

enum DiscFileSystems : DWORD {
  kDiscIso9660 = 1,
  kDiscJoliet = 2,
};

// What AddFile does with a name a file already has.
enum class IfFileExists { Report, Replace };

class ImageResult;

class DiscImage {
 public:
  DiscImage();
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  // At most 32 printable characters; "" leaves the image without a label.
  DiscResult SetVolumeLabel(std::string_view label);
  std::string VolumeLabel() const;
  // kDiscIso9660, optionally with kDiscJoliet (the default has both).
  DiscResult SetFileSystems(DWORD fileSystems);
  DWORD FileSystems() const;

  // Starts the image from the newest session of the recorder's medium, so a write adds a
  // session holding the old files and the new ones. Only before anything is added; the result
  // can then only be written to that medium, as it is now. kDiscNoSessionToImport for a blank
  // medium (the image stays empty and free to go anywhere).
  DiscResult ImportFrom(Recorder& recorder);

  // Adds a folder and any missing parents; kDiscFolderExists when it is there already, which
  // is no failure. kDiscFileExists when a file holds one of the names.
  DiscResult AddFolder(std::string_view discPath);
  // Adds a file (missing folders are made) whose content is a source file, opened now, or a
  // stream. A name taken by a folder is kDiscFileExists; a name taken by a file is that too,
  // or replaced with IfFileExists::Replace.
  DiscResult AddFile(std::string_view discPath, std::string_view sourcePath, IfFileExists ifExists);
  DiscResult AddFile(std::string_view discPath, std::unique_ptr<DiscStream> content, IfFileExists ifExists);
  bool HasFiles() const;

  // The most 2048-byte blocks the image may take; 0 for no limit.
  void SetFreeBlockLimit(DWORD blocks);
  DWORD FreeBlockLimit() const;

  // The image as it is now, as a stream with its size; kDiscMediumFull over the free-block
  // limit. Changing the image afterwards makes the result refuse to be read or written.
  DiscResult CreateResult(std::unique_ptr<ImageResult>* result);
  // The image as an image file (Windows-form or POSIX path), replaced whole or left as it was.
  DiscResult WriteImageFile(std::string_view path);

 private:
  std::shared_ptr<disc_detail::ImageState> state_;
};

// The bytes of an image, from the session's first sector, and what Recorder::WriteImage writes.
class ImageResult final : public DiscStream {
 public:
  ~ImageResult() override;
  ULONGLONG Size() const override;
  LONGLONG Read(void* buffer, std::size_t size) override;
  bool Rewind() override;
  DWORD SectorCount() const { return sectors_; }
  // Where the session begins: 0, or the next writable address of the medium it was read from.
  DWORD StartLba() const { return startLba_; }

 private:
  friend class DiscImage;
  friend class Recorder;
  ImageResult(std::shared_ptr<disc_detail::ImageState> state, unsigned revision, DWORD startLba, DWORD sectors);

  std::shared_ptr<disc_detail::ImageState> state_;
  unsigned revision_;
  DWORD startLba_;
  DWORD sectors_;
  std::unique_ptr<disc_detail::ImageReader> reader_;
};

}  // namespace platform
