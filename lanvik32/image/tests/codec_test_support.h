#pragma once
// Pictures for the codec tests: source images as PPM files for the peers to convert, the peers'
// own decodes as colours, and the library started on a block of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

// A P6 image whose pixel (x, y) has colour `color(x, y)` (0xRRGGBB).
template <typename Color>
std::string MakePpm(int width, int height, Color color) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = color(x, y);
      ppm += static_cast<char>(c >> 16);
      ppm += static_cast<char>(c >> 8);
      ppm += static_cast<char>(c);
    }
  return ppm;
}

// A colour of a palette of `colors` entries that vary in every channel.
inline std::uint32_t PaletteColor(int x, int y, int width, int colors) {
  const unsigned n = static_cast<unsigned>(x + y * width + x * y) % colors;
  return (n * 37 % 256) << 16 | (n * 91 % 256) << 8 | (n * 53 + 7) % 256;
}

// Whether two colours (0xRRGGBB) differ by at most `tolerance` in each channel.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 48) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// What a peer's command (writing any PNM to its output) shows, as colours.
inline std::vector<std::uint32_t> PeerShows(const std::string& command) {
  return PpmColors(hgtest::ShellOutput(command + " 2>/dev/null | ppmtoppm"));
}

class CodecTest : public ::testing::Test {
 protected:
  // Each peer command the test needs, by its program name.
  void Need(std::initializer_list<const char*> programs) {
    for (const char* program : programs)
      if (!hgtest::HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
  void SetUp() override {
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    folder_ = hgtest::MakeTempDir("codec");
  }
  void TearDown() override {
    // The block lets go of a palette buffer the test owns before the library frees the block.
    if (!palette_.empty()) SettingsBlock()->PaletteEntries = nullptr;
    DetachLibrary();
  }
  // A 256-entry palette buffer for the block, as the host gives it, owned by the test.
  void GiveBlockAPalette() {
    palette_.resize(sizeof(platform::LOGPALETTE) + 256 * sizeof(platform::PALETTEENTRY));
    ViewerSettingsBlock& block = *SettingsBlock();
    block.PaletteEntries = reinterpret_cast<platform::LOGPALETTE*>(palette_.data());
    block.PaletteColorCount = 256;
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Writes the bytes to a file of the folder and gives its path.
  std::string Put(const std::string& name, const std::string& bytes) const {
    hgtest::WriteFile(Path(name), bytes);
    return Path(name);
  }
  // Runs a shell command; the test fails when it does.
  void Run(const std::string& command) const { ASSERT_EQ(hgtest::RunShell(command + " 2>/dev/null"), 0) << command; }

  std::string folder_;

 private:
  std::vector<std::uint8_t> palette_;
};

inline ViewerImageInfo InfoOf(int (*reader)(platform::FileHandle, ViewerImageInfo*), const std::string& path,
                              int& result) {
  ViewerImageInfo info{};
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  result = reader(file, &info);
  platform::CloseHandle(file);
  return info;
}

}  // namespace
}  // namespace lanvik32
