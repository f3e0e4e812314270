#pragma once
// Gives list and tree controls the look of the system's file explorer where the system has
// visual themes. This platform has no theme library, so the call does nothing and answers
// E_FAIL, as it does on a system whose theme library is missing; callers go on in the plain look.
#include "platform/base/win_types.h"

namespace harrowg9 {

class CUxThemeHelper {
 public:
  // window: the control; subAppName: "Explorer" at every call site; subIdList: none.
  static platform::HRESULT SetWindowTheme(platform::HWND window, const char16_t* subAppName,
                                          const char16_t* subIdList);
};

}  // namespace harrowg9
