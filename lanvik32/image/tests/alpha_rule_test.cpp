// One rule for alpha in every format: the colour as stored, alpha dropped. The same picture with
// alpha of every kind (transparent pixels with colour behind them, half-transparent ones) as
// ImageMagick writes it in four formats (tools/make_everyday_pictures.sh) shows the colours
// ImageMagick shows of each with alpha turned off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/tests/codec_test_support.h"

namespace lanvik32 {
namespace {

using AlphaRule = CodecTest;

TEST_F(AlphaRule, EveryFormatShowsTheStoredColours) {
  const std::vector<std::uint32_t> expected = PpmColors(hgtest::ReadFile(hgtest::DataPath("everyday/alpha/rgba.colours.ppm")));
  ASSERT_EQ(expected.size(), 13u * 7);
  const struct {
    const char* file;
    HGLOBAL (*read)(const std::string& path);
  } formats[] = {
      {"rgba.png", [](const std::string& path) { return ReadPNG(0, path.c_str()); }},
      {"rgba.tif", [](const std::string& path) { return TIFToDIB(0, path.c_str()); }},
      {"rgba.tga", [](const std::string& path) { return GetTGA(0, path.c_str()); }},
      {"rgba.bmp", [](const std::string& path) { return ReadBmpFile(path); }},
  };
  for (const auto& format : formats) {
    ScopedDib dib(format.read(hgtest::DataPath(std::string("everyday/alpha/") + format.file)));
    ASSERT_TRUE(dib) << format.file;
    EXPECT_EQ(PictureColors(dib.get()), expected) << format.file;
  }
}

}  // namespace
}  // namespace lanvik32
