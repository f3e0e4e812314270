// The resource viewer's lists, one table per kind, from the NE fixture's resources and from
// hand-made group and font-directory resources; which resources get a window at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/resource_lists.h"
#include "lanvik32/documents/resource_pictures.h"
#include "lanvik32/documents/resource_viewer.h"
#include "lanvik32/image/module_resources.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/icons.h"
#include "platform/draw/tests/drawing_test_canvas.h"

namespace lanvik32 {
namespace {

class RecordedWindows : public ResourceViewerWindows {
 public:
  int Show(platform::HWND, const ResourceView& view) override {
    shown.push_back(view);
    return 1;
  }
  std::vector<ResourceView> shown;
};

std::vector<std::string> WithHead(const std::string& head, std::vector<std::string> lines) {
  lines.insert(lines.begin(), {head, std::string(63, '-')});
  return lines;
}

std::string Word(unsigned value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }
std::string Long(unsigned long value) { return Word(value & 0xFFFF) + Word(value >> 16); }

TEST(ResourceViewer, NeFixtureListsOneTablePerKind) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  ExeInfo info;
  info.path = hgtest::DataPath("probe16.dll");
  const std::string bytes = hgtest::ReadFile(info.path);
  ASSERT_EQ(ReadExeInfo(bytes, info), kExeRead);
  RecordedWindows windows;
  SetResourceViewerWindows(&windows);
  std::vector<int> results;
  for (const NeResourceType& type : info.resourceTypes) {
    for (const NeResource& resource : type.resources) results.push_back(DisplayResource(0, &info, &type, &resource));
  }
  // Two string blocks, the accelerators and the name table; the named type has no window.
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 0}));
  ASSERT_EQ(windows.shown.size(), 4u);
  EXPECT_EQ(windows.shown[0].caption, "Viewing String Table");
  EXPECT_EQ(windows.shown[0].lines, WithHead("Ordinal  String", {"0000   First string", "0x01   Second string"}));
  // The second block numbers from 0x10; its empty strings leave gaps.
  EXPECT_EQ(windows.shown[1].lines, WithHead("Ordinal  String", {"0x10   Sixteenth", "0x12   Eighteenth"}));
  EXPECT_EQ(windows.shown[2].caption, "Viewing Accelerator Table");
  // The first entry carries the last-entry flag: one line.
  EXPECT_EQ(windows.shown[2].lines,
            WithHead("Event   ID      Flags", {"0x53  0x64  (  9) VIRTKEY           CONTROL          "}));
  EXPECT_EQ(windows.shown[3].caption, "Viewing NAMETABLE");
  EXPECT_EQ(windows.shown[3].lines, WithHead("Type#    ID       Resource Type        Resource Name",
                                             {"0x8009   0x8001   ACCELERATOR          MAINKEYS",
                                              "0x8014   0x8002   unknown              SECOND"}));

  // A program for Windows before 3.0 shows nothing; nor does a resource past the file's end.
  ExeInfo old = info;
  old.neHeader[63] = 2;
  EXPECT_EQ(DisplayResource(0, &old, &info.resourceTypes[0], &info.resourceTypes[0].resources[0]), 0);
  NeResource outside = info.resourceTypes[0].resources[0];
  outside.offset = 0x4000;
  EXPECT_EQ(DisplayResource(0, &info, &info.resourceTypes[0], &outside), 0);
  EXPECT_EQ(windows.shown.size(), 4u);
  SetResourceViewerWindows(nullptr);
}

