/*
 * Supplies libmspack with its file callbacks: C streams for real files, and the owning MspackIo's
 * current sink for the one sink output name. Open makes an MspackIoFile that the library carries
 * as an opaque mspack_file pointer until Close deletes it. Files opened for reading are also
 * listed in the owner's readers_, so CloseFiles can give up their streams midway; the next Read,
 * Seek or Tell goes through Stream, which opens the file again by path and restores its position.
 */
#include "platform/cab/mspack_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/regular_file_open.h"

namespace platform {

struct MspackIoFile {
  std::FILE* file = nullptr;
  MspackIo* owner = nullptr;
  bool isSink = false;
  // An archive closed by CloseFiles: where it opens again.
  std::string path;
  // Offset saved by CloseFiles; Stream uses it only while file is null.
  off_t position = 0;
};

namespace {

MspackIo* Owner(mspack_system* self) { return reinterpret_cast<MspackIo*>(self); }

// Archives are read through the regular-file open, so a pipe in an archive's place is refused.
std::FILE* OpenForReading(const char* path) {
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  // fdopen takes over the descriptor only when it succeeds, so a failure leaves it to be closed
  // here.
  if (file == nullptr) close(fd);
  return file;
}

// The archive's stream, opened again when CloseFiles closed it.
std::FILE* Stream(MspackIoFile& io) {
  // A sink has no path and stays without a stream, so Read and Seek on it give -1 and Tell gives
  // 0.
  if (io.file == nullptr && !io.path.empty()) {
    io.file = OpenForReading(io.path.c_str());
    // A stream at the wrong offset would feed the library wrong bytes, so a failed seek counts as
    // a failed open. The path stays set, and the next call tries again.
    if (io.file != nullptr && fseeko(io.file, io.position, SEEK_SET) != 0) {
      std::fclose(io.file);
      io.file = nullptr;
    }
  }
  return io.file;
}

mspack_file* Open(mspack_system* self, const char* filename, int mode) {
  auto* io = new MspackIoFile;
  io->owner = Owner(self);
  if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kSinkOutputName) == 0) {
    io->isSink = true;
    return reinterpret_cast<mspack_file*>(io);
  }
  const char* fopenMode = mode == MSPACK_SYS_OPEN_READ     ? "rb"
                          : mode == MSPACK_SYS_OPEN_WRITE  ? "wb"
                          : mode == MSPACK_SYS_OPEN_UPDATE ? "r+b"
                                                           : "ab";
  io->file = mode == MSPACK_SYS_OPEN_READ ? OpenForReading(filename) : std::fopen(filename, fopenMode);
  if (io->file == nullptr) {
    delete io;
    return nullptr;
  }
  // Only files opened for reading are listed: Write uses io->file directly and never reopens it,
  // so CloseFiles must not close an output.
  if (mode == MSPACK_SYS_OPEN_READ) {
    io->path = filename;
    io->owner->readers_.insert(io);
  }
  return reinterpret_cast<mspack_file*>(io);
}

void Close(mspack_file* file) {
  auto* io = reinterpret_cast<MspackIoFile*>(file);
  if (io->file != nullptr) std::fclose(io->file);
  // Must come before the delete, or CloseFiles would later follow a dangling pointer. For sinks
  // and outputs, which are not listed, it does nothing.
  io->owner->readers_.erase(io);
  delete io;
}

int Read(mspack_file* file, void* buffer, int bytes) {
  auto* io = reinterpret_cast<MspackIoFile*>(file);
  std::FILE* stream = Stream(*io);
  if (stream == nullptr || bytes < 0) return -1;
  const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(bytes), stream);
  // With 40 bytes left, a request for 100 gives 40 and the next gives 0; ferror tells that end of
  // file from a failure, which gives -1.
  return got == 0 && std::ferror(stream) ? -1 : static_cast<int>(got);
}

int Write(mspack_file* file, void* buffer, int bytes) {
  auto* io = reinterpret_cast<MspackIoFile*>(file);
  if (bytes < 0) return -1;
  if (io->isSink) {
    MspackIo& owner = *io->owner;
    if (owner.sink_ == nullptr || !owner.sink_->Write(buffer, static_cast<std::size_t>(bytes))) {
      // The library sees only -1, so this flag is how the caller tells a sink failure from damaged
      // data. It stays set until the next SetSink.
      owner.sinkFailed_ = true;
      return -1;
    }
    return bytes;
  }
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(bytes), io->file));
}

int Seek(mspack_file* file, off_t offset, int mode) {
  std::FILE* stream = Stream(*reinterpret_cast<MspackIoFile*>(file));
  if (stream == nullptr) return -1;
  const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  return fseeko(stream, offset, whence) == 0 ? 0 : -1;
}

off_t Tell(mspack_file* file) {
  std::FILE* stream = Stream(*reinterpret_cast<MspackIoFile*>(file));
  return stream == nullptr ? 0 : ftello(stream);
}

void Message(mspack_file*, const char*, ...) {}
void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void Free(void* pointer) { std::free(pointer); }
// The library passes the source first, memmove takes the destination first.
void Copy(void* from, void* to, size_t bytes) { std::memmove(to, from, bytes); }

}  // namespace

MspackIo::MspackIo() {
  // Filled by position, so the order must match the fields of mspack_system.
  system_ = mspack_system{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr};
}

void MspackIo::CloseFiles() {
  for (MspackIoFile* io : readers_) {
    // Already closed: its saved position must be kept. Entries stay listed after closing, so a
    // file that Stream reopens can be closed again.
    if (io->file == nullptr) continue;
    io->position = ftello(io->file);
    std::fclose(io->file);
    io->file = nullptr;
  }
}

}  // namespace platform
