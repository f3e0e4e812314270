#include "zipengine/member_packer.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "platform/base/large_pages.h"
#include "zipengine/incompressible_data.h"
#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;
constexpr int kLevels = 13;

// Buffers up to this size stay with their thread.
constexpr std::size_t kKeptBuffer = 8 << 20;
constexpr std::size_t kKeptSmallBuffer = 256 << 10;
// Where an output begins after the input in the large buffer.
constexpr std::size_t kScratchAlignment = 64;

// A compressor taken from those given back, or made; given back when the lease ends.
class CompressorLease {
 public:
  explicit CompressorLease(int libdeflateLevel);
  ~CompressorLease();
  CompressorLease(const CompressorLease&) = delete;
  CompressorLease& operator=(const CompressorLease&) = delete;
  libdeflate_compressor* get() const { return compressor_; }

 private:
  int level_;
  libdeflate_compressor* compressor_;
};

// The compressors leases gave back, by level.
struct LeasedCompressors {
  std::mutex mutex;
  std::vector<Compressor> idle[kLevels];
};

LeasedCompressors& Leased() {
  static LeasedCompressors leased;
  return leased;
}

CompressorLease::CompressorLease(int libdeflateLevel)
    : level_(std::clamp(libdeflateLevel, 0, kLevels - 1)), compressor_(nullptr) {
  LeasedCompressors& leased = Leased();
  {
    const std::lock_guard<std::mutex> lock(leased.mutex);
    std::vector<Compressor>& idle = leased.idle[level_];
    if (!idle.empty()) {
      compressor_ = idle.back().release();
      idle.pop_back();
      return;
    }
  }
  compressor_ = libdeflate_alloc_compressor(level_);
}

CompressorLease::~CompressorLease() {
  if (compressor_ == nullptr) return;
  Compressor given(compressor_);
  LeasedCompressors& leased = Leased();
  const std::lock_guard<std::mutex> lock(leased.mutex);
  try {
    leased.idle[level_].push_back(std::move(given));
  } catch (const std::bad_alloc&) {
    // Not kept: freed here.
  }
}

}  // namespace

int LibdeflateLevel(int level) { return level > 9 ? 12 : std::clamp(level, 1, 9); }

libdeflate_compressor* ThreadCompressor(int libdeflateLevel) {
  thread_local std::optional<CompressorLease> held[kLevels];
  std::optional<CompressorLease>& lease = held[std::clamp(libdeflateLevel, 0, kLevels - 1)];
  if (!lease || lease->get() == nullptr) lease.emplace(libdeflateLevel);
  return lease->get();
}

namespace {

// A thread's kept scratch memory. Small files use buffers apart, so that the large one's pages
// are not faulted in for a few small files. The large one lies on huge pages (a chunk read into
// it faults in one page, not hundreds) and is shared by both uses: the packed bytes go right
// after the data they are packed from, so a chunk and its packed bytes mostly fit in one huge
// page, where a buffer for each use faulted in two.
struct KeptScratch {
  std::unique_ptr<std::uint8_t[]> small[2];
  platform::LargePageBuffer large;
  std::size_t inputEnd = 0;  // of the input the large buffer holds now, 0 when none
  bool outputHeld = false;
};

KeptScratch& ThreadScratch() {
  thread_local KeptScratch kept;
  return kept;
}

}  // namespace

ScratchBuffer::ScratchBuffer(Use use, std::size_t size) : use_(use) {
  // Never zero-filled: every byte is written before it is read. A thread's first buffer is
  // fresh memory, and filling it with zeros cost a fifth of a small-file run's CPU time.
  // Each kept buffer is made at its largest at once, as its pages are faulted in only when first
  // written (one grown step by step faulted its bytes in again at every step).
  KeptScratch& kept = ThreadScratch();
  if (size > kKeptBuffer || (use == kInput && size > kKeptSmallBuffer && kept.outputHeld)) {
    own_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    data_ = own_.get();
    return;
  }
  if (size <= kKeptSmallBuffer) {
    std::unique_ptr<std::uint8_t[]>& small = kept.small[use];
    if (!small) small = std::make_unique_for_overwrite<std::uint8_t[]>(kKeptSmallBuffer);
    data_ = small.get();
    return;
  }
  if (!kept.large) kept.large = platform::AllocateLargePageBuffer(2 * kKeptBuffer + kScratchAlignment);
  inLargeBuffer_ = true;
  if (use == kInput) {
    data_ = kept.large.get();
    kept.inputEnd = size;
    return;
  }
  data_ = kept.large.get() + ((kept.inputEnd + kScratchAlignment - 1) & ~(kScratchAlignment - 1));
  kept.outputHeld = true;
}

ScratchBuffer::~ScratchBuffer() {
  if (!inLargeBuffer_) return;
  KeptScratch& kept = ThreadScratch();
  if (use_ == kInput) {
    kept.inputEnd = 0;
  } else {
    kept.outputHeld = false;
  }
}

bool PackMember(int level, const std::uint8_t* data, std::size_t size, PackedMember& packed) {
  packed.uncompressedSize = size;
  packed.crc = libdeflate_crc32(0, data, size);
  packed.method = format::kMethodStored;
  if (level > 0 && size > 0 && !LooksIncompressible(data, size)) {
    libdeflate_compressor* c = ThreadCompressor(LibdeflateLevel(level));
    if (c == nullptr) return false;
    // Output that would not be smaller is of no use: the bound is the input size.
    const ScratchBuffer out(ScratchBuffer::kOutput, size - 1);
    const std::size_t n = libdeflate_deflate_compress(c, data, size, out.data(), size - 1);
    if (n > 0) {
      packed.bytes.assign(out.data(), out.data() + n);
      packed.method = format::kMethodDeflated;
      return true;
    }
  }
  packed.bytes.assign(data, data + size);
  return true;
}

}  // namespace zipengine
