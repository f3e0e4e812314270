/*
 * Answers E_FAIL for whatever it is given and touches no window.
 */
#include "controls/ux_theme_helper.h"

namespace harrowg9 {

platform::HRESULT CUxThemeHelper::SetWindowTheme(platform::HWND, const char16_t*, const char16_t*) {
  return platform::E_FAIL;
}

}  // namespace harrowg9
