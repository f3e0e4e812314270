#include "common/md5.h"

#include "platform/base/files.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline std::uint32_t Rotate(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t LoadLittle(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

}  // namespace

TZ_MD5 MakeStoredDigest(const std::string& digestText) {
  TZ_MD5 record{};
  std::memcpy(record.text, digestText.data(), std::min<std::size_t>(digestText.size(), 32));
  return record;
}

void cMD5::Init() {
  state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  bitCount_ = 0;
}

void cMD5::Compress(const std::uint8_t block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittle(block + 4 * i);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  // The 64 steps unrolled: the compiler keeps the four words in registers, which is where the
  // throughput of large-file digests comes from.
  auto step = [&](auto mix, std::uint32_t& w, std::uint32_t p, std::uint32_t q, std::uint32_t r,
                  int i, int g) {
    w = p + Rotate(w + mix(p, q, r) + kSine[i] + x[g], kShift[i >> 4][i & 3]);
  };
  const auto f = [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return r ^ (p & (q ^ r)); };
  const auto g = [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return q ^ (r & (p ^ q)); };
  const auto h = [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return p ^ q ^ r; };
  const auto k = [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return q ^ (p | ~r); };
#pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) {
    step(f, a, b, c, d, i, i);
    step(f, d, a, b, c, i + 1, i + 1);
    step(f, c, d, a, b, i + 2, i + 2);
    step(f, b, c, d, a, i + 3, i + 3);
  }
#pragma GCC unroll 4
  for (int i = 16; i < 32; i += 4) {
    step(g, a, b, c, d, i, (5 * i + 1) & 15);
    step(g, d, a, b, c, i + 1, (5 * (i + 1) + 1) & 15);
    step(g, c, d, a, b, i + 2, (5 * (i + 2) + 1) & 15);
    step(g, b, c, d, a, i + 3, (5 * (i + 3) + 1) & 15);
  }
#pragma GCC unroll 4
  for (int i = 32; i < 48; i += 4) {
    step(h, a, b, c, d, i, (3 * i + 5) & 15);
    step(h, d, a, b, c, i + 1, (3 * (i + 1) + 5) & 15);
    step(h, c, d, a, b, i + 2, (3 * (i + 2) + 5) & 15);
    step(h, b, c, d, a, i + 3, (3 * (i + 3) + 5) & 15);
  }
#pragma GCC unroll 4
  for (int i = 48; i < 64; i += 4) {
    step(k, a, b, c, d, i, (7 * i) & 15);
    step(k, d, a, b, c, i + 1, (7 * (i + 1)) & 15);
    step(k, c, d, a, b, i + 2, (7 * (i + 2)) & 15);
    step(k, b, c, d, a, i + 3, (7 * (i + 3)) & 15);
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void cMD5::Update(const void* bytes, std::size_t count) {
  const auto* input = static_cast<const std::uint8_t*>(bytes);
  std::size_t pending = static_cast<std::size_t>((bitCount_ >> 3) & 63);
  bitCount_ += static_cast<std::uint64_t>(count) << 3;
  if (pending) {
    const std::size_t take = std::min(count, 64 - pending);
    std::memcpy(block_.data() + pending, input, take);
    input += take;
    count -= take;
    if (pending + take < 64) return;
    Compress(block_.data());
  }
  for (; count >= 64; input += 64, count -= 64) Compress(input);
  std::memcpy(block_.data(), input, count);
}

void cMD5::Final(std::uint8_t digest[16]) {
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bitCount_ >> (8 * i));
  static const std::uint8_t kPadding[64] = {0x80};
  const std::size_t pending = static_cast<std::size_t>((bitCount_ >> 3) & 63);
  Update(kPadding, pending < 56 ? 56 - pending : 120 - pending);
  Update(length, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
  state_ = {};
  bitCount_ = 0;
  block_ = {};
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
  for (;;) {
    platform::DWORD got = 0;
    if (!platform::ReadFile(file, readBuffer_.get(), kReadPiece, &got)) {
      platform::CloseHandle(file);
      return {};
    }
    if (got == 0) break;
    Update(readBuffer_.get(), got);
  }
  platform::CloseHandle(file);
  return DigestText();
}
