#pragma once
// The folder of the file a packing thread opened last, kept open: a backup's files come folder
// by folder, and each is opened from its folder instead of being looked up from the root again.
#include <memory>
#include <string>

#include "zipengine/byte_source.h"

namespace zipengine {

class SourceFolder {
 public:
  SourceFolder() = default;
  ~SourceFolder();
  SourceFolder(const SourceFolder&) = delete;
  SourceFolder& operator=(const SourceFolder&) = delete;

  // Opens `posixPath` as FileSource::Open does (the same checks and errors), from the kept
  // folder when the file lies in it; a file of another folder keeps that one instead. A link in
  // the file's place is not followed (ELOOP): a backup stores a link as itself, never what it
  // points to. With `listed`, the file is opened as FileSource::OpenListedAt opens it.
  std::unique_ptr<FileSource> Open(const std::string& posixPath, int& error, const ListedFile* listed = nullptr);

 private:
  std::string path_;  // the kept folder, with its closing '/'
  int fd_ = -1;
};

}  // namespace zipengine
