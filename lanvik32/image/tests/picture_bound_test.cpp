// The bound on a picture's pixels: every reader refuses a picture larger than kMostPicturePixels
// from its header, with the read-error message, before it allocates anything (each read runs
// with only a little address space to spare); and a conversion holds no more than the picture it
// makes beside the one it was given.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

// The process's address space with `spare` bytes more allowed, for the life of the object.
class AddressSpaceLimit {
 public:
  // The first number in statm is the process's total size in pages. That size in bytes plus
  // `spare` becomes the new soft limit, so whatever is already mapped stays usable and only growth
  // is bounded.
  explicit AddressSpaceLimit(std::uint64_t spare) {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    getrlimit(RLIMIT_AS, &before_);
    rlimit limited = before_;
    // Only the soft limit is lowered. The hard limit stays as it was, which is what lets the
    // destructor raise the soft limit again without privileges.
    limited.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + spare;
    // When the hard limit is below the wanted value, setrlimit is not tried and set_ stays false,
    // so the destructor has nothing to restore.
    set_ = (before_.rlim_max == RLIM_INFINITY || limited.rlim_cur <= before_.rlim_max) &&
           setrlimit(RLIMIT_AS, &limited) == 0;
  }
  ~AddressSpaceLimit() {
    if (set_) setrlimit(RLIMIT_AS, &before_);
  }
  // A copy would put the old limit back when it died, while the first object still counted on the
  // lowered one.
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
  // Tests must assert this before they rely on the limit. Without it a read would run with all the
  // memory it likes and prove nothing.
  explicit operator bool() const { return set_; }

 private:
  rlimit before_{};
  bool set_ = false;
};

// 32 MiB, or 33,554,432 bytes. A 9000 x 9000 picture needs 81,000,000 bytes even at 8 bits a
// pixel, so a reader that allocated its pixels first would run out here.
constexpr std::uint64_t kSpareForAReader = 32u << 20;

void Put16(std::string& out, unsigned value) { AppendWord(out, value); }
void Put32(std::string& out, std::uint32_t value) {
  AppendWord(out, value & 0xFFFF);
  AppendWord(out, value >> 16);
}
// Most significant byte first, as PNG stores its numbers: 9000 is 0x2328 and comes out as 00 00 23
// 28.
void Put32BigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// The CRC-32 that ends each PNG chunk, worked bit by bit. `0u - (crc & 1)` is all ones when the
// low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A BMP file of run-length rows: the header, a table and a few bytes of runs.
std::string RleBmp(std::int32_t width, std::int32_t height, unsigned bits) {
  // One run of 16 pixels, an end-of-line code (00 00) and an end-of-bitmap code (00 01). The
  // length 6 is passed because the text holds zero bytes, at which a plain C string would end.
  const std::string runs("\x10\x01\x00\x00\x00\x01", 6);
  // Four bytes for each of the 2^bits colours: 64 bytes at 4 bits, which puts the runs at offset
  // 14 + 40 + 64 = 118 and makes the file 124 bytes long.
  const std::uint32_t table = (1u << bits) * 4;
  std::string bmp = "BM";
  Put32(bmp, 14 + 40 + table + static_cast<std::uint32_t>(runs.size()));
  Put32(bmp, 0);
  Put32(bmp, 14 + 40 + table);
  for (const std::uint32_t field : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) Put32(bmp, field);
  Put16(bmp, 1);
  Put16(bmp, bits);
  // Compression 1 is RLE8 and 2 is RLE4. The colour count is left at zero, which in a BMP means
  // the full table of 2^bits entries.
  for (const std::uint32_t field : {bits == 8 ? 1u : 2u, static_cast<std::uint32_t>(runs.size()), 0u, 0u, 0u, 0u})
    Put32(bmp, field);
  return bmp + std::string(table, '\x40') + runs;
}

