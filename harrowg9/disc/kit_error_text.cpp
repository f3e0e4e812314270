#include "harrowg9/disc/kit_error_text.h"

#include <iterator>

#include "common/resource_strings.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/string_table.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kUnknownKitError = 48289;
// Kit error code -> its text.
constexpr platform::UINT kKitErrorTexts[] = {0,     48245, 48246, 48247, 48248, 48249, 48250,
                                             48251, 48252, 48253, 48254, 48287, 48288};

}  // namespace

std::string KitErrorText(int code, platform::UINT whenNone) {
  if (code == kKitNoError) return platform::LoadResString(whenNone);
  if (code > 0 && code < static_cast<int>(std::size(kKitErrorTexts)))
    return platform::LoadResString(kKitErrorTexts[code]);
  return FormatResourceString(kUnknownKitError, static_cast<unsigned>(code));
}

}  // namespace harrowg9
