#include "platform/cab/mspack_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct IoFile {
  std::FILE* file = nullptr;
  MspackIo* sinkOwner = nullptr;  // set for the sink output
};

MspackIo* Owner(mspack_system* self) { return reinterpret_cast<MspackIo*>(self); }

mspack_file* Open(mspack_system* self, const char* filename, int mode) {
  auto* io = new IoFile;
  if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kSinkOutputName) == 0) {
    io->sinkOwner = Owner(self);
    return reinterpret_cast<mspack_file*>(io);
  }
  const char* fopenMode = mode == MSPACK_SYS_OPEN_READ     ? "rb"
                          : mode == MSPACK_SYS_OPEN_WRITE  ? "wb"
                          : mode == MSPACK_SYS_OPEN_UPDATE ? "r+b"
                                                           : "ab";
  io->file = std::fopen(filename, fopenMode);
  if (io->file == nullptr) {
    delete io;
    return nullptr;
  }
  return reinterpret_cast<mspack_file*>(io);
}

void Close(mspack_file* file) {
  auto* io = reinterpret_cast<IoFile*>(file);
  if (io->file != nullptr) std::fclose(io->file);
  delete io;
}

int Read(mspack_file* file, void* buffer, int bytes) {
  auto* io = reinterpret_cast<IoFile*>(file);
  if (io->file == nullptr || bytes < 0) return -1;
  const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(bytes), io->file);
  return got == 0 && std::ferror(io->file) ? -1 : static_cast<int>(got);
}

int Write(mspack_file* file, void* buffer, int bytes) {
  auto* io = reinterpret_cast<IoFile*>(file);
  if (bytes < 0) return -1;
  if (io->sinkOwner != nullptr) {
    MspackIo& owner = *io->sinkOwner;
    if (owner.sink_ == nullptr || !owner.sink_->Write(buffer, static_cast<std::size_t>(bytes))) {
      owner.sinkFailed_ = true;
      return -1;
    }
    return bytes;
  }
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(bytes), io->file));
}

int Seek(mspack_file* file, off_t offset, int mode) {
  auto* io = reinterpret_cast<IoFile*>(file);
  if (io->file == nullptr) return -1;
  const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  return fseeko(io->file, offset, whence) == 0 ? 0 : -1;
}

off_t Tell(mspack_file* file) {
  auto* io = reinterpret_cast<IoFile*>(file);
  return io->file == nullptr ? 0 : ftello(io->file);
}

void Message(mspack_file*, const char*, ...) {}
void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void Free(void* pointer) { std::free(pointer); }
void Copy(void* from, void* to, size_t bytes) { std::memmove(to, from, bytes); }

}  // namespace

MspackIo::MspackIo() {
  system_ = mspack_system{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr};
}

}  // namespace platform