std::string PcxFile(int width, int height) {
  std::string h(128, '\0');
  h[0] = '\x0A';
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  std::string size;
  // PCX stores the last column and row, not the size: with the minimum corner left at 0, a width
  // of 9000 is written as 8999.
  AppendWord(size, static_cast<unsigned>(width - 1));
  AppendWord(size, static_cast<unsigned>(height - 1));
  h.replace(8, 4, size);
  h[65] = 1;
  std::string line;
  AppendWord(line, static_cast<unsigned>(width));
  h.replace(66, 2, line);
  return h + std::string(64, '\xFF');
}

std::string TargaRle(unsigned width, unsigned height) {
  std::string h(18, '\0');
  // Type 10 is run-length true colour. The one packet after the header, FF 01 02 03, stands for
  // 128 pixels of a single colour, far fewer than the header promises.
  h[2] = 10;
  std::string size;
  AppendWord(size, width);
  AppendWord(size, height);
  h.replace(12, 4, size);
  h[16] = 24;
  return h + std::string("\xFF\x01\x02\x03", 4);
}

std::string GifFile(unsigned width, unsigned height) {
  std::string gif = "GIF89a";
  AppendWord(gif, width);
  AppendWord(gif, height);
  // Flag 0x80 announces a global table of two colours, hence the six bytes that follow. The image
  // descriptor after it repeats the screen's size, so both places name the large picture.
  gif += std::string("\x80\x00\x00", 3) + std::string(6, '\x20');
  gif += '\x2C';
  AppendWord(gif, 0);
  AppendWord(gif, 0);
  AppendWord(gif, width);
  AppendWord(gif, height);
  return gif + std::string("\x00\x02\x02\x4C\x01\x00\x3B", 7);
}

// A little-endian TIFF of 8-bit grey strips; the data it names is not there.
std::string TiffFile(std::uint32_t width, std::uint32_t height) {
  std::string tiff("II*\0", 4);
  Put32(tiff, 8);
  // Each entry is a tag with its field type (3 is a 16-bit value, 4 a 32-bit one) and its value.
  // TIFF wants the tags in ascending order. The single strip is said to start at 200 and to hold
  // width * height bytes, 81,000,000 for 9000 x 9000, in a file of 222 bytes.
  const std::pair<unsigned, std::pair<unsigned, std::uint32_t>> entries[] = {
      {256, {4, width}}, {257, {4, height}}, {258, {3, 8}},      {259, {3, 1}},
      {262, {3, 1}},     {273, {4, 200}},    {277, {3, 1}},      {278, {4, height}},
      {279, {4, width * height}}};
  Put16(tiff, std::size(entries));
  for (const auto& [tag, value] : entries) {
    Put16(tiff, tag);
    Put16(tiff, value.first);
    Put32(tiff, 1);
    Put32(tiff, value.second);
  }
  Put32(tiff, 0);
  return tiff + std::string(100, '\0');
}

std::string PngFile(std::uint32_t width, std::uint32_t height) {
  // A chunk is the data's length, the type, the data and a checksum over type and data but not the
  // length. The checksums are right, so a refusal cannot be put down to a damaged chunk.
  const auto chunk = [](const std::string& type, const std::string& data) {
    std::string out;
    Put32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    Put32BigEndian(out, Crc32(type + data));
    return out;
  };
  std::string header;
  Put32BigEndian(header, width);
  Put32BigEndian(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) +
         chunk("IEND", "");
}

std::string FliFile(unsigned width, unsigned height) {
  std::string fli;
  Put32(fli, 128 + 16);
  AppendWord(fli, 0xAF11);
  AppendWord(fli, 1);
  AppendWord(fli, width);
  AppendWord(fli, height);
  // Pads the header to its fixed 128 bytes so that the frame chunk starts where it must. That
  // chunk is 4 + 2 + 10 = 16 bytes, as its own size field says, and holds no sub-chunks.
  fli.resize(128, '\0');
  Put32(fli, 16);
  AppendWord(fli, 0xF1FA);
  return fli + std::string(10, '\0');
}

