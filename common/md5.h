#pragma once
// MD5 digests (RFC 1321) of buffers and whole files, rendered as upper-case hex text, and the
// fixed record a digest text is kept in by job MD5 lists and catalogs. The digest itself is
// libcrypto's, whose tuned transform is faster than any of our own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct TZ_MD5 {
  char text[33];  // 32 upper-case hex digits and a NUL
  char padding[7];
};
static_assert(sizeof(TZ_MD5) == 40, "TZ_MD5 is stored in catalogs: 40 bytes");

// Fills a record from a digest text; the padding is written as zero.
TZ_MD5 MakeStoredDigest(const std::string& digestText);

struct evp_md_ctx_st;

class cMD5 {
 public:
  static constexpr std::size_t kReadPiece = std::size_t{1} << 20;

  // Ready for Update, as after Init.
  cMD5();
  virtual ~cMD5();
  cMD5(const cMD5&) = delete;
  cMD5& operator=(const cMD5&) = delete;

  void Init();
  void Update(const void* bytes, std::size_t count);
  // The digest of everything since Init; the object then starts afresh. False when no digest
  // can be made: libcrypto cannot be loaded, or memory ran out.
  bool Final(std::uint8_t digest[16]);

  // Final, then the digest as 32 upper-case hex digits; "" when no digest can be made.
  const std::string& DigestText();

  // The digest text of a whole file (Windows-form or POSIX path); "" when the file cannot be
  // opened, a read fails or no digest can be made. One read buffer per object is kept between calls; past its first
  // piece a file is read ahead on a helper thread while this one digests.
  std::string FileDigestText(const std::string& path);

 private:
  struct ContextFree {
    void operator()(evp_md_ctx_st* context) const;
  };

  std::unique_ptr<std::uint8_t[]> readBuffer_;
  std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
  std::string digestText_;
};
