#pragma once
// The system's file class: its name accessors answer from the path it was opened with, never
// from the file system, so a file renamed on disk meanwhile still reports the name it was
// opened under. A file built on a handle someone else opened stays open after the object.
#include "platform/base/cfile.h"
#include "platform/base/files.h"

class CFileEx : public platform::CFile {
 public:
  CFileEx() = default;
  explicit CFileEx(platform::FileHandle file) : CFile(file) {}
};
