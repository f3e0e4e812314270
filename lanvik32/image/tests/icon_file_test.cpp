// Icon sets against icoutils: icotool made the .ico fixtures and says what each image shows
// (icotool -x), wrestool says which icon groups a program holds (wrestool -x). The programs were
// made once by tools/make_icon_programs.sh: PE32 and PE32+ by mingw-w64 windres and ld, NE by
// tools/make_ne_icons.py; each holds group 1 (first.ico: 16 px 8-bit, 32 px 32-bit) and group
// APPICON (second.ico: 32 px 4-bit, 48 px 24-bit, 24 px 1-bit). everyday/icons/modern.ico (from
// tools/make_everyday_pictures.sh) keeps its 256 px image as PNG, as newer icons do.
#include "lanvik32/image/icon_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/icon_picker.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/module_icons.h"
#include "lanvik32/image/module_resources.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

namespace fs = std::filesystem;
using hgtest::ShellQuote;
using SetPointer = std::unique_ptr<IconFile, void (*)(IconFile*)>;

// The returned pointer owns the set and frees it with FreeIconFile. It is empty when the file was
// refused, so tests check it before use.
SetPointer Read(const std::string& path) { return SetPointer(ReadIcoFile(path), FreeIconFile); }

// Answers the two questions from a script and records what it was shown.
class ScriptedPicker : public IconPicker {
 public:
  // Both answers are indices into the labels shown; -1 stands for a cancelled choice.
  int group = 0;
  int image = 0;
  std::vector<std::string> groupLabels;
  std::vector<std::string> imageLabels;
  int ChooseIconGroup(const std::vector<std::string>& labels, const std::vector<const IconFile*>&) override {
    // The labels are kept from the latest call, so a test that wants to prove no question was
    // asked clears them first.
    groupLabels = labels;
    return group;
  }
  int ChooseIconImage(const std::vector<std::string>& labels, const IconFile&) override {
    imageLabels = labels;
    return image;
  }
};

// An image's stored bytes up to the end of its mask (programs may pad resources), with the
// image-size field cleared, as written files hold them.
std::string StoredBytes(const IconImage& image) {
  // The mask has one bit per pixel in padded rows and ends the image. For 16 x 16 at 8 bits it
  // starts at 40 + 1024 + 256 = 1320 and adds 16 rows of 4 bytes, so 1384 bytes count.
  const std::size_t used = static_cast<std::size_t>(image.andMask - image.data.data()) +
                           DibRowBytes(image.width, 1) * static_cast<std::size_t>(image.height);
  std::string bytes(reinterpret_cast<const char*>(image.data.data()), used);
  // Bytes 20 to 23 of the bitmap header are biSizeImage. The writer clears them and resources may
  // not, so they are left out of comparisons.
  std::memset(bytes.data() + 20, 0, 4);
  return bytes;
}

class IconFileTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, but gtest still calls TearDown, so
  // DetachLibrary can be reached without LANVIK32Init.
  void SetUp() override {
    for (const char* peer : {"icotool", "wrestool", "pngtopnm", "ppmtoppm"})
      if (!hgtest::HaveProgram(peer)) GTEST_SKIP() << peer << " is not installed";
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    folder_ = hgtest::MakeTempDir("icon");
  }
  void TearDown() override {
    // Tests pass the address of a local ScriptedPicker, which is gone by the time TearDown runs;
    // the library must not keep it.
    SetIconPicker(nullptr);
    DetachLibrary();
  }
  std::string Path(const std::string& name) { return folder_ + "/" + name; }

  std::string folder_;
};

TEST_F(IconFileTest, ImagesShowWhatIcotoolExtracts) {
  struct Expected {
    int width, height, bits;
  };
  const std::pair<const char*, std::vector<Expected>> files[] = {
      {"first.ico", {{16, 16, 8}, {32, 32, 32}}},
      {"second.ico", {{32, 32, 4}, {48, 48, 24}, {24, 24, 1}}},
      {"everyday/icons/modern.ico", {{16, 16, 32}, {256, 256, 32}}},
  };
  for (const auto& [name, expected] : files) {
    SCOPED_TRACE(name);
    const std::string path = hgtest::DataPath(name);
    SetPointer set = Read(path);
    ASSERT_TRUE(set);
    // This has to stop the test on a mismatch, because the loop below indexes images by the
    // expected count.
    ASSERT_EQ(set->imageCount, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const IconImage& image = set->images[i];
      EXPECT_EQ(image.width, expected[i].width);
      EXPECT_EQ(image.height, expected[i].height);
      EXPECT_EQ(image.bits, expected[i].bits);
      ScopedDib dib(IconImageToDib(image));
      // An icon's header counts picture and mask together, so a 16-pixel image says 32. The bitmap
      // made from it must carry the plain height.
      EXPECT_EQ(LayoutOf(dib.get()).height, expected[i].height);
      // icotool counts images from 1. pngtopnm may answer with a bitmap or greyscale format for
      // images of few colours, and ppmtoppm turns that into the PPM which PpmColors reads.
      const std::string shown = hgtest::ShellOutput("icotool -x -i " + std::to_string(i + 1) + " -o - " + ShellQuote(path) +
                                                    " | pngtopnm | ppmtoppm");
      EXPECT_EQ(PictureColors(dib.get()), PpmColors(shown)) << i;
    }
  }
}

