/*
 * Turns the kit's last error into a text for the user. The recorder's own answer comes first where
 * there is one, then the text for the kit's code, then a general text with the number in it.
 */
#include "harrowg9/disc/kit_error_text.h"

#include <iterator>

#include "common/resource_strings.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/string_table.h"
#include "platform/disc/disc_result.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kUnknownKitError = 48289;
constexpr platform::UINT kRecorderKitError = 48752;
// Kit error code -> its text.
constexpr platform::UINT kKitErrorTexts[] = {0,     48245, 48246, 48247, 48248, 48249, 48250,
                                             48251, 48252, 48253, 48254, 48287, 48288};

}  // namespace

std::string KitErrorText(int code, platform::UINT whenNone) {
  if (code == kKitNoError) return platform::LoadResString(whenNone);
  // The code is the index, so 3 gives text 48247 and 12 the last one. Negative codes and those
  // from 13 up get the general text.
  if (code > 0 && code < static_cast<int>(std::size(kKitErrorTexts)))
    return platform::LoadResString(kKitErrorTexts[code]);
  return FormatResourceString(kUnknownKitError, static_cast<unsigned>(code));
}

std::string KitErrorText(const CMCDBurner& kit, platform::UINT whenNone) {
  const int code = kit.GetLastError();
  // The recorder's answer says what happened to the disc; the kit's code alone does not.
  if (const std::string words = platform::DiscResultText(kit.GetLastDiscResult());
      code != kKitNoError && code != kKitAbortedByUser && !words.empty()) {
    // Not reached after an abort by the user, which keeps its own text whatever the recorder
    // answered.
    return FormatResourceString(kRecorderKitError, words.c_str());
  }
  return KitErrorText(code, whenNone);
}

}  // namespace harrowg9
