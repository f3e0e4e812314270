// A clipboard file's text converted to a text file; one without text converts to nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/documents/document_conversion.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_saving.h"
#include "lanvik32/lanvik32.h"

namespace {

// A Windows 3.x clipboard file of one format.
std::string ClipboardFile(std::uint16_t format, const std::string& data) {
  // The explicit length of 4 keeps the closing zero byte, at which a plain C string would end.
  std::string file("\x50\xC3\x01\x00", 4);
  file.append(reinterpret_cast<const char*>(&format), 2);
  // The data starts at byte 93: 4 bytes of header, then one 89-byte entry made of format (2),
  // length (4), offset (4) and 79 zero bytes. A change to any of these sizes must change the
  // offset too.
  const std::uint32_t length = static_cast<std::uint32_t>(data.size()), offset = 4 + 89;
  file.append(reinterpret_cast<const char*>(&length), 4);
  file.append(reinterpret_cast<const char*>(&offset), 4);
  file += std::string(79, '\0');
  return file + data;
}

TEST(ClipboardFileText, TheTextIsWrittenAndOtherFormatsWriteNothing) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  const std::string folder = hgtest::MakeTempDir("clp");
  // The data is 15 bytes, 14 of text and a terminating zero, which must not reach the text file.
  hgtest::WriteFile(folder + "/words.clp", ClipboardFile(1, std::string("Copied words\r\n", 14) + '\0'));
  hgtest::WriteFile(folder + "/picture.clp", ClipboardFile(8, std::string(40, '\0')));
  lanvik32::SettingsBlock()->CurrentTypeCode = 20;
  int mode = 0;
  // The target is given without an extension; the conversion adds .txt.
  EXPECT_EQ(MyConvertTextFile((folder + "/words.clp").c_str(), (folder + "/words").c_str(), &mode), lanvik32::kConvertDone);
  EXPECT_EQ(hgtest::ReadFile(folder + "/words.txt"), "Copied words\r\n");
  EXPECT_EQ(MyConvertTextFile((folder + "/picture.clp").c_str(), (folder + "/picture").c_str(), &mode),
            lanvik32::kConvertFailed);
  EXPECT_FALSE(std::filesystem::exists(folder + "/picture.txt"));
  // The failed conversion must also leave no output path behind from the successful one before it.
  EXPECT_EQ(lanvik32::SettingsBlock()->OutputFilePath[0], '\0');
  lanvik32::DetachLibrary();
}

}  // namespace
