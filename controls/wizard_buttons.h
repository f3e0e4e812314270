#pragma once
// A wizard's buttons, as pages name them when they set their state or their labels.
#include "platform/base/win_types.h"

namespace harrowg9 {

enum : platform::DWORD {
  PSWIZB_BACK = 0x1,
  PSWIZB_NEXT = 0x2,
  PSWIZB_FINISH = 0x4,
  // Finish shown in Next's place but disabled.
  PSWIZB_DISABLEDFINISH = 0x8,
  // For SetButtonText only.
  PSWIZB_CANCEL = 0x10,
};

}  // namespace harrowg9