TEST(ResourceViewer, GroupsAndFontDirectories) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  // The icon groups of the image tests' NE program, as its reader finds them.
  const std::string program = hgtest::ReadFile(hgtest::DataPath("../../../image/tests/data/icons-ne.exe"));
  const auto resources = ReadModuleResources(program);
  ASSERT_TRUE(resources.has_value());
  const auto group = FindModuleResource(program, *resources, {true, kIconGroupResource, {}}, {true, 1, {}});
  ASSERT_TRUE(group.has_value());
  const std::vector<std::string> icons = ListIconGroup(*group);
  ASSERT_EQ(icons.size(), 4u);
  EXPECT_TRUE(icons[2].starts_with(" 16      16      0       1       8    ")) << icons[2];
  EXPECT_TRUE(icons[3].starts_with(" 32      32      0       1       32   ")) << icons[3];

  // A cursor group lists half the stored height.
  const std::string cursors = Word(0) + Word(2) + Word(1) + Word(32) + Word(64) + Word(1) + Word(1) + Long(308) + Word(7);
  EXPECT_EQ(ListCursorGroup(cursors),
            WithHead("Width  Height  Planes  Bits/Pel  Size(bytes)  Ordinal",
                     {" 32      32      1       1        308         0x07"}));

  // Two font-directory entries: two blocks, two empty lines apart.
  const auto entry = [](unsigned ordinal, const std::string& face) {
    std::string fixed(113, '\0');
    fixed.replace(0, 2, Word(0x200));
    fixed.replace(6, 9, "Copyright");
    fixed.replace(68, 2, Word(10));
    fixed.replace(83, 2, Word(400));
    return Word(ordinal) + fixed + std::string(1, '\0') + face + std::string(1, '\0');
  };
  const std::vector<std::string> fonts = ListFontDirectory(Word(2) + entry(1, "Probe") + entry(2, "Probe Bold"));
  ASSERT_EQ(fonts.size(), 2u * 13u + 2u);
  EXPECT_EQ(fonts[0], "Font Entry #1");
  EXPECT_EQ(fonts[2], "Copyright");
  EXPECT_EQ(fonts[3], "Ordinal: 0x01    Version:  0x200    Size: 00000000");
  EXPECT_EQ(fonts[4], "Type:      0000    Points:   0x0a    VertRes:  0000    HorzRes:  0000");
  EXPECT_EQ(fonts[12], "FaceName:   Probe");
  EXPECT_EQ(fonts[13], "");
  EXPECT_EQ(fonts[14], "");
  EXPECT_EQ(fonts[15], "Font Entry #2");
  EXPECT_EQ(fonts.back(), "FaceName:   Probe Bold");

  // The font directory of a bitmap font file, through the viewer.
  ExeInfo font;
  font.path = hgtest::DataPath("harrowbit.fon");
  ASSERT_EQ(ReadExeInfo(hgtest::ReadFile(font.path), font), kExeRead);
  ASSERT_EQ(font.resourceTypes.size(), 2u);
  RecordedWindows windows;
  SetResourceViewerWindows(&windows);
  EXPECT_EQ(DisplayResource(0, &font, &font.resourceTypes[0], &font.resourceTypes[0].resources[0]), 1);
  SetResourceViewerWindows(nullptr);
  ASSERT_EQ(windows.shown.size(), 1u);
  EXPECT_EQ(windows.shown[0].caption, "Viewing Font Directory");
  const std::vector<std::string>& directory = windows.shown[0].lines;
  ASSERT_EQ(directory.size(), 13u);
  EXPECT_EQ(directory[8], "Pitch:     0x31    AveWidth: 0x08    MaxWidth: 0x08");
  EXPECT_EQ(directory[2], "Harrowgleam test font");
  EXPECT_EQ(directory[4], "Type:      0000    Points:   0x0c    VertRes:  0x60    HorzRes:  0x60");
  EXPECT_EQ(directory[9], "FirstChar: 0x20    LastChar: 0x7e    DefChar:  0x1f    BreakChar: 0000");
  EXPECT_EQ(directory[12], "FaceName:   Harrowbit");

  // Cut resources end their list with the format error.
  EXPECT_EQ(ListFontDirectory(Word(2) + entry(1, "Probe")).back(), "Invalid format!");
  EXPECT_EQ(ListAccelerators(std::string("\x01\x41\x00", 3)).back(), "Invalid format!");
}

// Icons and cursors are built from the resource's image, behind the cursor's hot spot (two
// 16-bit words as real modules store it, or two 32-bit values); cut or foreign bytes build nothing.
TEST(ResourceViewer, IconsAndCursorsFromResourceBytes) {
  const std::string program = hgtest::ReadFile(hgtest::DataPath("../../../image/tests/data/icons-ne.exe"));
  const auto resources = ReadModuleResources(program);
  ASSERT_TRUE(resources.has_value());
  const auto image = FindModuleResource(program, *resources, {true, kIconResource, {}}, {true, 2, {}});
  ASSERT_TRUE(image.has_value());
  const std::string icon(*image);
  for (const auto& [picture, built] :
       {std::pair{MakeIconFromResource(icon), true}, {MakeCursorFromResource(std::string(8, '\0') + icon), true},
        {MakeCursorFromResource(std::string("\x03\0\x05\0", 4) + icon), true},
        {MakeIconFromResource(icon.substr(0, 60)), false}, {MakeIconFromResource("not an image"), false},
        {MakeCursorFromResource("short"), false}}) {
    EXPECT_EQ(picture != nullptr, built);
    if (picture != nullptr) platform::DestroyIcon(picture);
  }
}

// The icons at the system size look as icoutils take them out of the same program: wrestool
// extracts the icon group as an .ico, icotool gives the image as a PNG.
TEST(ResourceViewer, IconsDrawAsWrestoolExtractsThem) {
  for (const char* peer : {"wrestool", "icotool", "pngtopnm", "ppmtoppm"})
    if (!hgtest::HaveProgram(peer)) GTEST_SKIP() << peer << " is not installed";
  const std::string path = hgtest::DataPath("../../../image/tests/data/icons-ne.exe");
  const std::string program = hgtest::ReadFile(path);
  const auto resources = ReadModuleResources(program);
  ASSERT_TRUE(resources.has_value());
  const std::string folder = hgtest::MakeTempDir("wrestool");
  struct Case {
    std::uint16_t icon;
    const char* group;
    int image;
  };
  // Group 1's 32-bit and APPICON's 4-bit image, both 32 px.
  for (const Case& c : {Case{2, "1", 2}, Case{3, "APPICON", 1}}) {
    SCOPED_TRACE(c.group);
    const auto image = FindModuleResource(program, *resources, {true, kIconResource, {}}, {true, c.icon, {}});
    ASSERT_TRUE(image.has_value());
    const platform::HICON icon = MakeIconFromResource(std::string(*image));
    ASSERT_NE(icon, nullptr);
    platform::draw::Canvas canvas(32, 32);
    ASSERT_TRUE(platform::DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, platform::DI_NORMAL));
    platform::DestroyIcon(icon);
    const std::string ico = folder + "/" + c.group + ".ico";
    ASSERT_EQ(hgtest::RunShell("wrestool -x --type=14 --name=" + std::string(c.group) + " -o " + hgtest::ShellQuote(ico) +
                               " " + hgtest::ShellQuote(path) + " 2>/dev/null"),
              0);
    const std::string extracted = hgtest::ShellOutput("icotool -x -i " + std::to_string(c.image) + " -o - " +
                                                      hgtest::ShellQuote(ico) + " | pngtopnm | ppmtoppm");
    EXPECT_EQ(canvas.Snapshot(), PpmColors(extracted));
  }
}

}  // namespace
}  // namespace lanvik32
