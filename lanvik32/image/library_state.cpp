/*
 * Keeps the library's shared state in file-level variables that the accessors hand out.
 * AttachLibrary stores the instance, LANVIK32Init then sets the block, and DetachLibrary frees a
 * block the library allocated itself. Nothing here locks, so calls must not overlap.
 */
#include "lanvik32/image/library_state.h"

#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kOrWord = 60;
constexpr platform::UINT kAndWord = 72;
constexpr int kLocaleBuffer = 20;

ViewerSettingsBlock* block = nullptr;
platform::HGLOBAL ownBlock = nullptr;
platform::HINSTANCE instance = nullptr;
StartupValues startup;

std::string QuotedWord(platform::UINT id) { return std::string(" \"") + LoadViewerString(id) + "\" "; }

// The buffer starts zeroed, so a query that writes nothing gives 0.
char FirstLocaleCharacter(platform::LCTYPE type) {
  char buffer[kLocaleBuffer] = {};
  platform::GetLocaleInfo(platform::LOCALE_USER_DEFAULT | platform::LOCALE_NOUSEROVERRIDE, type, buffer,
                          kLocaleBuffer);
  return buffer[0];
}

}  // namespace

ViewerSettingsBlock* SettingsBlock() { return block; }

// Falls back to the platform's answer until AttachLibrary has stored an instance.
platform::HINSTANCE ModuleInstance() { return instance != nullptr ? instance : platform::ThisModuleInstance(); }

void AttachLibrary(platform::HINSTANCE module) { instance = module; }

void DetachLibrary() {
  // ownBlock is set only by LANVIK32Init(nullptr), so a host's block is not freed here.
  if (ownBlock == nullptr) return;
  platform::GlobalUnlock(ownBlock);
  platform::GlobalFree(ownBlock);
  ownBlock = nullptr;
  block = nullptr;
}

const StartupValues& LibraryStartupValues() { return startup; }

extern "C" ViewerSettingsBlock* LANVIK32Init(platform::HGLOBAL hostBlock) {
  if (hostBlock == nullptr) {
    const ViewerSettingsAllocation own = AllocateViewerSettingsBlock();
    ownBlock = own.handle;
    block = own.block;
    // The allocation may give no block; null is then returned to the caller.
    if (block != nullptr) block->LibraryInstance = ModuleInstance();
    return block;
  }
  // Only this path fills the start-up values; with a block of the library's own they stay as they
  // were.
  block = static_cast<ViewerSettingsBlock*>(platform::GlobalLock(hostBlock));
  startup.userLocale = platform::LOCALE_USER_DEFAULT;
  startup.andWord = QuotedWord(kAndWord);
  startup.orWord = QuotedWord(kOrWord);
  startup.monetaryDecimal = FirstLocaleCharacter(platform::LOCALE_SMONDECIMALSEP);
  startup.monetaryGrouping = FirstLocaleCharacter(platform::LOCALE_SMONTHOUSANDSEP);
  return block;
}

}  // namespace lanvik32
