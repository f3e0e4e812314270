#include "common/md5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/read_ahead_file.h"
#include "platform/base/files.h"

namespace {

// Pieces waiting read beside the one being digested.
constexpr std::size_t kPiecesAhead = 2;

// Digests the file's bytes from its current position to its end; false when a read fails.
bool DigestOpenFile(cMD5& md5, platform::FileHandle file, std::uint8_t* buffer) {
  // Small files are read here. Past the first full piece a helper reads the next pieces while
  // this thread digests, so the copy out of the page cache adds no time to the digest.
  for (;;) {
    platform::DWORD got = 0;
    if (!platform::ReadFile(file, buffer, cMD5::kReadPiece, &got)) return false;
    if (got == 0) return true;
    md5.Update(buffer, got);
    if (got == cMD5::kReadPiece) break;
  }
  ReadAheadFile rest(file, cMD5::kReadPiece, kPiecesAhead);
  std::span<const std::uint8_t> piece;
  while (rest.Next(piece)) {
    if (piece.empty()) return true;
    md5.Update(piece.data(), piece.size());
  }
  return false;
}

}  // namespace

TZ_MD5 MakeStoredDigest(const std::string& digestText) {
  TZ_MD5 record{};
  std::memcpy(record.text, digestText.data(), std::min<std::size_t>(digestText.size(), 32));
  return record;
}

void cMD5::ContextFree::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

cMD5::cMD5() : context_(EVP_MD_CTX_new()) {
  // Without a context no digest can be made at all: out of memory at start-up.
  if (!context_) std::abort();
  Init();
}

cMD5::~cMD5() = default;

void cMD5::Init() { EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr); }

void cMD5::Update(const void* bytes, std::size_t count) { EVP_DigestUpdate(context_.get(), bytes, count); }

void cMD5::Final(std::uint8_t digest[16]) {
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_.get(), digest, &length);
  Init();
}

const std::string& cMD5::DigestText() {
  std::uint8_t digest[16];
  Final(digest);
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02X", digest[i]);
  digestText_.assign(text, 32);
  return digestText_;
}

std::string cMD5::FileDigestText(const std::string& path) {
  if (!readBuffer_) readBuffer_ = std::make_unique<std::uint8_t[]>(kReadPiece);
  Init();
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
                           platform::OPEN_EXISTING, platform::FILE_FLAG_SEQUENTIAL_SCAN);
  if (file == platform::INVALID_FILE_HANDLE) return {};
  const bool complete = DigestOpenFile(*this, file, readBuffer_.get());
  platform::CloseHandle(file);
  return complete ? DigestText() : std::string();
}
