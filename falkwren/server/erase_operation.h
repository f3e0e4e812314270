#pragma once
// The erase the writer's dialogs share: one erase of the disc in a recorder, its progress sent
// as WM_BURN_ERASE_PROGRESS to the dialog that shows it. The sends come from the thread the
// recorder reports on; the dialog's thread must serve sent messages while it waits.
#include <string>

#include "falkwren/server/disc_access.h"
#include "platform/base/win_types.h"

namespace falkwren {

inline constexpr char kEraseNoRecorderText[] = "Erase failed - GetDiscRecorder failed";

struct EraseOutcome {
  platform::HRESULT result = 0;
  std::string failureText;  // empty on success
};

// A null device fails with kEraseNoRecorderText and E_FAIL without touching anything.
EraseOutcome EraseRecorderDisc(CDiscRecorderDevice* device, bool fullErase, platform::HWND progressTarget);

// "Erase succeeded for drive index %d", or the failure text, as a dialog's box shows it.
std::string EraseReportText(const EraseOutcome& outcome, int index);

// The media types the erase dialogs offer to erase: CD-RW, DVD+RW, DVD-RW, DVD+RW DL, BD-RE.
bool IsErasableByEraseDialogs(platform::UINT mediaType);

}  // namespace falkwren
