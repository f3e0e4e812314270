// Archives the engine writes are read by the peers (unzip -t, 7z t, bsdtar -tf) and by the
// engine itself; memory packing goes through the callers' stream callbacks.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "records/archive_entry.h"
#include "zipengine/byte_source.h"
#include "zipengine/chunk_deflate.h"
#include "zipengine/incompressible_data.h"
#include "zipengine/member_packer.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_format.h"
#include "zipengine/stream_transfer.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

std::string SampleRecord() {
  std::string record = "AB61";
  for (int i = 0; i < 3000; ++i) record += static_cast<char>(i * 7);
  return record;
}

TEST(ZipWriter, TraditionalEncryptionPassesUnzipAnd7z) {
  const std::string root = hgtest::MakeTempDir("trad");
  const std::string archive = root + "/task.hgs";
  ASSERT_EQ(AddMember(archive, "myabs.tmp", SampleRecord(), "fixed", EncryptionMethod::kTraditional),
            kZipOk);
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -tqq -P fixed " + Quote(archive) + " >/dev/null"), 0);
  }
  if (hgtest::HaveProgram("7z")) {
    EXPECT_EQ(Shell("7z t -pfixed " + Quote(archive) + " >/dev/null"), 0);
  }
  const std::string out = root + "/out";
  ASSERT_EQ(ExtractAll(archive, out, "fixed"), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(out + "/myabs.tmp"), SampleRecord());
}

