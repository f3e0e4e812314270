// gzip-family fixtures: gzip and compress files are made at test time with gzip and ncompress;
// pack files by tools/make_pack.py (tests/data/packed.z: `tools/make_pack.py sample.txt
// packed.z` over 40 numbered lines of text); SCO LZH files by lzh_stream_writer.h. Every
// extraction is compared with `gzip -dc` (which reads gzip, pack and LZH) or `compress -dc`.
// Damaged streams are made by editing good ones here.
#include "archivers/gzip/cgz.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/member_name.h"
#include "archivers/testing/archiver_test_support.h"
#include "lzh_stream_writer.h"
#include "platform/base/file_time_set.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::RunShell;

// SetUp gives this time to the payload and GzipMember writes it into the header, so a member's
// time can be told from the current time that a newly made archive carries.
constexpr std::int64_t kTime = 1614834367;  // 2021-03-04 05:06:07 UTC

// Text with repeats and a stretch of noise, so LZW widens its codes and clears its table.
std::string Payload(std::size_t textLines = 3000) {
  // The seed is fixed, so calls with the same count return the same bytes. With 3000 lines the
  // text is about 95 KB and the 20000 bytes appended at the end are text alone; with 400 lines it
  // is under 13 KB, so that tail repeats some of the noise too.
  std::string data;
  for (std::size_t i = 0; i < textLines; ++i)
    data += "record " + std::to_string(i * 7919 % 1000) + ": the quick brown fox\n";
  std::uint32_t seed = 12345;
  for (int i = 0; i < 60000; ++i) {
    // The product wraps at 32 bits. The top byte is used because the low bits of such a generator
    // repeat in short cycles.
    seed = seed * 1103515245 + 12345;
    data.push_back(static_cast<char>(seed >> 24));
  }
  return data + data.substr(0, 20000);
}

// A deflate member written here, for header flags gzip never writes.
std::string GzipMember(const std::string& payload, int flags, const std::string& name = "") {
  std::string out("\x1f\x8b\x08", 3);
  out.push_back(static_cast<char>(flags));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(kTime >> (8 * i)));
  // The length is given because the first byte is zero and would otherwise end the string at once.
  // These two bytes, the extra flags and the system (3 is Unix), complete the ten-byte fixed
  // header.
  out += std::string("\0\3", 2);
  // Optional fields follow in the order gzip sets: the name with its closing zero, then the header
  // CRC. A name passed without flag 0x08 is not written.
  if (flags & 0x08) out += name + std::string(1, '\0');
  if (flags & 0x02) {
    // The header CRC is the low half of the CRC-32 over the header bytes so far, so the name must
    // already be in place.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
    out.push_back(static_cast<char>(crc & 0xFF));
    out.push_back(static_cast<char>((crc >> 8) & 0xFF));
  }
  z_stream stream{};
  // Negative window bits ask for raw deflate, without the zlib header and checksum that a gzip
  // member does not have.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound allows for the worst case, so one Z_FINISH call can complete the stream;
  // total_out then gives the size to keep.
  std::string deflated(deflateBound(&stream, payload.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
  stream.avail_in = static_cast<uInt>(payload.size());
  stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
  stream.avail_out = static_cast<uInt>(deflated.size());
  deflate(&stream, Z_FINISH);
  deflated.resize(stream.total_out);
  deflateEnd(&stream);
  out += deflated;
  // The trailer describes the uncompressed data: its CRC-32, then its size, each in four bytes
  // with the lowest first.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size()));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(crc >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(payload.size() >> (8 * i)));
  return out;
}

class CgzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listing's time text is compared with UTC clock times, so the zone is fixed first; tzset
    // makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = hgtest::MakeTempDir("gz");
    payloadPath_ = dir_ + "/payload.bin";
    hgtest::WriteFile(payloadPath_, Payload());
    RunShell("touch -d @" + std::to_string(kTime) + " '" + payloadPath_ + "'");
  }

  // Extracts into a fresh folder; returns the written content, or "<failed>".
  std::string Extract(const std::string& archive, std::string listedName = "") {
    // The folder is new, so a file found in it after a failure was left by this call.
    const std::string target = hgtest::MakeTempDir("x");
    std::string written;
    if (CGZ().ExtractEntry(archive, listedName, target, written) != 1) {
      EXPECT_EQ(written, "");
      EXPECT_TRUE(FilesBelow(target).empty()) << archive << " left a file behind";
      return "<failed>";
    }
    lastWritten_ = platform::ToPosixPath(written);
    return hgtest::ReadFile(lastWritten_);
  }

  std::string dir_;
  std::string payloadPath_;
  // Path of the last successful extraction, for tests that check its name, time or permissions. A
  // failed one leaves the earlier value in place.
  std::string lastWritten_;
};

