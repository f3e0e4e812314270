#pragma once
// The quick erase the kit's erase dialogs start.
#include <string>

#include "harrowg9/disc/mc_cd_burner.h"

namespace harrowg9 {

enum class KitEraseStart {
  Started,      // `done` follows on the kit's thread
  NotErasable,  // no disc that can be erased and written again
  NotStarted,   // no such writer, no disc ready, or the kit is busy
};

KitEraseStart StartKitQuickErase(int recorderIndex, KitDoneCallback done, void* context);

// What the dialog's status line says when the erase ended: 48034 only when it
// succeeded, else the kit's error.
std::string KitEraseResultText(bool failed);

}  // namespace harrowg9