TEST(ZipWriter, AesEncryptionPasses7zAndReadsBack) {
  const std::string root = hgtest::MakeTempDir("aes");
  const std::string archive = root + "/task.hgs";
  ASSERT_EQ(AddMember(archive, "myabs.tmp", SampleRecord(), "fixed"), kZipOk);
  if (hgtest::HaveProgram("7z")) {
    EXPECT_EQ(Shell("7z t -pfixed " + Quote(archive) + " >/dev/null"), 0);
    EXPECT_NE(Shell("7z t -pwrong " + Quote(archive) + " >/dev/null 2>&1"), 0);
  }
  const std::string wrong = WrongCode(archive, "fixed", WrongCodeCheck::FailsEveryMember);
  ASSERT_FALSE(wrong.empty());
  EXPECT_EQ(ExtractAll(archive, root + "/bad", wrong.c_str()), kUnzipWrongCode);
  ASSERT_EQ(ExtractAll(archive, root + "/out", "fixed"), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/out/myabs.tmp"), SampleRecord());

  ArchiveEntry entry;
  const std::string a = Win(archive);
  UnzipCommand c;
  InitUnzipCommand(c);
  c.action = kUnzipEntryInfo;
  c.archivePath = a.c_str();
  c.entry = &entry;
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_NE(entry.attributes & kEntryEncrypted, 0u);
  EXPECT_EQ(entry.uncompressedSize, SampleRecord().size());

  // The probe (index -1) of an archive whose first member is a folder, which is never
  // encrypted, still tells that the archive is.
  const std::string withFolder = root + "/folder-first.zip";
  ASSERT_EQ(AddMember(withFolder, "docs/", "", "fixed"), kZipOk);
  ASSERT_EQ(AddMember(withFolder, "docs/a.txt", SampleRecord(), "fixed"), kZipOk);
  const std::string f = Win(withFolder);
  c.archivePath = f.c_str();
  ASSERT_EQ(dunzip(&c), kUnzipOk);
  EXPECT_STREQ(entry.name.data(), "docs\\a.txt");
  EXPECT_NE(entry.attributes & kEntryEncrypted, 0u);
}

TEST(ZipWriter, ReplacingAMemberKeepsTheOthersAndPassesBsdtar) {
  const std::string root = hgtest::MakeTempDir("replace");
  const std::string archive = root + "/set.zip";
  ASSERT_EQ(AddMember(archive, "keep.txt", "kept"), kZipOk);
  ASSERT_EQ(AddMember(archive, "myabs.tmp", "old"), kZipOk);
  hgtest::WriteFile(root + "/myabs.tmp", std::string(100000, 'n'));

  const std::string a = Win(archive);
  const std::string item = Win(root + "/myabs.tmp");
  for (int action : {kZipUpdate, kZipZipBack}) {
    ZipCommand c;
    InitZipCommand(c);
    c.action = action;
    c.noFolderNames = 1;
    c.archivePath = a.c_str();
    c.items = item.c_str();
    ASSERT_EQ(dzip(&c), kZipOk);
  }
  if (hgtest::HaveProgram("bsdtar")) {
    EXPECT_EQ(Shell("bsdtar -tf " + Quote(archive) + " >/dev/null"), 0);
  }
  if (hgtest::HaveProgram("unzip")) {
    EXPECT_EQ(Shell("unzip -tqq " + Quote(archive) + " >/dev/null"), 0);
  }
  ASSERT_EQ(ExtractAll(archive, root + "/out"), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(root + "/out/keep.txt"), "kept");
  EXPECT_EQ(hgtest::ReadFile(root + "/out/myabs.tmp"), std::string(100000, 'n'));

  UnzipCommand t;
  InitUnzipCommand(t);
  t.action = kUnzipTest;
  t.archivePath = a.c_str();
  ASSERT_EQ(dunzip(&t), kUnzipOk);
  EXPECT_EQ(t.memberCount, 2u);
}

TEST(ZipWriter, MissingSourceFileLeavesTheArchiveUntouched) {
  const std::string root = hgtest::MakeTempDir("nosource");
  const std::string archive = root + "/set.zip";
  ASSERT_EQ(AddMember(archive, "keep.txt", "kept"), kZipOk);
  const std::string before = hgtest::ReadFile(archive);
  const std::string a = Win(archive);
  const std::string item = Win(root + "/absent.tmp");
  ZipCommand c;
  InitZipCommand(c);
  c.action = kZipZipBack;
  c.archivePath = a.c_str();
  c.items = item.c_str();
  EXPECT_EQ(dzip(&c), kZipCannotOpen);
  EXPECT_EQ(hgtest::ReadFile(archive), before);
  EXPECT_EQ(Shell("ls -A " + Quote(root) + " | grep -v '^set.zip$' | grep -q ."), 1);  // no temp left
}

// An output made while an input is held never overlaps it, whatever their sizes (each kept,
// or of its own), nor an input made while an output is held: packing never writes over the
// data it is still reading.
TEST(ScratchMemory, InputAndOutputHeldTogetherNeverOverlap) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  const struct {
    std::size_t input, output;
  } cases[] = {{100 * kKiB, 100 * kKiB}, {100 * kKiB, 3 * kMiB}, {3 * kMiB, 100 * kKiB},
               {1 * kMiB + 32 * kKiB, 1 * kMiB + 17 * kKiB}, {8 * kMiB, 8 * kMiB}, {9 * kMiB, 3 * kMiB},
               {3 * kMiB, 9 * kMiB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << " then " << c.output);
    const ScratchBuffer input(ScratchBuffer::kInput, c.input);
    std::memset(input.data(), 0x5A, c.input);
    const ScratchBuffer output(ScratchBuffer::kOutput, c.output);
    std::memset(output.data(), 0xA5, c.output);
    EXPECT_TRUE(output.data() >= input.data() + c.input || output.data() + c.output <= input.data());
    EXPECT_TRUE(std::all_of(input.data(), input.data() + c.input, [](std::uint8_t b) { return b == 0x5A; }));
  }
  // The other way round: an input made while an output is held.
  const ScratchBuffer output(ScratchBuffer::kOutput, 3 * kMiB);
  std::memset(output.data(), 0xA5, 3 * kMiB);
  const ScratchBuffer input(ScratchBuffer::kInput, 2 * kMiB);
  std::memset(input.data(), 0x5A, 2 * kMiB);
  EXPECT_TRUE(std::all_of(output.data(), output.data() + 3 * kMiB, [](std::uint8_t b) { return b == 0xA5; }));
}