TEST_F(CgzTest, EveryMethodExtractsAsItsToolDecodes) {
  const std::string gzip = "gzip -dc < ";
  struct Case {
    std::string name;
    std::string make;  // shell command writing the file, or empty when it is written below
    std::string oracle;
  };
  hgtest::WriteFile(dir_ + "/lzh.z", test::MakeLzhFile(Payload(400)));
  fs::copy_file(hgtest::DataPath("packed.z"), dir_ + "/packed.z");
  // Parentheses around the joined.gz command send both members to one file, so the expected
  // content is the payload followed by the line "second". The -b 12 case limits LZW codes to 12
  // bits, so the table fills much earlier than in payload.Z.
  const std::vector<Case> cases = {
      {"named.gz", "gzip -c '" + payloadPath_ + "'", gzip},
      {"noname.gz", "gzip -n -c < '" + payloadPath_ + "'", gzip},
      {"joined.gz", "(gzip -c '" + payloadPath_ + "'; echo second | gzip -c)", gzip},
      {"payload.Z", "compress -c < '" + payloadPath_ + "'", "compress -dc < "},
      {"payload12.Z", "compress -b 12 -c < '" + payloadPath_ + "'", "compress -dc < "},
      {"packed.z", "", gzip},
      {"lzh.z", "", gzip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The oracle's first word is the program the case depends on: "compress -dc < " gives
    // "compress".
    const std::string tool = c.oracle.substr(0, c.oracle.find(' '));
    if (!hgtest::HaveProgram(tool)) {
      std::printf("skipping %s: %s is not installed\n", c.name.c_str(), tool.c_str());
      continue;
    }
    const std::string archive = dir_ + "/" + c.name;
    if (!c.make.empty()) RunShell(c.make + " > '" + archive + "'");
    const std::string expected = hgtest::ShellOutput(c.oracle + "'" + archive + "'");
    // A tool that failed may print nothing, and an empty expectation would then match an empty
    // extraction.
    ASSERT_GT(expected.size(), 0u);
    const std::string extracted = Extract(archive);
    // Comparing inside EXPECT_TRUE makes a mismatch report the two sizes and not the binary
    // contents.
    EXPECT_TRUE(extracted == expected) << extracted.size() << " bytes extracted, "
                                       << expected.size() << " expected";
  }
}

TEST_F(CgzTest, ListingTakesTrailerValuesStoredNamesAndTheArchiveItself) {
  const std::string named = dir_ + "/named.gz";
  RunShell("gzip -c '" + payloadPath_ + "' > '" + named + "'");
  ArchiveEntry entry;
  ASSERT_EQ(CGZ().ListEntry(named, entry), 1);
  const std::string payload = hgtest::ReadFile(payloadPath_);
  EXPECT_STREQ(entry.name.data(), "payload.bin");
  EXPECT_EQ(entry.attributes, 0u);
  // The uncompressed size and the CRC are those of the payload, while the compressed size is that
  // of the whole file, header and trailer included.
  EXPECT_EQ(entry.uncompressedSize, payload.size());
  EXPECT_EQ(entry.compressedSize, fs::file_size(named));
  EXPECT_EQ(entry.crc, crc32(0, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
  EXPECT_EQ(entry.method, kEntryMethodForeign);
  EXPECT_EQ(entry.folderPartLength, 0);
  EXPECT_STREQ(entry.timeText.data(), " 3/04/2021  5:06:07");

  // With the text flag beside the name flag the stored name is still the one listed.
  hgtest::WriteFile(dir_ + "/text.gz", GzipMember("hello\n", 0x09, "hello.txt"));
  ASSERT_EQ(CGZ().ListEntry(dir_ + "/text.gz", entry), 1);
  EXPECT_STREQ(entry.name.data(), "hello.txt");

  // The -n option leaves the member without a stored name, so the archive's own name is listed
  // less its last extension: data.tar.gz gives data.tar.
  RunShell("gzip -n -c < '" + payloadPath_ + "' > '" + dir_ + "/data.tar.gz'");
  ASSERT_EQ(CGZ().ListEntry(dir_ + "/data.tar.gz", entry), 1);
  EXPECT_STREQ(entry.name.data(), "data.tar");
  EXPECT_EQ(entry.attributes, kEntryNameFromArchive);

  if (hgtest::HaveProgram("compress")) {
    const std::string z = dir_ + "/payload.Z";
    // The archive is dated an hour after the payload, so 6:06:07 in the listing shows that the
    // archive's own time is used. LZW data carries no size or CRC, hence the file size in both
    // size fields and a CRC of 0.
    RunShell("compress -c < '" + payloadPath_ + "' > '" + z + "' && touch -d @" +
             std::to_string(kTime + 3600) + " '" + z + "'");
    ASSERT_EQ(CGZ().ListEntry(z, entry), 1);
    EXPECT_STREQ(entry.name.data(), "payload");
    EXPECT_EQ(entry.attributes, kEntryNameFromArchive);
    EXPECT_EQ(entry.uncompressedSize, fs::file_size(z));
    EXPECT_EQ(entry.compressedSize, fs::file_size(z));
    EXPECT_EQ(entry.crc, 0u);
    EXPECT_EQ(entry.method, kEntryMethodForeign);
    EXPECT_STREQ(entry.timeText.data(), " 3/04/2021  6:06:07");
  }

  hgtest::WriteFile(dir_ + "/plain.gz", "not compressed at all");
  EXPECT_EQ(CGZ().ListEntry(dir_ + "/plain.gz", entry), 0);
  // Ten bytes hold just the fixed header, with no deflate data and no trailer.
  hgtest::WriteFile(dir_ + "/short.gz", GzipMember("x", 0).substr(0, 10));
  EXPECT_EQ(CGZ().ListEntry(dir_ + "/short.gz", entry), 0);
  EXPECT_EQ(CGZ().ListEntry(dir_ + "/missing.gz", entry), 0);
}

TEST_F(CgzTest, OutputTakesTheStoredNameTheMemberTimeAndTheArchivePermissions) {
  const std::string archive = dir_ + "/renamed.gz";
  RunShell("gzip -c '" + payloadPath_ + "' > '" + archive + "' && chmod 640 '" + archive + "'");
  // The listed name differs from the stored one, and the archive's own modification time is that
  // of the test run, so the checks below show which source each value came from.
  EXPECT_EQ(Extract(archive, "listed-as-other"), hgtest::ReadFile(payloadPath_));
  EXPECT_EQ(fs::path(lastWritten_).filename(), "payload.bin");
  platform::PathTimes times;
  ASSERT_TRUE(platform::GetPathTimes(lastWritten_, times));
  EXPECT_EQ(times.lastWrite, kTime);
  EXPECT_EQ(fs::status(lastWritten_).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(CgzTest, ExistingOutputIsReplacedButTheArchiveItselfIsNeverTheOutput) {
  const std::string archive = dir_ + "/hello";
  // Without flags the member stores no name, so "hello" has to come from hello.gz.
  hgtest::WriteFile(archive + ".gz", GzipMember("new content\n", 0));
  hgtest::WriteFile(dir_ + "/out/hello", "old");
  std::string name, written;
  ASSERT_EQ(CGZ().ExtractEntry(archive + ".gz", name, dir_ + "/out", written), 1);
  EXPECT_EQ(name, "hello");
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/out/hello"), "new content\n");

  // A file whose name has no extension would be written over itself.
  hgtest::WriteFile(archive, GzipMember("x", 0));
  name.clear();
  // The target is the archive's own folder and the derived name is the archive's name, so input
  // and output would be the same file.
  EXPECT_EQ(CGZ().ExtractEntry(archive, name, dir_, written), 0);
  // GzipMember returns the same bytes for the same arguments, so a second call serves as the
  // untouched copy.
  EXPECT_EQ(hgtest::ReadFile(archive), GzipMember("x", 0));
}

TEST_F(CgzTest, HeaderCrcIsCheckedAndAccepted) {
  hgtest::WriteFile(dir_ + "/hcrc.gz", GzipMember("checked header\n", 0x0A, "h.txt"));
  EXPECT_EQ(Extract(dir_ + "/hcrc.gz"), "checked header\n");
  std::string bad = GzipMember("checked header\n", 0x0A, "h.txt");
  // Ten fixed bytes, the five of "h.txt" and its closing zero fill offsets 0 to 15. The data and
  // trailer stay good, so the header CRC alone can cause the failure.
  bad[16] ^= 1;  // first byte of the header CRC
  hgtest::WriteFile(dir_ + "/badhcrc.gz", bad);
  EXPECT_EQ(Extract(dir_ + "/badhcrc.gz"), "<failed>");
}

TEST_F(CgzTest, DamagedStreamsFailWithoutLeavingAnOutput) {
  const std::string good = GzipMember("some text to keep\n", 0);
  std::string badCrc = good;
  // The trailer is the last eight bytes, CRC first, so this is the third CRC byte.
  badCrc[badCrc.size() - 6] ^= 0x40;
  std::string badLength = good;
  // The last byte is the top one of the stored size, so the change moves it by 16777216.
  badLength[badLength.size() - 1] ^= 0x01;
  // A stored block whose NLEN is not the complement of LEN.
  std::string storedBlock = std::string("\x1f\x8b\x08\0\0\0\0\0\0\3", 10) +
                            std::string("\x01\x05\x00\xfa\xfe", 5) + "hello" + std::string(8, '\0');
  // With 300 codes a block the payload needs several blocks, so the second, broken one is reached
  // after a good one has been decoded. Its 300 code lengths fill 302 of 512 code places.
  std::string lzhBroken = test::MakeLzhFile(Payload(400), 300, true);
  std::string packed = hgtest::ReadFile(hgtest::DataPath("packed.z"));
  std::string packLonger = packed;
  packLonger[5] = static_cast<char>(packLonger[5] + 1);  // stored length one more than coded
  struct Case {
    const char* name;
    std::string bytes;
  };
  // In the LZW cases the third byte holds the largest code width in its low five bits: 0x91 gives
  // 17, 0x90 gives 16. Codes start at nine bits, lowest bit first, so 2C 01 reads as 300. The
  // bytes 61 58 02 hold 97 + 300 * 512, which is 'a' and then 300.
  const std::vector<Case> cases = {
      {"crc mismatch", badCrc},
      {"length mismatch", badLength},
      {"stored block NLEN", storedBlock},
      {"truncated deflate", good.substr(0, good.size() - 12)},
      {"encrypted flag", std::string("\x1f\x8b\x08\x20", 4) + good.substr(4)},
      {"LZW width 17", std::string("\x1f\x9d\x91\x41\x00", 5)},
      {"LZW first code 300", std::string("\x1f\x9d\x90\x2c\x01\x00", 6)},
      // 'a' then code 300 while the next free code is 257.
      {"LZW code beyond free", std::string("\x1f\x9d\x90\x61\x58\x02", 6)},
      {"pack end before length", packLonger},
      {"pack truncated", packed.substr(0, packed.size() / 2)},
      {"LZH second block table", lzhBroken},
      {"LZH truncated", test::MakeLzhFile(Payload(400)).substr(0, 3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = dir_ + "/damaged.z";
    hgtest::WriteFile(archive, c.bytes);
    EXPECT_EQ(Extract(archive), "<failed>");
  }
}

}  // namespace
}  // namespace harrowg9
