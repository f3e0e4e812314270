// The photo, scan, icon and video-frame functions are found in the library by their C names.
#include <gtest/gtest.h>

#include <string>

#include "hgtest/test_root.h"

namespace {

TEST(ViewerLibrary, ExportsItsPictureFileFunctionsByName) {
  if (!hgtest::HaveProgram("nm")) GTEST_SKIP() << "nm is not installed";
  const std::string exports =
      hgtest::ShellOutput("nm -D --defined-only " + hgtest::ShellQuote(hgtest::BinPath("lanvik32.so")));
  for (const char* name : {"ReadJPEG1", "WriteJpegFile", "ReadPNG", "WritePngFile", "TIFToDIB", "WriteTiffFile",
                           "ReadIcoAsDib", "ExtractModuleIconAsDib", "ExtractModuleIconToIco", "MyDrawIcon", "DisplayCur",
                           "IsPcdFile", "PCDToDIB", "PcdToDibAtLevel", "AviFrameToDib", "PreviewVideoFrameDib",
                           "CopyGlobalBlock"})
    EXPECT_NE(exports.find(std::string(" T ") + name + "\n"), std::string::npos) << name;
}

}  // namespace