TEST(MemoryStreams, PackAndUnpackRoundTripAndRespectCapacity) {
  std::string block;
  for (int i = 0; i < 50; ++i) block += std::string(2150, static_cast<char>('a' + i % 26));
  std::vector<std::uint8_t> packed(block.size() + 100);
  PackStreamContext pack{reinterpret_cast<const std::uint8_t*>(block.data()),
                         static_cast<std::uint32_t>(block.size()), 0, packed.data(), 0,
                         static_cast<std::uint32_t>(packed.size())};
  MemoryStream packStream{sizeof(MemoryStream), PackMemoryStream, &pack};
  ZipCommand z;
  InitZipCommand(z);
  z.items = "ZIPINFO";
  z.level = 15;
  z.memoryStream = &packStream;
  ASSERT_EQ(dzip(&z), kZipOk);
  ASSERT_GT(pack.targetUsed, 0u);
  ASSERT_LT(pack.targetUsed, block.size());

  std::vector<std::uint8_t> unpacked(block.size());
  UnpackStreamContext unpack{unpacked.data(), 0, static_cast<std::uint32_t>(unpacked.size()),
                             packed.data(), pack.targetUsed};
  MemoryStream unpackStream{sizeof(MemoryStream), UnpackMemoryStream, &unpack};
  UnzipCommand u;
  InitUnzipCommand(u);
  u.action = kUnzipMemory;
  u.memoryStream = &unpackStream;
  ASSERT_EQ(dunzip(&u), kUnzipOk);
  ASSERT_EQ(unpack.targetUsed, block.size());
  EXPECT_EQ(std::memcmp(unpacked.data(), block.data(), block.size()), 0);

  // A target one byte too small: the engine fails, earlier bytes stay in place.
  std::vector<std::uint8_t> small(block.size() - 1, 0);
  UnpackStreamContext tight{small.data(), 0, static_cast<std::uint32_t>(small.size()), packed.data(),
                            pack.targetUsed};
  unpackStream.context = &tight;
  EXPECT_NE(dunzip(&u), kUnzipOk);

  // A target of a few bytes cannot hold the archive: nothing is written into it.
  std::vector<std::uint8_t> tiny(10);
  PackStreamContext cramped{reinterpret_cast<const std::uint8_t*>(block.data()),
                            static_cast<std::uint32_t>(block.size()), 0, tiny.data(), 0, 10};
  packStream.context = &cramped;
  EXPECT_EQ(dzip(&z), kZipWriteFailed);
  EXPECT_EQ(cramped.targetUsed, 0u);
}

// Words from a small vocabulary: packs well, yet every chunk differs from the others.
std::vector<std::uint8_t> ChunkedText(std::size_t size) {
  std::vector<std::uint8_t> text;
  text.reserve(size);
  std::uint32_t seed = 83;
  while (text.size() < size) {
    seed = seed * 1103515245u + 12345u;
    for (int letters = 2 + (seed >> 16) % 8; letters > 0 && text.size() < size; --letters) {
      text.push_back(static_cast<std::uint8_t>('a' + (seed >> (letters + 8)) % 26));
    }
    if (text.size() < size) text.push_back(' ');
  }
  return text;
}

// Bytes that no compressor can shrink.
std::vector<std::uint8_t> Noise(std::size_t size) {
  std::vector<std::uint8_t> noise(size);
  std::uint32_t seed = 9;
  for (std::uint8_t& byte : noise) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 23);
  }
  return noise;
}

// A stream's size is found by probing offsets: every length, around the probes' powers of two
// too, is measured exactly and read back whole.
TEST(MemoryStreams, AStreamsSizeIsMeasuredExactlyForEveryLength) {
  for (const std::uint32_t length : {0u, 1u, 2u, 3u, 5u, 6u, 64u, 65535u, 65536u, 65537u, 1000003u}) {
    std::vector<std::uint8_t> block(length);
    for (std::uint32_t i = 0; i < length; ++i) block[i] = static_cast<std::uint8_t>(i * 7);
    PackStreamContext context{block.data(), length, 0, nullptr, 0, 0};
    const MemoryStream stream{sizeof(MemoryStream), PackMemoryStream, &context};
    StreamSource source(stream);
    ASSERT_TRUE(source.Measure()) << length;
    EXPECT_EQ(source.Size(), length);
    std::vector<std::uint8_t> read(length);
    EXPECT_TRUE(source.ReadAt(0, read.data(), read.size())) << length;
    EXPECT_EQ(read, block) << length;
  }
}

TEST(ChunkPacking, ChunksPackedTogetherEqualChunksPackedOneByOne) {
  // Five and a half chunks: a primed first chunk of the batch and a short last one.
  const std::vector<std::uint8_t> text = ChunkedText(kDeflateChunkSize * 11 / 2);
  const MemorySource source(text);
  std::vector<std::uint8_t> window;
  std::vector<PackedChunk> together;
  // One set of helpers for batches one after the other, of different sizes.
  ChunkHelpers helpers;
  struct Batch {
    std::uint64_t first;
    std::size_t count;
  };
  for (const Batch batch : {Batch{1, 5}, Batch{0, 2}, Batch{5, 1}, Batch{2, 4}}) {
    ASSERT_TRUE(PackChunks(source, text.size(), batch.first, batch.count, 6, helpers, window, together));
    ASSERT_EQ(together.size(), batch.count);
    for (std::size_t i = 0; i < together.size(); ++i) {
      PackedChunk alone;
      ASSERT_TRUE(PackChunk(source, text.size(), batch.first + i, 6, alone));
      EXPECT_EQ(together[i].bytes, alone.bytes) << batch.first + i;
      EXPECT_EQ(together[i].crc, alone.crc) << batch.first + i;
      EXPECT_EQ(together[i].size, alone.size) << batch.first + i;
    }
  }
  // More chunks than the data holds is refused, not packed short.
  EXPECT_FALSE(PackChunks(source, text.size(), 4, 3, 6, helpers, window, together));
}

