#pragma once
// The folder of the file a packing thread opened last, kept open: a backup's files come folder
// by folder, and each is opened from its folder instead of being looked up from the root again.
#include <cstdint>
#include <memory>
#include <string>

#include "zipengine/byte_source.h"

namespace zipengine {

// The folder a walk listed a file in (inode 0: not known).
struct ListedFolder {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

class SourceFolder {
 public:
  SourceFolder() = default;
  ~SourceFolder();
  SourceFolder(const SourceFolder&) = delete;
  SourceFolder& operator=(const SourceFolder&) = delete;

  // Opens `posixPath` as FileSource::Open does (the same checks and errors), from the kept
  // folder when the file lies in it; a file of another folder keeps that one instead. A link in
  // the file's place is not followed (ELOOP): a backup stores a link as itself, never what it
  // points to. With `listed`, the file is opened as FileSource::OpenListedAt opens it. With
  // `folder` known, the file is opened only from that very folder: when its path leads elsewhere
  // now (a link or another folder put on the way), nothing is opened and the error is ESTALE.
  std::unique_ptr<FileSource> Open(const std::string& posixPath, int& error, const ListedFile* listed = nullptr,
                                   const ListedFolder& folder = {});

 private:
  std::string path_;  // the kept folder, with its closing '/'
  int fd_ = -1;
  ListedFolder kept_;  // what the kept folder is
};

}  // namespace zipengine
