/*
 * Decodes one raw deflate stream piece by piece, passing each piece to the caller's writer while
 * keeping a running CRC and length, then compares both with the trailer. The input is left just
 * behind the trailer, where a further member may begin. Data is written before it is verified, so
 * the caller must discard it on failure.
 */
#include "archivers/gzip/gz_inflate.h"

#include <zlib.h>

#include <vector>

#include "archivers/shared/little_endian.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kWindowSize = 32768;

class RawInflater {
 public:
  // Negative window bits select raw deflate: the gzip header was parsed elsewhere, and zlib must
  // not expect a wrapper or consume the trailer.
  RawInflater() { ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~RawInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  RawInflater(const RawInflater&) = delete;
  RawInflater& operator=(const RawInflater&) = delete;
  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  // Zeroed members make zlib use its default allocators.
  z_stream stream_{};
  bool ready_ = false;
};

bool Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

}  // namespace

bool InflateMember(GzInput& input, const LzWrite& write) {
  RawInflater inflater;
  if (!inflater.ready()) return Fail(platform::ERROR_NOT_ENOUGH_MEMORY);
  z_stream& stream = inflater.stream();
  std::vector<std::uint8_t> window(kWindowSize);
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  // Wraps modulo 2^32 as the trailer's length does: 5 GiB of data counts as 1 GiB in both.
  std::uint32_t length = 0;
  for (int result = Z_OK; result != Z_STREAM_END;) {
    const std::span<const std::uint8_t> available = input.Buffered();
    if (available.empty()) return Fail(platform::ERROR_HANDLE_EOF);
    stream.next_in = const_cast<Bytef*>(available.data());
    stream.avail_in = static_cast<uInt>(available.size());
    do {
      stream.next_out = window.data();
      stream.avail_out = static_cast<uInt>(window.size());
      result = inflate(&stream, Z_NO_FLUSH);
      // Z_BUF_ERROR only means no progress was possible, as when the last call exactly filled the
      // window and no input remains; the outer loop then fetches more.
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        return Fail(platform::ERROR_INVALID_DATA);
      const std::size_t produced = window.size() - stream.avail_out;
      crc = static_cast<std::uint32_t>(crc32(crc, window.data(), static_cast<uInt>(produced)));
      length += static_cast<std::uint32_t>(produced);
      // The last error is left as the writer set it.
      if (produced > 0 && !write(window.data(), produced)) return false;
    } while (result != Z_STREAM_END && stream.avail_out == 0);
    // What inflate left unread belongs to the trailer (or the next member).
    input.Consume(available.size() - stream.avail_in);
  }
  std::uint8_t trailer[8];
  if (!input.ReadExact(trailer, sizeof trailer)) return Fail(platform::ERROR_HANDLE_EOF);
  if (ReadLittleEndian(trailer, 4) != crc || ReadLittleEndian(trailer + 4, 4) != length) return Fail(platform::ERROR_INVALID_DATA);
  return true;
}

}  // namespace harrowg9
