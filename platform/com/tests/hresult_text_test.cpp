/*
 * Runs a result code down each of the three message paths (known code, wrapped Windows error,
 * fallback) and checks the text form of an interface id.
 */
#include "platform/com/hresult_text.h"

#include <gtest/gtest.h>

#include "platform/com/com_types.h"

namespace platform {
namespace {

TEST(HResultTextTest, KnownWindowsAndUnknownCodes) {
  struct Case {
    HRESULT code;
    const char* text;
  };
  // 0x80070005 carries 5 in its low 16 bits; 0x8123ABCD lacks the 0x8007 prefix, so it prints in
  // hexadecimal.
  for (const Case& c : {Case{REGDB_E_CLASSNOTREG, "Class not registered"},
                        Case{CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
                        Case{static_cast<HRESULT>(0x80070005u), "Windows error 5"},
                        Case{static_cast<HRESULT>(0x8123ABCDu), "Unknown error 0x8123ABCD"}})
    EXPECT_EQ(FormatHResultMessage(c.code), c.text);
  EXPECT_EQ(GuidToText(IID_IClassFactory), "{00000001-0000-0000-C000-000000000046}");
}

}  // namespace
}  // namespace platform
