// The viewer library loaded into a program, as the main program loads it.
#include "lanvik32/lanvik32.h"

#include <gtest/gtest.h>

#include <string>

#include "hgtest/test_root.h"
#include "platform/base/string_table.h"

namespace lanvik32 {
// The library's text buffer, reached here to show whose string table answers.
const char* LoadViewerString(platform::UINT id);
}  // namespace lanvik32

namespace {

TEST(ViewerLibrary, StartsOnTheProgramsBlockAndBothSeeOneValue) {
  const ViewerSettingsAllocation host = AllocateViewerSettingsBlock();
  ASSERT_NE(host.block, nullptr);
  ASSERT_EQ(LANVIK32Init(host.handle), host.block);

  // The library writes a field through its own pointer; the program reads it by name.
  const std::string tiff = hgtest::MakeTempDir("library") + "/big.tif";
  hgtest::WriteFile(tiff, std::string("MM\0*\0\0\0\x08", 8));
  int code = 0;
  ASSERT_EQ(DetectGraphicFileType(tiff.c_str(), &code), 1);
  EXPECT_EQ(code, 208);
  EXPECT_EQ(host.block->TiffBigEndian, 1u);

  // Both tables hold text 483; each module gets its own.
  EXPECT_STREQ(lanvik32::LoadViewerString(483), "Couldn't allocate memory!");
  EXPECT_EQ(platform::LoadResString(483), "Could not allocate memory!");
}

TEST(ViewerLibrary, WithoutABlockMakesItsOwnInTheLibrarysName) {
  ViewerSettingsBlock* own = LANVIK32Init(nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->LibraryInstance, nullptr);
  EXPECT_NE(own->LibraryInstance, platform::ThisModuleInstance());
  EXPECT_EQ(own->PrintOrientation, 0u);
  EXPECT_EQ(platform::GlobalSize(platform::GlobalHandle(own)), sizeof(ViewerSettingsBlock));
}

TEST(ViewerLibrary, ExportsItsFunctionsByName) {
  if (!hgtest::HaveProgram("nm")) GTEST_SKIP() << "nm is not installed";
  const std::string exports =
      hgtest::ShellOutput("nm -D --defined-only " + hgtest::ShellQuote(hgtest::BinPath("lanvik32.so")));
  for (const char* name : {"LANVIK32Init", "RotateDIB", "FlipVDIB", "FlipHDIB", "Rotate90", "MyScaleDIB", "MyCropDIB",
                           "PasteDIB", "PatCopyDIB", "DIBFromDIB", "DetectGraphicFileType", "CreateDIBPalette",
                           "CreateDIBLogPalette", "MakePalette", "DibReduce", "CreateColorMap"})
    EXPECT_NE(exports.find(std::string(" T ") + name + "\n"), std::string::npos) << name;
}

}  // namespace
