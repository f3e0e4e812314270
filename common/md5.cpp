#include "common/md5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/read_ahead_file.h"
#include "platform/base/files.h"
#include "platform/process/crypto_library.h"

// The digest's functions, loaded with libcrypto when the first digest is made.
namespace md5_library {

HG_CRYPTO_LIBRARY_FUNCTION(EVP_DigestFinal_ex)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_DigestInit_ex)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_DigestUpdate)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MD_CTX_free)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MD_CTX_new)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_md5)

}  // namespace md5_library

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

void cMD5::ContextFree::operator()(evp_md_ctx_st* context) const { md5_library::EVP_MD_CTX_free(context); }

cMD5::cMD5() {
  if (platform::CryptoLibraryLoaded()) context_.reset(md5_library::EVP_MD_CTX_new());
  Init();
}

cMD5::~cMD5() = default;

void cMD5::Init() {
  if (context_) md5_library::EVP_DigestInit_ex(context_.get(), md5_library::EVP_md5(), nullptr);
}

void cMD5::Update(const void* bytes, std::size_t count) {
  if (context_) md5_library::EVP_DigestUpdate(context_.get(), bytes, count);
}

bool cMD5::Final(std::uint8_t digest[16]) {
  if (!context_) return false;
  unsigned int length = 0;
  const bool made = md5_library::EVP_DigestFinal_ex(context_.get(), digest, &length) == 1;
  Init();
  return made;
}

const std::string& cMD5::DigestText() {
  std::uint8_t digest[16];
  if (!Final(digest)) {
    digestText_.clear();
    return digestText_;
  }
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