class PictureBound : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    prompter_ = std::make_shared<platform::ScriptedPrompter>();
    scope_ = std::make_unique<platform::ScopedPrompter>(prompter_);
  }
  void TearDown() override {
    // The scripted prompter is taken out of service before the base class tears down the rest, the
    // reverse of the order in SetUp.
    scope_.reset();
    CodecTest::TearDown();
  }
  std::shared_ptr<platform::ScriptedPrompter> prompter_;
  std::unique_ptr<platform::ScopedPrompter> scope_;
};

TEST_F(PictureBound, EveryReaderRefusesALargerPictureFromItsHeaderAndSaysSo) {
  Need({"cjpeg"});
  // A real JPEG of cjpeg whose frame header is made to say 9000 x 9000.
  Run("cjpeg " + Put("small.ppm", MakePpm(8, 8, [](int x, int y) { return std::uint32_t(x * 30 + y); })) + " > " +
      Path("small.jpg"));
  std::string jpeg = hgtest::ReadFile(Path("small.jpg"));
  // FF C0 opens the baseline frame header. After the two marker bytes come a two-byte length and
  // one byte of precision, so height and width lie at offset 5, two bytes each; 0x2328 is 9000.
  const std::size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  jpeg.replace(frame + 5, 4, std::string("\x23\x28\x23\x28", 4));

  // The FLI and metafile readers leave their picture in this block instead of returning it, so
  // their lambdas fetch the result from here.
  ViewerSettingsBlock& block = *SettingsBlock();
  const struct {
    const char* name;
    std::string bytes;
    std::function<HGLOBAL(const std::string&)> read;
  } cases[] = {
      {"the fuzzer's RLE8 file", hgtest::ReadFile(hgtest::DataPath("everyday/rle8-bomb.bmp")),
       [](const std::string& path) { return ReadBmpFile(path); }},
      {"RLE4", RleBmp(16384, 8193, 4), [](const std::string& path) { return ReadBmpFile(path); }},
      {"PCX", PcxFile(9000, 9000), [](const std::string& path) { return PCXToDIB(0, path.c_str()); }},
      {"Targa RLE", TargaRle(0xFFFF, 0x0800), [](const std::string& path) { return GetTGA(0, path.c_str()); }},
      {"GIF", GifFile(9000, 9000), [](const std::string& path) { return GIFToDIB(0, path.c_str()); }},
      {"TIFF", TiffFile(9000, 9000), [](const std::string& path) { return TIFToDIB(0, path.c_str()); }},
      {"PNG", PngFile(9000, 9000), [](const std::string& path) { return ReadPNG(0, path.c_str()); }},
      {"JPEG", jpeg, [](const std::string& path) { return ReadJPEG1(0, path.c_str()); }},
      {"FLI", FliFile(9000, 9000),
       [&](const std::string& path) { return FliFrameToDib(path.c_str(), 1) ? block.WorkDib : nullptr; }},
      {"metafile drawn at 9000 x 9000", hgtest::ReadFile(hgtest::DataPath("metafiles/shapes.wmf")),
       [&](const std::string& path) {
         block.CurrentTypeCode = 21;
         // A metafile has no pixels of its own: the size asked for in the block decides how large
         // the bitmap would be, so the small file shapes.wmf can serve for this case.
         block.PreviewAreaWidth = block.PreviewAreaHeight = 9000;
         RenderMetafileToBitmap(path);
         return reinterpret_cast<HGLOBAL>(block.WorkBitmap);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put("large", c.bytes);
    prompter_->AnswerMessageBox(platform::IDOK, "Error reading file");
    HGLOBAL picture = nullptr;
    {
      // The limit lives only in this inner scope. The checks below, and the test framework's own
      // reporting, run with the normal address space again.
      const AddressSpaceLimit limit(kSpareForAReader);
      ASSERT_TRUE(limit);
      picture = c.read(path);
    }
    EXPECT_EQ(picture, nullptr);
    // No answer left over means that the message box with the expected text was really shown. A
    // reader that failed silently would leave the answer waiting.
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  }
}

// A 4096 x 8192 picture of 8-bit runs (a third of a megabyte): row y holds runs of value y + k.
HGLOBAL LargeRlePicture() {
  constexpr int kRunWidth = 255;
  constexpr LONG kWide = 4096, kHigh = 8192;
  std::string runs;
  for (LONG y = 0; y < kHigh; ++y) {
    for (int x = 0, k = 0; x < kWide; x += kRunWidth, ++k) {
      // A run's count is one byte, so 4096 pixels take 17 runs: 16 of 255 make 4080, and the last
      // has 16. With the end-of-line code a row is 36 bytes, and 8192 rows make 294,912.
      runs += static_cast<char>(std::min<LONG>(kRunWidth, kWide - x));
      runs += static_cast<char>((y + k) & 0xFF);
    }
    runs += std::string("\x00\x00", 2);
  }
  // Turns the last row's end-of-line code 00 00 into 00 01, the end of the bitmap.
  runs.back() = '\x01';
  HGLOBAL dib = nullptr;
  BYTE* data = LockNewBlock(sizeof(BITMAPINFOHEADER) + 256 * 4 + runs.size(), dib);
  auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(data);
  header = BITMAPINFOHEADER{};
  header.biWidth = kWide;
  header.biHeight = kHigh;
  header.biBitCount = 8;
  header.biCompression = BI_RLE8;
  header.biSizeImage = static_cast<DWORD>(runs.size());
  auto* table = reinterpret_cast<RGBQUAD*>(data + sizeof header);
  // An RGBQUAD is stored blue, green, red: index i has blue i, green 255 - i and red i * 3 modulo
  // 256. The colour check at the end of the conversion test repeats this formula.
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
  std::memcpy(data + sizeof header + 256 * 4, runs.data(), runs.size());
  platform::GlobalUnlock(dib);
  return dib;
}

TEST_F(PictureBound, ConversionsHoldTheirResultBesideTheirInputAndNoMore) {
  ScopedDib source(LargeRlePicture());
  ASSERT_TRUE(source);
  const struct {
    DWORD compression;
    WORD bitCount;
    // The room the result needs, granted on top of the spare 32 MiB. At 24 bits that is
    // 100,663,296 bytes, so a second full copy of those pixels would not fit beside it.
    std::uint64_t resultBytes;
  } targets[] = {{BI_RGB, 24, 4096ull * 3 * 8192}, {BI_RGB, 8, 4096ull * 8192}, {BI_RLE4, 4, 4096ull * 8192 * 3 / 4}};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.bitCount);
    ScopedDib converted;
    {
      const AddressSpaceLimit limit(target.resultBytes + kSpareForAReader);
      ASSERT_TRUE(limit);
      converted = ScopedDib(DIBFromDIB(source.get(), target.compression, target.bitCount, 0, 1, 0));
    }
    ASSERT_TRUE(converted);
    const DibLayout layout = LayoutOf(converted.get());
    EXPECT_EQ(layout.width, 4096);
    EXPECT_EQ(layout.height, 8192);
    EXPECT_EQ(layout.bitCount, target.bitCount);
  }
  // The true-colour result shows the runs: picture row 0 is stored row 8191.
  ScopedDib trueColor(DIBFromDIB(source.get(), BI_RGB, 24, 0, 0, 0));
  LockedDib picture(trueColor.get());
  ASSERT_TRUE(picture);
  const DibColorReader colors(picture);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{300, 0}, std::pair{4095, 8191}}) {
    // The run's number x / 255 is added to the stored row. At (300, 0) that is 8191 + 1 = 8192,
    // value 0: red 0, green 255, blue 0. At (4095, 8191) it is 0 + 16: red 48, green 239, blue 16.
    const int value = ((8191 - y) + x / 255) & 0xFF;
    EXPECT_EQ(colors.At(picture.PictureRow(y), x), (Rgb{BYTE(value * 3), BYTE(255 - value), BYTE(value)})) << x << "," << y;
  }
}

}  // namespace
}  // namespace lanvik32
