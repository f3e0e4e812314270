/*
 * Starts the kit's quick erase on a numbered writer and words its outcome. The start returns at
 * once with what came of it; the end is reported through the callback, after which the result text
 * can be asked for.
 */
#include "harrowg9/disc/kit_erase.h"

#include <mutex>

#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/kit_error_text.h"
#include "platform/base/string_table.h"

namespace harrowg9 {

namespace {

constexpr int kQuickErase = 1;
constexpr platform::UINT kEraseCompleted = 48034, kEraseFailed = 48037;

}  // namespace

KitEraseStart StartKitQuickErase(int recorderIndex, KitDoneCallback done, void* context) {
  std::lock_guard<std::recursive_mutex> lock(KitLock());
  CMCDBurner& kit = Kit();
  if (SelectKitWriter(recorderIndex) < 0 || !kit.IsDiscReady()) return KitEraseStart::NotStarted;
  // Read anew so that the erasable answer is about the disc now in the drive.
  kit.RefreshDiscInformation();
  if (!kit.IsErasable()) return KitEraseStart::NotErasable;
  return kit.Erase(kQuickErase, done, context) ? KitEraseStart::Started : KitEraseStart::NotStarted;
}

std::string KitEraseResultText(bool failed) {
  if (!failed) return platform::LoadResString(kEraseCompleted);
  std::lock_guard<std::recursive_mutex> lock(KitLock());
  return KitErrorText(Kit(), kEraseFailed);
}

}  // namespace harrowg9
