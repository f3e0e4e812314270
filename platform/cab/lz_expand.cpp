#include "platform/cab/lz_expand.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"
#include "platform/cab/mspack_io.h"

namespace platform {
namespace {

constexpr std::size_t kCopyPieceSize = 65536;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Passes on at most the stated number of bytes.
class LengthCheckedSink : public MemberSink {
 public:
  LengthCheckedSink(MemberSink& sink, std::uint64_t length) : sink_(sink), left_(length) {}
  bool Write(const void* data, std::size_t size) override {
    const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
    left_ -= passed;
    overrun_ = overrun_ || passed < size;
    return sink_.Write(data, passed);
  }
  bool complete() const { return left_ == 0; }
  bool overrun() const { return overrun_; }

 private:
  MemberSink& sink_;
  std::uint64_t left_;
  bool overrun_ = false;
};

// A packed file opened through libmspack; not packed when header() is null.
class PackedFile {
 public:
  explicit PackedFile(const std::string& posixPath)
      : decompressor_(mspack_create_szdd_decompressor(io_.system())), path_(posixPath) {
    if (decompressor_ != nullptr) header_ = decompressor_->open(decompressor_, path_.c_str());
  }
  ~PackedFile() {
    if (header_ != nullptr) decompressor_->close(decompressor_, header_);
    if (decompressor_ != nullptr) mspack_destroy_szdd_decompressor(decompressor_);
  }
  PackedFile(const PackedFile&) = delete;
  PackedFile& operator=(const PackedFile&) = delete;

  msszddd_header* header() const { return header_; }

  // The header states the expanded length: the data give exactly that many bytes, or the
  // file is damaged (the library pads data that end early).
  bool ExtractTo(MemberSink& sink) {
    LengthCheckedSink checked(sink, static_cast<std::uint64_t>(header_->length));
    io_.SetSink(&checked);
    const int result = decompressor_->extract(decompressor_, header_, kSinkOutputName);
    // Read before SetSink clears it: a full disk is the sink's failure, not damaged data.
    const bool sinkFailed = io_.sinkFailed();
    io_.SetSink(nullptr);
    if (result == MSPACK_ERR_OK && checked.complete()) return true;
    if (!sinkFailed || checked.overrun()) SetLastError(ERROR_INVALID_DATA);
    return false;
  }

 private:
  MspackIo io_;
  msszdd_decompressor* decompressor_;
  std::string path_;
  msszddd_header* header_ = nullptr;
};

bool CopyUnchanged(const std::string& posixPath, MemberSink& sink) {
  std::ifstream in = OpenRegularFileStream(posixPath);
  if (!in.is_open()) return Fail(GetLastError());
  std::vector<char> piece(kCopyPieceSize);
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got > 0 && !sink.Write(piece.data(), got)) return false;
  }
  return in.eof() || Fail(ERROR_READ_FAULT);
}

std::string NamePart(const std::string& path) {
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string::npos ? path : path.substr(last + 1);
}

}  // namespace

BOOL GetExpandedName(const std::string& path, std::string& expandedName) {
  const std::string posixPath = ToPosixPath(path);
  if (posixPath.empty()) return FALSE;
  if (!OpenRegularFileStream(posixPath).is_open()) return Fail(GetLastError());
  expandedName = NamePart(path);
  PackedFile packed(posixPath);
  if (packed.header() != nullptr && expandedName.size() > 1 && expandedName.back() == '_') {
    // "SETUP.EX_" stores the 'E' it replaced; a name that only had '_' added stores none.
    if (packed.header()->missing_char != 0)
      expandedName.back() = packed.header()->missing_char;
    else
      expandedName.pop_back();
  }
  return TRUE;
}

BOOL LzExpand(const std::string& path, MemberSink& sink) {
  const std::string posixPath = ToPosixPath(path);
  if (posixPath.empty()) return FALSE;
  PackedFile packed(posixPath);
  if (packed.header() == nullptr) return CopyUnchanged(posixPath, sink) ? TRUE : FALSE;
  return packed.ExtractTo(sink) ? TRUE : FALSE;
}

}  // namespace platform