TEST_F(IconFileTest, PictureIsTheChosenImageAndOnlySetsOfTwoAsk) {
  ScriptedPicker picker;
  SetIconPicker(&picker);
  // The answer counts in file order, so 1 picks the 48-pixel image of second.ico.
  picker.image = 1;
  ScopedDib second(ReadIcoAsDib(hgtest::DataPath("second.ico")));
  EXPECT_EQ(LayoutOf(second.get()).width, 48);
  EXPECT_EQ(picker.imageLabels,
            (std::vector<std::string>{"32x32, 4 bit color", "48x48, 24 bit color", "24x24, 1 bit color"}));
  // Cancelling the choice gives no bitmap, rather than some default image.
  picker.image = -1;
  EXPECT_FALSE(ScopedDib(ReadIcoAsDib(hgtest::DataPath("second.ico"))));

  // A set of one image is never asked about.
  SetPointer first = Read(hgtest::DataPath("first.ico"));
  // The set keeps its count beside the vector, so both are cut down together before writing.
  first->images.resize(1);
  first->imageCount = 1;
  ASSERT_EQ(WriteIcoFile(first.get(), Path("one.ico")), 1);
  picker.imageLabels.clear();
  // The picker would still answer -1, so getting a bitmap at all already shows that it was not
  // asked.
  ScopedDib one(ReadIcoAsDib(Path("one.ico")));
  EXPECT_EQ(LayoutOf(one.get()).width, 16);
  EXPECT_TRUE(picker.imageLabels.empty());
}

// The image a picker shows for a set at the default icon size.
TEST(BestIconImage, ClosestInSizeThenMostColours) {
  struct Case {
    std::vector<std::pair<int, int>> sizesAndBits;
    // The index of the expected image, or -1 for a set without images. In the second case the
    // 4-bit image of exactly 32 wins over 24 bits at 48: size counts before colours.
    int best;
  };
  const Case cases[] = {
      {{{16, 8}, {32, 32}}, 1},
      {{{32, 4}, {48, 24}, {24, 1}}, 0},
      {{{32, 4}, {32, 8}, {32, 1}}, 1},
      {{{48, 8}, {16, 32}, {64, 32}}, 1},  // 16 px off either way: the one with more colours
      {{{16, 4}}, 0},
      {{}, -1},
  };
  for (const Case& c : cases) {
    // Only size and bits are filled in; there is no pixel data, so the choice has to rest on these
    // fields.
    IconFile set;
    for (const auto& [size, bits] : c.sizesAndBits) {
      IconImage& image = set.images.emplace_back();
      image.width = image.height = size;
      image.bits = bits;
    }
    EXPECT_EQ(BestIconImage(set, 32), c.best) << c.sizesAndBits.size() << " images";
  }
}

TEST_F(IconFileTest, WrittenSetReadsBackWithSizeFieldsCleared) {
  SetPointer set = Read(hgtest::DataPath("second.ico"));
  ASSERT_TRUE(set);
  ASSERT_EQ(WriteIcoFile(set.get(), Path("copy.ico")), 1);
  const std::string bytes = hgtest::ReadFile(Path("copy.ico"));
  std::uint32_t offset = 0;
  // The file starts with a 6-byte header, and an entry's image offset is its last 4 bytes, at 12.
  // Behind three entries of 16 bytes the first image starts at 54. memcpy is used because byte 18
  // is not aligned for a 32-bit read.
  std::memcpy(&offset, bytes.data() + 6 + 12, 4);
  EXPECT_EQ(offset, 6u + 16 * 3);
  SetPointer back = Read(Path("copy.ico"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->imageCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back->images[i].header->biSizeImage, 0u);
    EXPECT_EQ(StoredBytes(back->images[i]), StoredBytes(set->images[i]));
  }
  // icotool accepting the file shows that it is sound by more than this library's own reader.
  EXPECT_EQ(hgtest::RunShell("icotool -l " + ShellQuote(Path("copy.ico")) + " >/dev/null"), 0);
  EXPECT_EQ(WriteIcoFile(set.get(), Path("no/such/folder.ico")), 0);
}