// Chunks joined in order are one deflate stream of the data, whatever the data makes of their
// blocks: text, long runs (a stream ending on a byte boundary or not), data that does not pack
// (stored blocks), and a short last chunk.
TEST(ChunkPacking, JoinedChunksInflateToTheDataWhateverItsKind) {
  const std::vector<std::uint8_t> noise = Noise(kDeflateChunkSize * 2 + 77);
  std::vector<std::uint8_t> mixed = ChunkedText(kDeflateChunkSize * 3 + 5);
  std::fill(mixed.begin() + kDeflateChunkSize / 2, mixed.begin() + kDeflateChunkSize * 2, 0);
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"text", ChunkedText(kDeflateChunkSize * 3 + 1000)},
      {"zeros", std::vector<std::uint8_t>(kDeflateChunkSize * 2 + 3, 0)},
      {"noise", noise},
      {"text and zeros", mixed},
  };
  for (const auto& c : cases) {
    const MemorySource source(c.data);
    std::vector<std::uint8_t> joined;
    for (std::uint64_t i = 0, count = ChunkCount(c.data.size()); i < count; ++i) {
      PackedChunk chunk;
      ASSERT_TRUE(PackChunk(source, c.data.size(), i, 6, chunk)) << c.what;
      joined.insert(joined.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    std::vector<std::uint8_t> inflated(c.data.size() + 1);
    z.next_in = joined.data();
    z.avail_in = static_cast<uInt>(joined.size());
    z.next_out = inflated.data();
    z.avail_out = static_cast<uInt>(inflated.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << c.what;
    EXPECT_EQ(z.avail_in, 0u) << c.what;
    inflated.resize(inflated.size() - z.avail_out);
    inflateEnd(&z);
    EXPECT_TRUE(inflated == c.data) << c.what;
  }
}

// Data that would not pack is stored without trying, and only such data: noise goes into stored
// blocks of a chunk or a stored member, while noise that repeats itself within deflate's window
// (which an eye on its bytes alone would take for noise) and text are packed.
TEST(ChunkPacking, OnlyDataThatWouldNotPackIsStoredWithoutTrying) {
  const std::vector<std::uint8_t> noise = Noise(kDeflateChunkSize);
  std::vector<std::uint8_t> repeating;
  while (repeating.size() < kDeflateChunkSize) repeating.insert(repeating.end(), noise.begin(), noise.begin() + 20000);
  repeating.resize(kDeflateChunkSize);
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
    bool packs;
  } cases[] = {
      {"noise", noise, false},
      {"noise repeating within reach", repeating, true},
      {"text", ChunkedText(kDeflateChunkSize), true},
  };
  constexpr std::size_t kStoredBlockHeader = 5;
  for (const auto& c : cases) {
    // The first of two chunks: stored blocks of it leave the stream open.
    std::vector<std::uint8_t> twice = c.data;
    twice.insert(twice.end(), c.data.begin(), c.data.end());
    const MemorySource source(twice);
    PackedChunk chunk;
    ASSERT_TRUE(PackChunk(source, twice.size(), 0, 6, chunk)) << c.what;
    if (c.packs) {
      EXPECT_LT(chunk.bytes.size(), c.data.size() / 2) << c.what;
    } else {
      EXPECT_EQ(chunk.bytes.size(), c.data.size() + (c.data.size() / 0xFFFF + 1) * kStoredBlockHeader) << c.what;
      EXPECT_EQ(chunk.bytes[0], 0) << "not the last block, stored";
    }

    const std::vector<std::uint8_t> whole(c.data.begin(), c.data.begin() + 300000);
    PackedMember member;
    ASSERT_TRUE(PackMember(6, whole.data(), whole.size(), member)) << c.what;
    EXPECT_EQ(member.method, c.packs ? format::kMethodDeflated : format::kMethodStored) << c.what;
    if (!c.packs) {
      EXPECT_TRUE(member.bytes == whole) << c.what;
    }
  }
}

// Under a quarter of a MiB only data that begins as a compressed format does is looked at, and
// stored without trying only when its middle does not pack either.
TEST(ChunkPacking, SmallDataIsStoredWithoutTryingOnlyWhenItBeginsAsACompressedFormat) {
  const auto begun = [](std::string_view signature, std::size_t at, std::vector<std::uint8_t> data) {
    std::copy(signature.begin(), signature.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    return data;
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
    bool stored;
  } cases[] = {
      {"gzip", begun("\x1F\x8B\x08", 0, Noise(20000)), true},
      {"film, its mark a few bytes in", begun("ftypisom", 4, Noise(200000)), true},
      {"noise with no mark: packing decides", Noise(20000), false},
      {"gzip holding text", begun("\x1F\x8B\x08", 0, ChunkedText(20000)), false},
      {"gzip too small to look at", begun("\x1F\x8B\x08", 0, Noise(6000)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LooksIncompressible(c.data.data(), c.data.size()), c.stored) << c.what;
  }
}

// The chunks of a block are read and packed on several threads at once, each at its own offset;
// joined in order they are the block again.
TEST(MemoryStreams, ABlockOfManyChunksRoundTripsThroughReadsOnSeveralThreads) {
  const std::vector<std::uint8_t> block = ChunkedText(kDeflateChunkSize * 9 + 1234);
  std::vector<std::uint8_t> packed(block.size() + 100);
  PackStreamContext pack{block.data(), static_cast<std::uint32_t>(block.size()), 0, packed.data(), 0,
                         static_cast<std::uint32_t>(packed.size())};
  MemoryStream packStream{sizeof(MemoryStream), PackMemoryStream, &pack};
  ZipCommand z;
  InitZipCommand(z);
  z.items = "ZIPINFO";
  z.level = 6;
  z.memoryStream = &packStream;
  ASSERT_EQ(dzip(&z), kZipOk);

  std::vector<std::uint8_t> unpacked(block.size());
  UnpackStreamContext unpack{unpacked.data(), 0, static_cast<std::uint32_t>(unpacked.size()), packed.data(),
                             pack.targetUsed};
  MemoryStream unpackStream{sizeof(MemoryStream), UnpackMemoryStream, &unpack};
  UnzipCommand u;
  InitUnzipCommand(u);
  u.action = kUnzipMemory;
  u.memoryStream = &unpackStream;
  ASSERT_EQ(dunzip(&u), kUnzipOk);
  ASSERT_EQ(unpack.targetUsed, block.size());
  EXPECT_EQ(unpacked, block);
}

TEST(MemoryStreams, ReadBeyondTheSourceDeliversNothing) {
  const std::uint8_t source[4] = {1, 2, 3, 4};
  UnpackStreamContext context{nullptr, 0, 0, source, sizeof source};
  std::uint8_t buffer[8] = {};
  const struct {
    std::uint32_t offsetLow, offsetHigh, wanted, delivered, status;
  } cases[] = {
      {0, 0, 2, 2, kStreamStatusMore}, {2, 0, 8, 2, kStreamStatusLast}, {4, 0, 8, 0, kStreamStatusLast},
      {9, 0, 8, 0, kStreamStatusLast}, {0, 1, 8, 0, kStreamStatusLast},
  };
  for (const auto& c : cases) {
    std::uint32_t count = c.wanted;
    std::uint32_t status = 99;
    UnpackMemoryStream(kStreamRead, buffer, &count, c.offsetLow, c.offsetHigh, 0, 0, &context, &status);
    EXPECT_EQ(count, c.delivered) << c.offsetLow;
    EXPECT_EQ(status, c.status) << c.offsetLow;
  }
}

TEST(ResultTexts, FollowTheTables) {
  EXPECT_STREQ(FindResultText(4, false)->text, FindResultText(5, false)->text);
  EXPECT_EQ(FindResultText(48, false)->stringId, 61271);
  EXPECT_TRUE(FindResultText(48, false)->silentCancel);
  EXPECT_TRUE(FindResultText(9, true)->silentCancel);
  EXPECT_EQ(FindResultText(13, true)->stringId, 47);
  EXPECT_EQ(FindResultText(44, false)->stringId, 61267);
  EXPECT_EQ(FindResultText(0, false)->text, nullptr);
  EXPECT_EQ(FindResultText(77, false), nullptr);
}

}  // namespace
}  // namespace zipengine::test
