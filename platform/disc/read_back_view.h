#pragma once
// The drive letter of an emulated recorder shows its medium's files the way a reader of the
// disc sees them: after every change the newest session's tree (Joliet names) is read from the
// media file into a fresh folder, and the letter's drive-table entry points there. Without a
// readable medium, or with the tray open, the letter is an empty drive: not ready.
#include "platform/disc/emulated_store.h"

namespace platform::disc_detail {

// Brings the recorder's letter up to date with its tray and medium and stores the record.
// Call under StoreLock.
void RefreshReadBackView(RecorderRecord& recorder);

}  // namespace platform::disc_detail