// Headers that claim more than their data holds, and files that are no icon files.
TEST_F(IconFileTest, RefusesCursorsAndDamagedImages) {
  const std::string good = hgtest::ReadFile(hgtest::DataPath("first.ico"));
  std::uint32_t firstOffset = 0;
  std::memcpy(&firstOffset, good.data() + 6 + 12, 4);
  // Each call changes a fresh copy, so a case carries one fault. The value's low bytes come first,
  // as the file stores them, which assumes a little-endian machine.
  auto patched = [&](std::size_t at, std::uint32_t value, int bytes) {
    std::string copy = good;
    std::memcpy(copy.data() + at, &value, bytes);
    return copy;
  };
  // "shortimage" declares 1320 bytes where the mask needs 1384. "taller" sets the doubled height
  // to 128, so the data would have to hold 64 rows instead of 16. "morecolors" claims 300 table
  // entries, more than 8 bits can index.
  const std::pair<const char*, std::string> cases[] = {
      {"cursor", patched(2, 2, 2)},
      {"reserved", patched(0, 1, 2)},
      {"offsetpastend", patched(6 + 12, static_cast<std::uint32_t>(good.size()), 4)},
      {"sizepastend", patched(6 + 8, static_cast<std::uint32_t>(good.size()), 4)},
      {"shortimage", patched(6 + 8, 40 + 256 * 4 + 16 * 16, 4)},  // room for no AND mask
      {"taller", patched(firstOffset + 8, 16 * 2 * 4, 4)},
      {"morecolors", patched(firstOffset + 32, 300, 4)},
      {"truncated", good.substr(0, good.size() - 100)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    hgtest::WriteFile(Path(name), bytes);
    // One bad image refuses the whole set, even if the other is intact.
    EXPECT_FALSE(Read(Path(name)));
  }
}

TEST_F(IconFileTest, ProgramGroupsEqualWhatWrestoolExtracts) {
  ScriptedPicker picker;
  SetIconPicker(&picker);
  struct Program {
    const char* name;
    // The order is part of the expectation: a PE resource directory lists names before numbers,
    // while the NE program gives group 1 first.
    std::vector<std::string> labels;
  };
  const Program programs[] = {
      {"icons-pe32.exe", {"Icon [APPICON]", "Icon [1]"}},
      {"icons-pe32plus.exe", {"Icon [APPICON]", "Icon [1]"}},
      {"icons-ne.exe", {"Icon [1]", "Icon [APPICON]"}},
  };
  for (const Program& program : programs) {
    const std::string path = hgtest::DataPath(program.name);
    for (int group = 0; group < 2; ++group) {
      SCOPED_TRACE(std::string(program.name) + " " + program.labels[group]);
      picker.group = group;
      // This cuts the name out of the label: "Icon [APPICON]" has 14 characters, so 7 are taken
      // from position 6, leaving out the closing bracket.
      const std::string name = program.labels[group].substr(6, program.labels[group].size() - 7);
      const std::string theirs = Path("wrestool.ico");
      // Resource type 14 is the icon group, which wrestool writes out as a complete .ico file.
      ASSERT_EQ(hgtest::RunShell("wrestool -x --type=14 --name=" + name + " " + ShellQuote(path) + " > " +
                                 ShellQuote(theirs)),
                0);
      SetPointer expected = Read(theirs);
      ASSERT_TRUE(expected);
      SetPointer set(ReadModuleIconGroup(path), FreeIconFile);
      ASSERT_TRUE(set);
      EXPECT_EQ(picker.groupLabels, program.labels);
      EXPECT_EQ(set->moduleFileName, path);
      ASSERT_EQ(set->imageCount, expected->imageCount);
      const std::string ours = Path("ours.ico");
      // This call asks for the group again; the script still gives the same index, so both routes
      // must deliver the same images.
      ASSERT_EQ(ExtractModuleIconToIco(path, ours), 1);
      SetPointer written = Read(ours);
      ASSERT_TRUE(written);
      for (int i = 0; i < set->imageCount; ++i) {
        EXPECT_EQ(StoredBytes(set->images[i]), StoredBytes(expected->images[i]));
        EXPECT_EQ(StoredBytes(written->images[i]), StoredBytes(expected->images[i]));
      }
      // The last image is 32 pixels wide in group 1 and 24 in APPICON, so the width tells whether
      // the second question was answered for the right group.
      picker.image = set->imageCount - 1;
      ScopedDib dib(ExtractModuleIconAsDib(path));
      EXPECT_EQ(LayoutOf(dib.get()).width, set->images.back().width);
    }
  }
  picker.group = -1;
  EXPECT_EQ(ReadModuleIconGroup(hgtest::DataPath("icons-pe32.exe")), nullptr);
  EXPECT_EQ(ExtractModuleIconToIco(hgtest::DataPath("icons-pe32.exe"), Path("cancelled.ico")), 0);
  // Cancelling must not leave an empty output file behind.
  EXPECT_FALSE(fs::exists(Path("cancelled.ico")));
}

// Cut or scrambled programs give no group and no crash; a program without icons gives none.
TEST_F(IconFileTest, DamagedProgramsGiveNoGroup) {
  for (const char* name : {"icons-pe32.exe", "icons-pe32plus.exe", "icons-ne.exe"}) {
    const std::string good = hgtest::ReadFile(hgtest::DataPath(name));
    // 64 bytes is just the length of the DOS header, so the newer header it points to is cut off.
    // Half the file keeps the headers but loses data behind them.
    for (std::size_t cut : {std::size_t{64}, good.size() / 2}) {
      hgtest::WriteFile(Path("cut.exe"), good.substr(0, cut));
      SetPointer set(ReadModuleIconGroup(Path("cut.exe")), FreeIconFile);
      EXPECT_FALSE(set) << name << " cut at " << cut;
    }
    for (unsigned seed = 0; seed < 200; ++seed) {
      std::string damaged = good;
      const std::string noise = hgtest::RandomBytes(8, seed);
      // The odd step spreads the 200 positions over the file, and the modulus keeps the 8 bytes
      // inside it, so the length does not change. Fixed seeds make a failing case repeatable.
      const std::size_t at = (seed * 7919u) % (good.size() - 8);
      damaged.replace(at, 8, noise);
      hgtest::WriteFile(Path("damaged.exe"), damaged);
      // Noise may hit bytes that do not matter, so a group can still come back and no result is
      // expected. Whatever is returned, null included, goes to FreeIconFile.
      FreeIconFile(ReadModuleIconGroup(Path("damaged.exe")));
    }
  }
  hgtest::WriteFile(Path("plain.ico"), hgtest::ReadFile(hgtest::DataPath("first.ico")));
  EXPECT_EQ(ReadModuleIconGroup(Path("plain.ico")), nullptr);
  const std::string resources = hgtest::ReadFile(hgtest::DataPath("icons-pe32.exe"));
  // The undamaged program does yield resources, so the refusals above are not due to a reader that
  // refuses everything.
  EXPECT_TRUE(ReadModuleResources(resources).has_value());
}

TEST_F(IconFileTest, DrawsEveryImageSideBySide) {
  const platform::HWND window =
      platform::CreateMessageTarget([](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        return 0;
      });
  // The three images need 32 + 5 + 48 + 5 + 24 = 114 pixels of width, so none is clipped.
  ASSERT_TRUE(platform::SetWindowSurfaceSize(window, 400, 200));
  ASSERT_EQ(MyDrawIcon(window, hgtest::DataPath("second.ico")), 1);
  SetPointer set = Read(hgtest::DataPath("second.ico"));
  // Each image starts 5 pixels right of the one before; its top-left pixel is its own colour.
  int x = 0;
  for (const IconImage& image : set->images) {
    ScopedDib dib(IconImageToDib(image));
    const std::uint32_t expected = PictureColors(dib.get()).front();
    // The right and bottom edges are exclusive, so this copies one pixel. The positions are 0, 37
    // and 90.
    const platform::WindowSurfaceImage shown = platform::CopyWindowSurface(window, platform::RECT{x, 0, x + 1, 1});
    ASSERT_EQ(shown.pixels.size(), 1u);
    EXPECT_EQ(shown.pixels[0], expected) << x;
    x += image.width + 5;
  }
  EXPECT_EQ(MyDrawIcon(window, Path("missing.ico")), 0);
  // The window belongs to this test alone and TearDown does not know it, so it is destroyed here.
  platform::DestroyMessageTarget(window);
}

}  // namespace
}  // namespace lanvik32
